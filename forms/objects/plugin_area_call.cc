#include "forms/objects/plugin_area_call.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/host/plugin_commands.h"
#include "commands/host/plugin_table.h"
#include "drawing/painters/vpainter.h"
#include "forms/context/form_context.h"
#include "forms/context/offscreen_drawing.h"
#include "forms/objects/form_object.h"
#include "language/tokens/name_tables.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

constexpr uint8_t kStoredCommandMarker = 254;
// The area's state bytes: its activation (kept in the justification byte)
// and its mouse state, and its 32-bit area value.
constexpr int32_t kAreaActivation = 75;
constexpr int32_t kAreaMouseState = 113;
constexpr int32_t kAreaValue = 108;

constexpr uint16_t kEventInit = 16, kEventEnd = 17, kEventMouseMove = 18;
constexpr uint16_t kEventActivate = 21, kEventDeactivate = 22;
constexpr uint16_t kEventMouseEnter = 40, kEventMouseLeave = 41;

void PutByte(TbxHandle record, int32_t at, uint8_t value) { ObjPutBytes(record, at, &value, 1); }

// Repeated activations and deactivations without an activation do not
// reach the area: false when the event is dropped.
bool PassesStateFilter(TbxHandle record, uint16_t kind) {
  auto toggle = [record](int32_t at, bool on) {
    const uint8_t now = ObjGet8(record, at);
    if (on) {
      if (now) return false;
      PutByte(record, at, 1);
      return true;
    }
    if (now != 1) return false;
    PutByte(record, at, 0);
    return true;
  };
  switch (kind) {
    case kEventActivate: return toggle(kAreaActivation, true);
    case kEventDeactivate: return toggle(kAreaActivation, false);
    case kEventMouseEnter: return toggle(kAreaMouseState, true);
    case kEventMouseLeave: return toggle(kAreaMouseState, false);
    default: return true;
  }
}

bool IsStoredCommand(TbxHandle record) {
  return ObjGet8(record, kVarFormat) >= 3 &&
         ObjGet8(record, kVarFormat + 1) == kStoredCommandMarker;
}

// The area's rectangle within the visible part of its form.
TbxRect VisiblePart(VFormObject* object, const TbxRect& rect) {
  if (!object) return rect;
  TbxRect visible;
  object->context()->Root()->GetVisibleRect(&visible, false, false);
  return TbxRect{std::max(rect.top, visible.top), std::max(rect.left, visible.left),
                 std::min(rect.bottom, visible.bottom), std::min(rect.right, visible.right)};
}

// The area's variable becomes value as a long integer, unless it holds that
// already.
void StoreAreaValue(TbxHandle record, const unsigned char name[32], int32_t value) {
  const int16_t kind = ObjGet8(record, kVarScope) ? kVarInterprocess : kVarProcess;
  // The table lends what it holds: the cell read is looked at, not freed.
  ValueCell now;
  const bool read = GetVariableValue(nullptr, kind, name, &now, nullptr, nullptr, nullptr);
  if (read && now.type == kValLong && CellLong(now) == value) return;
  ValueCell cell;
  cell.type = kValLong;
  SetCellLong(cell, value);
  SetVariableValue(nullptr, kind, name, &cell, nullptr, nullptr);
}

}  // namespace

ProcessEventRecord& PluginAreaEvent() {
  static ProcessEventRecord event;
  return event;
}

int16_t PluginCommandOfReference(const unsigned char name[256]) {
  if (name[0] != kPluginReferenceLength || name[1] != kPluginReferenceMark) return 0;
  const int16_t id = int16_t(name[2] | name[3] << 8);
  const int16_t index = int16_t(name[4] | name[5] << 8);
  // The last plug-in registered under that id.
  const std::vector<PluginEntry>& plugins = PluginTable();
  int16_t plugin = 0;
  for (size_t i = 0; i < plugins.size(); ++i)
    if (plugins[i].pluginId == id) plugin = int16_t(i + 1);
  if (plugin == 0 || index < 0) return 0;
  // Its commands follow one another from its first one.
  const std::vector<PluginCommandEntry>& commands = PluginCommandTable();
  size_t first = 0;
  while (first < commands.size() && commands[first].pluginIndex != plugin) ++first;
  const size_t at = first + size_t(index);
  if (at >= commands.size() || commands[at].pluginIndex != plugin) return 0;
  return int16_t(at + 1);
}

