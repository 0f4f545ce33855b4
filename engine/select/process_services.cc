// Dialog steps, process variables, typed empty arrays, object bounds and the
// modal window stack, over the hooks of engine_services.h.
#include "engine/select/process_services.h"

#include <algorithm>
#include <cstring>

#include "engine/context/engine_services.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kProcessVariable = 1;
constexpr uint8_t kTypeUndefined = 5;
constexpr uint8_t kFirstArrayType = 13;
constexpr uint8_t kLastArrayType = 22;
constexpr int32_t kCellCount = 2, kCellWidth = 2, kCellHandle = 6, kCellCurrent = 10;

ModalWindowStack gProgramStack;

uint8_t* Bytes(ValueCell* cell) { return reinterpret_cast<uint8_t*>(cell); }

// The storage of an empty array of type, null when it cannot be had: room
// for element 0 as the language makes its empty arrays (12-byte cells,
// 8-byte reals, 2-byte integers in 4 bytes, 4-byte longs and handles, 6-byte
// dates and texts, 42-byte pointers, one 16-bit word of booleans; a fixed
// string's width word and element 0).
TbxHandle NewArrayStorage(uint8_t type, int16_t width) {
  int32_t size = 8;
  switch (type) {
    case 13: size = 12; break;
    case 15:
    case 16:
    case 19: size = 4; break;
    case 17:
    case 18: size = 6; break;
    case 20: size = 42; break;
    case 21: size = std::max<int32_t>(int32_t(width) + 2, 4); break;
    case 22: size = 2; break;
    default: break;
  }
  const TbxHandle h = TbxHandleNew(size);
  if (!h.id) return h;
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(h));
  std::memset(p, 0, size_t(size));
  if (type == 13) p[0] = kTypeUndefined;  // element 0: an undefined compact cell
  if (type == 21) std::memcpy(p, &width, 2);
  return h;
}

ModalWindowEntry EntryAt(const ModalWindowStack& s, int16_t level) {
  ModalWindowEntry e;
  if (!s.entries.id || level < 1) return e;
  const int32_t at = (level - 1) * int32_t(sizeof e);
  if (TbxHandleGetSize(s.entries) < at + int32_t(sizeof e)) return e;
  std::memcpy(&e, static_cast<const uint8_t*>(TbxHandleDeref(s.entries)) + at, sizeof e);
  return e;
}

void SetPort(uint32_t port) {
  if (GetEngineProcessServices().set_port) GetEngineProcessServices().set_port(port);
}
void SetActiveFlag(uint32_t window, uint8_t flag) {
  if (GetEngineProcessServices().window_set_active_flag)
    GetEngineProcessServices().window_set_active_flag(window, flag);
}
void DisposeWindow(uint32_t window) {
  if (window && GetEngineProcessServices().window_dispose_checked)
    GetEngineProcessServices().window_dispose_checked(window);
}

}  // namespace

ModalWindowStack* CurrentModalWindowStack() {
  const auto& services = GetEngineProcessServices();
  ModalWindowStack* s = services.modal_window_stack ? services.modal_window_stack() : nullptr;
  return s ? s : &gProgramStack;
}

int16_t DialogStepNoCallback(void* dialogContext, int32_t* object, uint8_t* state) {
  *object = 0;
  *state = 0;
  const auto& services = GetEngineProcessServices();
  if (!services.dialog_step) {
    // No dialog can run: it has ended, cancelled, so no loop waits on it.
    *state = 1;
    return 1;
  }
  return services.dialog_step(dialogContext, object, state, nullptr);
}

bool GetProcessVariable(const char* name, ValueCell* out) {
  const auto& services = GetEngineVariableServices();
  return services.get_variable && services.get_variable(kProcessVariable, name, out);
}

bool SetProcessVariable(const char* name, ValueCell* value) {
  const auto& services = GetEngineVariableServices();
  return services.set_variable && services.set_variable(kProcessVariable, name, value);
}

bool ValueMakeTyped(ValueCell* cell) {
  if (!cell || !GetEngineVariableServices().get_variable) return false;
  uint8_t* b = Bytes(cell);
  const uint8_t pending = b[1];
  if (b[0] != kTypeUndefined || pending < kFirstArrayType || pending > kLastArrayType) return false;
  int16_t width = 0;
  std::memcpy(&width, b + kCellWidth, 2);
  const TbxHandle storage = NewArrayStorage(pending, std::max<int16_t>(width, 0));
  if (!storage.id) return false;
  const int32_t count = 0;
  const int16_t current = 0;
  b[0] = pending;
  b[1] = 0;
  std::memcpy(b + kCellCount, &count, 4);
  std::memcpy(b + kCellHandle, &storage.id, 4);
  std::memcpy(b + kCellCurrent, &current, 2);
  return true;
}

void ObjectGetBounds(const void* object, TbxRect* out) {
  *out = TbxRect{0, 0, 0, 0};
  if (object && GetEngineProcessServices().object_bounds)
    GetEngineProcessServices().object_bounds(object, out);
}

bool ModalWindowPush(uint32_t window, int16_t levelWord, uint8_t active) {
  ModalWindowStack* s = CurrentModalWindowStack();
  if (s->depth >= INT16_MAX) return false;
  const int32_t bytes = (s->depth + 1) * int32_t(sizeof(ModalWindowEntry));
  if (!s->entries.id) {
    s->entries = TbxHandleNew(bytes);
    if (!s->entries.id) return false;
  } else {
    TbxHandleSetSize(s->entries, bytes);
    if (TbxMemoryError() != 0) return false;
  }
  const ModalWindowEntry e{window, levelWord, active, 0};
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(s->entries)) + bytes - sizeof e, &e, sizeof e);
  ++s->depth;
  s->topWindow = window;
  return true;
}

void PopModalWindows(int16_t level) {
  ModalWindowStack* s = CurrentModalWindowStack();
  if (!s->topWindow || s->levelWord >= 1) return;
  while (s->depth > 0 && s->depth >= level) {
    const uint32_t oldTop = s->topWindow;
    --s->depth;
    uint32_t port = s->ownPort;
    if (s->depth == 0) {
      s->levelWord = 0;
      TbxHandleDispose(s->entries);
      s->entries = TbxHandle{};
      s->topWindow = 0;
    } else {
      const ModalWindowEntry top = EntryAt(*s, s->depth);
      s->levelWord = top.levelWord;
      port = top.window;
      SetActiveFlag(top.window, top.active);
      s->topWindow = top.window;
    }
    DisposeWindow(oldTop);
    SetPort(port);
  }
}

int16_t ModalWindowLevel(uint32_t window) {
  const ModalWindowStack* s = CurrentModalWindowStack();
  for (int16_t level = s->depth; level >= 1; --level)
    if (EntryAt(*s, level).window == window) return level;
  return 0;
}
