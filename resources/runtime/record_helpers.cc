#include "resources/runtime/record_helpers.h"

#include <cstring>
#include <initializer_list>
#include <unordered_set>

#include "platform/handle_state_saver.h"
#include "resources/runtime/handle_wrappers.h"

int16_t QuietSectionDepth = 0;

namespace {

void WriteObjectInfoDefaults(unsigned char* p) {
  std::memset(p, 0, kObjectInfoSize);
  for (int at : {0, 4, 8}) {
    p[at] = 0xFF;
    p[at + 1] = 0xFF;
  }
  p[10] = 5;
  p[22] = 5;
  p[34] = 1;
}

// The next node of a chain: the handle id at the start of the node's data.
TbxHandle NextInChain(TbxHandle node) {
  if (TbxHandleGetSize(node) < int32_t(sizeof(uint32_t))) return TbxHandle{};
  HandleStateSaver saver(node);
  TbxHandle next;
  std::memcpy(&next.id, saver.data(), sizeof next.id);
  return next;
}

}  // namespace

TbxHandle NewObjectInfoHandle() {
  TbxHandle h = HandleNew(kObjectInfoSize);
  if (!h) return h;
  HandleStateSaver saver(h);
  WriteObjectInfoDefaults(saver.as<unsigned char>());
  return h;
}

void ObjectInfoDisposeIfDefault(TbxHandle* variable) {
  if (!*variable || TbxHandleGetSize(*variable) != kObjectInfoSize) return;
  unsigned char defaults[kObjectInfoSize];
  WriteObjectInfoDefaults(defaults);
  bool same;
  {
    HandleStateSaver saver(*variable);
    same = std::memcmp(saver.data(), defaults, kObjectInfoSize) == 0;
  }
  if (same) HandleDisposeAndClear(variable);
}

void HandleVarDispose(TbxHandle* firstMember) { HandleDisposeAndClear(firstMember); }

void ReleaseHandleMember(void* /*owner*/, TbxHandle* variable) {
  if (!*variable) return;
  HandleDisposeAndClear(variable);
}

TbxHandle NewZeroedPrintRecord() { return HandleNew(120); }

void HandleChainCount(TbxHandle first, int32_t* count) {
  std::unordered_set<uint32_t> seen;
  *count = 0;
  for (TbxHandle node = first; node && TbxHandleIsValid(node); node = NextInChain(node)) {
    if (!seen.insert(node.id).second) break;
    ++*count;
  }
}

OSErr HandleChainNth(TbxHandle first, int32_t n, TbxHandle* node) {
  *node = TbxHandle{};
  if (!first || n <= 0) return kParamErr;
  TbxHandle at = first;
  for (int32_t i = 1; i < n; ++i) {
    at = NextInChain(at);
    if (!at || !TbxHandleIsValid(at)) return kParamErr;
  }
  *node = at;
  return kNoErr;
}

void QuietSectionEnter() { ++QuietSectionDepth; }

void QuietSectionLeave() { --QuietSectionDepth; }