int16_t PluginAreaCommand(TbxHandle record) {
  const int32_t count = int32_t(PluginCommandTable().size());
  if (ObjGet8(record, kVarFormat) >= 3 && ObjGet8(record, kVarFormat + 1) == kStoredCommandMarker) {
    const int16_t n =
        int16_t(ObjGet8(record, kVarFormat + 2) | ObjGet8(record, kVarFormat + 3) << 8);
    return n >= 1 && n <= count ? n : 0;
  }
  // Else the command whose name is the format text (the language's lookup
  // of plug-in command names; it finds none while no plug-in is loaded).
  unsigned char name[256];
  name[0] =
      uint8_t(std::min<int32_t>(ObjGet8(record, kVarFormat),
                                std::max<int32_t>(0, TbxHandleGetSize(record) - kVarFormat - 1)));
  if (name[0] == 0) return 0;
  std::memcpy(name + 1, static_cast<const uint8_t*>(TbxHandleDeref(record)) + kVarFormat + 1,
              name[0]);
  if (const int16_t command = PluginCommandOfReference(name)) return command;
  const int16_t slot = PluginCommandSlotByName(name, true);
  return slot >= 1 && slot <= count ? slot : 0;
}

bool CallPluginArea(TbxHandle record, int16_t callType) {
  ProcessEventRecord event = PluginAreaEvent();
  if (!record || !TbxHandleIsValid(record)) return false;
  const uint8_t state = TbxHandleGetState(record);
  TbxHandleLock(record);
  const int16_t command = PluginAreaCommand(record);
  bool call = false;
  if (command == 0) {
    event.message = kAreaNoRoutineMessage;
  } else {
    switch (callType) {
      case kAreaCallInit:
        event.kind = kEventInit;
        PutByte(record, kAreaActivation, 0);
        PutByte(record, kAreaMouseState, 0);
        ObjPut32(record, kAreaValue, 0);
        break;
      case kAreaCallEnd: event.kind = kEventEnd; break;
      case kAreaCallMouseMove: event.kind = kEventMouseMove; break;
      default: break;
    }
    call = PassesStateFilter(record, event.kind);
  }
  TbxHandleSetState(record, state);
  if (call) {
    // The call block: the event, the area's rectangle, its variable's name
    // and its area value, which the plug-in reads and writes.
    VFormObject* object = FormObjectOfRecord(record);
    TbxRect rect = ObjectRect(record);
    if (object) object->GetDisplayRect(&rect);
    unsigned char name[32] = {};
    if (TbxHandleGetSize(record) >= kVarName + 32)
      std::memcpy(name, static_cast<const uint8_t*>(TbxHandleDeref(record)) + kVarName, 32);
    int32_t value = ObjGet32(record, kAreaValue);
    void* parameters[4] = {&event, &rect, name, &value};
    const TbxPort port = TbxPortGet();
    const bool stored = IsStoredCommand(record);
    {
      // The area draws into the window's offscreen copy while there is one,
      // clipped to its part of the form's visible rectangle (an area of a
      // stored command clips itself).
      TbxPortSet(OffscreenPortFor(port));
      ClipSaver clip;
      if (!stored) clip.ClipToRect(VisiblePart(object, rect));
      int32_t answer = 0;
      CallPluginCommand(command, parameters, &answer, true);
    }
    if (TbxPortExists(port)) TbxPortSet(port);
    if (TbxHandleIsValid(record)) ObjPut32(record, kAreaValue, value);
    // An area of a named command hands its value to its variable.
    if (!stored && name[0]) StoreAreaValue(record, name, value);
  }
  PluginAreaEvent() = event;
  return call;
}
