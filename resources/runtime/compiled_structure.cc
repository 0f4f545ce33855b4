#include "resources/runtime/compiled_structure.h"

#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kStampType = TbxFourCC("QzQz");
constexpr int16_t kStampId = 2;
constexpr int16_t kCompiledStateId = 3;
constexpr int32_t kStampSize = 4;
constexpr TbxResType kVariablesType = TbxFourCC("VART");
constexpr TbxResType kCompiledCodeType = TbxFourCC("CCQz");
constexpr TbxResType kNativeCodeType = TbxFourCC("MX86");
constexpr OSErr kNoCurrentFile = -4;

}  // namespace

OSErr TouchStructureStamp() {
  if (PseudoCurResFile() == 0) return kNoCurrentFile;
  TbxHandle stamp = PseudoGet1Resource(kStampType, kStampId);
  if (!stamp) {
    stamp = TbxHandleNew(kStampSize);
    if (!stamp) return TbxMemoryError() != 0 ? TbxMemoryError() : OSErr(kMemFullErr);
    std::memset(TbxHandleDeref(stamp), 0, kStampSize);
    const OSErr err = PseudoAddResource(stamp, kStampType, kStampId);
    if (err != 0) {
      TbxHandleDispose(stamp);
      return err;
    }
    const OSErr written = PseudoWriteResource(stamp);
    if (written != 0) {
      // The file had no stamp: it has none again.
      PseudoRemoveResource(stamp);
      ResErrorCode = written;
    }
    return written;
  }
  const int32_t size = TbxHandleGetSize(stamp);
  if (size < 0) return OSErr(size);
  // What a failed write puts back: the old size and bytes.
  const auto* old = static_cast<const uint8_t*>(TbxHandleDeref(stamp));
  const std::vector<uint8_t> before =
      size > 0 ? std::vector<uint8_t>(old, old + size) : std::vector<uint8_t>();
  if (size < kStampSize) {
    TbxHandleSetSize(stamp, kStampSize);
    if (TbxMemoryError() != 0 || TbxHandleGetSize(stamp) != kStampSize)
      return TbxMemoryError() != 0 ? TbxMemoryError() : OSErr(kMemFullErr);
    std::memset(static_cast<uint8_t*>(TbxHandleDeref(stamp)) + size, 0, size_t(kStampSize - size));
  }
  uint8_t* bytes = static_cast<uint8_t*>(TbxHandleDeref(stamp));
  int32_t counter;
  std::memcpy(&counter, bytes, 4);
  ++counter;
  std::memcpy(bytes, &counter, 4);
  const OSErr err = PseudoWriteResource(stamp);
  if (err != 0) {
    if (size < kStampSize) TbxHandleSetSize(stamp, size);
    if (!before.empty()) std::memcpy(TbxHandleDeref(stamp), before.data(), before.size());
    ResErrorCode = err;
  }
  return err;
}

int16_t GetCompiledCodeKind(int16_t ref) {
  const int16_t previous = PseudoCurResFile();
  if (PseudoUseResFile(ref) != 0) return kNotCompiled;
  int16_t kind = kNotCompiled;
  if (PseudoGet1Resource(kVariablesType, 0)) {
    if (PseudoCountResources(kCompiledCodeType, true) <= 0) kind = kCompiledWithoutCode;
    else if (PseudoCountResources(kNativeCodeType, true) > 0) kind = kCompiledNativeCode;
  }
  if (previous != 0) PseudoUseResFile(previous);
  return kind;
}

bool IsStructureCompiledWithoutCode() {
  const bool without = GetCompiledCodeKind(PseudoCurResFile()) == kCompiledWithoutCode;
  PseudoGet1Resource(kStampType, kCompiledStateId);
  return without;
}
