#include "commands/builtin/form_variable_binding.h"

#include <cstring>

#include "language/forms/object_records.h"
#include "language/runtime/command_call.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/text_compare_script.h"

namespace {

constexpr uint8_t kObjectVariableFlag = 0x04;
constexpr uint8_t kEncodedLength = 5;
constexpr uint8_t kEncodedKind = 3;
constexpr uint8_t kAreaDisplayType = 11;
constexpr int32_t kNameBytes = 32;
// More records than any form holds: a chain that loops is cut there.
constexpr int32_t kMaxObjects = 1 << 20;

}  // namespace

bool BindObjectVariable(TbxHandle record) {
  if (HostRuntimeHook == nullptr || !TbxHandleIsValid(record) ||
      TbxHandleGetSize(record) < kVarName + kNameBytes)
    return false;
  unsigned char name[kNameBytes + 1] = {};
  const uint8_t state = TbxHandleGetState(record);
  TbxHandleLock(record);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(record));
  std::memcpy(name, bytes + kVarName, kNameBytes);
  const bool object = (bytes[kObjFlags] & kObjectVariableFlag) != 0;
  TbxHandleSetState(record, state);
  name[0] = uint8_t(name[0] < kNameBytes ? name[0] : kNameBytes - 1);
  if (name[0] == 0 || (name[0] == kEncodedLength && name[1] == kEncodedKind)) return false;
  const unsigned char first = name[1];
  TextConvertForLanguage(name + 1, name[0]);
  HostRequestCode = object ? kHostRequestObjectVariable : kHostRequestVariable;
  HostRequestBlock.name = name;
  HostRequestBlock.result = 0;
  HostRuntimeHook(&HostRequestBlock);
  const int32_t reference = HostRequestBlock.result;
  HostRequestBlock.name = nullptr;
  if (reference == 0 || !TbxHandleIsValid(record) ||
      TbxHandleGetSize(record) < kVarName + kNameBytes)
    return false;
  uint8_t encoded[kEncodedLength + 2] = {kEncodedLength, kEncodedKind};
  std::memcpy(encoded + 2, &reference, 4);
  encoded[6] = first;
  ObjPutBytes(record, kVarName, encoded, sizeof encoded);
  return true;
}

void BindFormVariables(TbxHandle form) {
  if (HostRuntimeHook == nullptr || !TbxHandleIsValid(form)) return;
  const int16_t pages = ObjGet16(form, kFormPageCount);
  int32_t seen = 0;
  for (int16_t page = 0; page < pages; ++page) {
    const int32_t at = kFormPages + 8 * page;
    if (at + 4 > TbxHandleGetSize(form)) break;
    for (TbxHandle o = ObjGetHandle(form, at); o && TbxHandleIsValid(o) && seen < kMaxObjects;
         o = ObjGetHandle(o, kObjNext), ++seen) {
      if (ObjGet8(o, kObjType) == kFormObjVariable && ObjGet8(o, kVarSubKind) != kAreaDisplayType)
        BindObjectVariable(o);
    }
  }
}
