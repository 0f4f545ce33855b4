#include "commands/host/resource_file_services.h"

#include <cstring>
#include <string>

#include "commands/host/host_service_table.h"
#include "commands/host/memory_services.h"
#include "kernel/system/host_objects.h"
#include "kernel/system/win32_utils_names.h"
#include "maintenance/registers/companion_files.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

namespace {

constexpr int32_t kPrezType = 0x5052657A;  // 'PRez': the pseudo file alone
constexpr OSType kStructureType = TbxFourCC("BAS5");
constexpr TbxResType kInqzType = TbxFourCC("INQz");

constexpr HostServiceRow kRows[] = {
    {325, &ServeResourceNameList},
    {342, &ServeOpenResourceFilePair},
    {346, &ServeCreateStructurePair},
    {352, &ServeCheckStructureFile},
};

// The zero-terminated path in the host buffer at pointer, as a file
// reference; false for no buffer, no zero inside it, 256 characters or more,
// or a path that names no possible file.
bool PathOf(const PluginParamBlock& block, TbxFileSpec* fileSpec, std::string* native) {
  ForgetMovedHandleData();
  const int32_t size = HostObjectSize(block.pointer, HostObjectKind::kBuffer);
  const auto* data =
      static_cast<const uint8_t*>(HostObjectResolve(block.pointer, HostObjectKind::kBuffer));
  if (size <= 0 || data == nullptr) return false;
  const void* end = std::memchr(data, 0, size_t(size));
  if (end == nullptr) return false;
  const size_t length = size_t(static_cast<const uint8_t*>(end) - data);
  if (length == 0 || length >= 256) return false;
  uint8_t text[256];
  text[0] = uint8_t(length);
  std::memcpy(text + 1, data, length);
  *native = PStringToNative(text);
  const OSErr err = TbxPathToFileSpec(*native, fileSpec);
  return err == kNoErr || err == kFnfErr;
}

// Runs check on the file `number` made current; the previous file current
// again afterwards.  False (result -4) for an unknown reference.
template <typename Check>
bool OnFile(PluginParamBlock* block, Check check) {
  const int16_t saved = PseudoCurResFile();
  if (PseudoUseResFile(block->number) != 0) {
    block->result = ResErrorCode;
    return false;
  }
  ResErrorCode = 0;
  check();
  if (saved != 0) PseudoUseResFile(saved);
  return true;
}

}  // namespace

std::span<const HostServiceRow> ResourceFileServiceRows() { return kRows; }

void ServeResourceNameList(PluginParamBlock* block) {
  OnFile(block, [block] {
    block->pointer = PseudoGetTypeNameList(TbxResType(block->paramA)).id;
    block->result = ResErrorCode;
  });
}

void ServeOpenResourceFilePair(PluginParamBlock* block) {
  block->number = -1;
  block->subNumber = -1;
  TbxFileSpec fileSpec{};
  std::string path;
  if (!PathOf(*block, &fileSpec, &path)) {
    block->result = kParamErr;
    return;
  }
  const int16_t ref = PseudoOpenResFileByPath(path);
  if (ref == 0) {
    block->result = ResErrorCode != 0 ? ResErrorCode : int16_t(kPseudoErrNotPseudoFile);
    return;
  }
  block->result = 0;
  if (block->paramA != kPrezType) {
    const int16_t companion = OpenStructureResourceFile(fileSpec, kTbxReadWritePerm);
    if (companion == -1) {
      const OSErr err = TbxResourceError();
      PseudoCloseResFile(ref, false);
      block->result = err != 0 ? err : int16_t(-1);
      return;
    }
    block->subNumber = companion;
  }
  block->number = ref;
}

void ServeCreateStructurePair(PluginParamBlock* block) {
  block->number = -1;
  block->subNumber = -1;
  TbxFileSpec fileSpec{};
  std::string path;
  if (!PathOf(*block, &fileSpec, &path)) {
    block->result = kParamErr;
    return;
  }
  OSType type = 0, creator = 0;
  if (TbxFileGetInfo(fileSpec, &type, &creator) != kFnfErr) {
    block->result = kDupFNErr;
    return;
  }
  const int16_t saved = PseudoCurResFile();
  const int16_t ref = PseudoCreateResFile(fileSpec, kQzCreator, kStructureType);
  if (ref == 0 || ResErrorCode == kPseudoErrFileExists) {
    if (ref != 0) PseudoCloseResFile(ref, false);
    block->result = ResErrorCode != 0 ? ResErrorCode : int16_t(-1);
    if (saved != 0) PseudoUseResFile(saved);
    return;
  }
  int16_t companion = -1;
  bool made = CreateStructureDefaults(ref);
  const TbxFileSpec companionSpec = ReplaceExtension(fileSpec, "RSR");
  // A companion already there is not this call's to replace or delete.
  bool companionMade = false;
  if (made) made = companionMade = CreateStructureResourceFile(fileSpec, kStructureType) == kNoErr;
  if (made) {
    companion = OpenStructureResourceFile(fileSpec, kTbxReadWritePerm);
    made = companion != -1;
  }
  if (made) {
    // The query settings of the program's resource files go with it, when
    // they have any.
    if (const TbxHandle inqz = TbxResourceGet(kInqzType, 1)) {
      const TbxHandle copy = TbxHandleDuplicate(inqz);
      PseudoUseResFile(ref);
      made = copy && PseudoAddResource(copy, kInqzType, 1) == 0;
      if (!made && copy) TbxHandleDispose(copy);
    }
  }
  if (made) made = PseudoUpdateResFile(ref) == 0;
  if (!made) {
    const int16_t err = ResErrorCode != 0 ? ResErrorCode : int16_t(-1);
    if (companion != -1) TbxResourceFileClose(companion);
    PseudoCloseResFile(ref, false);
    if (companionMade) TbxFileDelete(companionSpec);
    TbxFileDelete(fileSpec);
    block->result = err;
    if (saved != 0) PseudoUseResFile(saved);
    return;
  }
  if (saved != 0) PseudoUseResFile(saved);
  block->number = ref;
  block->subNumber = companion;
}

void ServeCheckStructureFile(PluginParamBlock* block) {
  OnFile(block, [block] {
    const bool sound = PseudoCheckSpace(nullptr, nullptr);
    block->result = sound ? int16_t(0) : ResErrorCode != 0 ? ResErrorCode : int16_t(1);
  });
}
