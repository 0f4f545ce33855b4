#include "forms/start/host_form_hooks.h"

#include <cstring>

#include "commands/host/drag_property_services.h"
#include "commands/host/form_window_services.h"
#include "forms/context/form_object_iterator.h"
#include "forms/context/form_window.h"
#include "forms/entry/form_drag.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "forms/objects/object_lists.h"
#include "forms/records/form_records.h"
#include "language/tokens/name_tables.h"
#include "gui/clipboard/drag_drop.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_windows.h"

namespace {

// Items 14 to 17 of a form window's settings are its rectangle.
constexpr int16_t kRectTop = 14, kRectRight = 17;

saisierec* CurrentEntry() { return saisierec::Resolve(nullptr); }

void SelectCharacters(int32_t objectId, int32_t start, int32_t end) {
  VFormObject* object = VFormObject::FromId(uint32_t(objectId));
  saisierec* entry = object ? object->context()->GetEntryContext() : nullptr;
  if (entry && entry->GetCurrentObject() == object) object->SetSelection(start, end);
}

bool WindowFrame(saisierec* entry, TbxRect* frame) {
  return entry && entry->window() && TbxNativeWindowGetFrame(entry->window()->GetHWND(), frame);
}

bool ReadWindowSetting(int16_t item, int16_t* value) {
  saisierec* entry = CurrentEntry();
  if (!entry || item < 0 || item >= saisierec::kWindowSettingCount) return false;
  TbxRect frame{};
  if (item >= kRectTop && item <= kRectRight && WindowFrame(entry, &frame)) {
    const int16_t sides[4] = {frame.top, frame.left, frame.bottom, frame.right};
    *value = sides[item - kRectTop];
    return true;
  }
  *value = entry->window_settings[item];
  return true;
}

bool WriteWindowSetting(int16_t item, int16_t value) {
  saisierec* entry = CurrentEntry();
  if (!entry || item < 0 || item >= saisierec::kWindowSettingCount) return false;
  entry->window_settings[item] = value;
  TbxRect frame{};
  if (item < kRectTop || item > kRectRight || !WindowFrame(entry, &frame)) return true;
  int16_t* sides[4] = {&frame.top, &frame.left, &frame.bottom, &frame.right};
  *sides[item - kRectTop] = value;
  if (frame.bottom > frame.top && frame.right > frame.left)
    TbxNativeWindowSetFrame(entry->window()->GetHWND(), frame);
  return true;
}

// Redraws the shown objects that match, or the whole window when none does.
template <typename Match>
void RedrawObjects(Match match) {
  saisierec* entry = CurrentEntry();
  if (!entry) return;
  bool any = false;
  for (VFormObjectIterator it(entry); it.current(); it.Next()) {
    VFormObject* object = FormObjectOfRecord(it.current());
    if (!object || !object->IsVisibleOnPage() || !match(it.current())) continue;
    object->InvalidateIfShown(false);
    any = true;
  }
  if (!any) entry->RedrawRoot();
}

void RedrawObjectsNamed(TbxConstPString name) {
  RedrawObjects([name](TbxHandle h) {
    if (ObjectType(h) != kFormObjVariable || TbxHandleGetSize(h) < kVarName + 32) return false;
    unsigned char own[32];
    std::memcpy(own, static_cast<const uint8_t*>(TbxHandleDeref(h)) + kVarName, 32);
    if (own[0] > 31) own[0] = 31;
    return CompareVariableNames(own, name) == 0;
  });
}

void RedrawFieldObjects(int16_t table, int16_t field) {
  saisierec* entry = CurrentEntry();
  const int16_t own = entry ? entry->table_number() : 0;
  RedrawObjects([=](TbxHandle h) {
    if (ObjectType(h) != kFormObjField || ObjGet16(h, kFieldNumber) != field) return false;
    const uint8_t t = ObjGet8(h, kFieldTable);
    return (t == 0 ? own : int16_t(t)) == table;
  });
}

int32_t DragObject(int32_t objectId) {
  VFormObject* object = VFormObject::FromId(uint32_t(objectId));
  VFormWindow* w = object ? object->context()->Root()->window() : nullptr;
  if (!w || !w->GetHWND()) return 0;
  const TbxWindow window = w->GetHWND();
  // From where the click being handled was pressed, else where the mouse is.
  saisierec* entry = object->context()->GetEntryContext();
  TbxPoint start{};
  if (entry && entry->pressing) {
    start = entry->press_point;
  } else {
    const TbxPort saved = TbxPortGet();
    TbxPortSet(TbxWindowGetPort(window));
    TbxMouseGetLocal(&start);
    TbxPortSet(saved);
  }
  TbxRect rect;
  object->GetDisplayRect(&rect);
  FormDropInfo drop;
  if (!DragFormObject(object->record(), window, rect, kFormDragAction, start, &drop)) return 0;
  return drop.target ? int32_t(drop.action) : -1;
}

void GoToObjectNamed(TbxConstPString name, bool byVariable) {
  if (saisierec* entry = CurrentEntry()) entry->PostGoToObject(name, byVariable);
}

// Two blocks of properties are equal when their actions, margins and
// flavours (names with their flags, in order) are.
bool SameProperties(const VDragDropProperties& a, const VDragDropProperties& b) {
  if (a.GetActions() != b.GetActions() || a.GetCount() != b.GetCount()) return false;
  int32_t m[8];
  a.GetMargins(&m[0], &m[1], &m[2], &m[3]);
  b.GetMargins(&m[4], &m[5], &m[6], &m[7]);
  if (std::memcmp(m, m + 4, sizeof(int32_t) * 4) != 0) return false;
  for (int32_t i = 1; i <= a.GetCount(); ++i) {
    const std::u16string name = a.GetFlavorName(i);
    if (name != b.GetFlavorName(i) || a.GetProvideFlags(name) != b.GetProvideFlags(name) ||
        a.GetAcceptFlags(name) != b.GetAcceptFlags(name))
      return false;
  }
  return true;
}

int32_t FindObjectByDragProperties(const uint8_t* block, int32_t size) {
  saisierec* entry = CurrentEntry();
  VDragDropProperties wanted;
  if (!entry || !wanted.SetFrom(block, size)) return 0;
  for (VFormObjectIterator it(entry); it.current(); it.Next()) {
    if (IsPluginAreaObject(it.current())) continue;
    VDragDropProperties own;
    if (!ReadObjectDragProperties(it.current(), &own) || !SameProperties(own, wanted)) continue;
    if (VFormObject* object = FormObjectOfRecord(it.current())) return int32_t(object->id());
  }
  return 0;
}

// The first area object of the current form that carries the reference.
TbxHandle AreaCarrying(int32_t reference) {
  saisierec* entry = CurrentEntry();
  if (!entry || reference == 0) return TbxHandle();
  for (VFormObjectIterator it(entry); it.current(); it.Next())
    if (IsPluginAreaObject(it.current()) && ObjGet32(it.current(), kVarAreaReference) == reference)
      return it.current();
  return TbxHandle();
}

TbxHandle CopyOfBlock(const uint8_t* block, int32_t size) {
  const TbxHandle h = TbxHandleNew(size);
  if (h) std::memcpy(TbxHandleDeref(h), block, size_t(size));
  return h;
}

// 524 on an area: the record keeps its own copy of the block; the old one
// goes.  A copy that cannot be made leaves the old properties.
bool SetAreaDragProperties(int32_t reference, const uint8_t* block, int32_t size) {
  const TbxHandle record = AreaCarrying(reference);
  if (!record) return false;
  TbxHandle copy;
  if (block != nullptr) {
    VDragDropProperties check;
    if (!check.SetFrom(block, size) || !(copy = CopyOfBlock(block, size))) return true;
  }
  const TbxHandle old = ObjGetHandle(record, kVarDragDrop);
  if (old && TbxHandleIsValid(old)) TbxHandleDispose(old);
  ObjPutHandle(record, kVarDragDrop, copy);
  return true;
}

// 525 on an area: a new handle with its properties, none when it has none
// (or keeps a damaged block).
bool AreaDragProperties(int32_t reference, TbxHandle* out) {
  *out = TbxHandle();
  const TbxHandle record = AreaCarrying(reference);
  if (!record) return false;
  VDragDropProperties own;
  if (ReadObjectDragProperties(record, &own))
    *out = CopyOfBlock(own.GetBlock(), own.GetBlockSize());
  return true;
}

}  // namespace

void InstallHostFormHooks() {
  HostFormServices services;
  services.select_characters = &SelectCharacters;
  services.read_window_setting = &ReadWindowSetting;
  services.write_window_setting = &WriteWindowSetting;
  services.redraw_objects_named = &RedrawObjectsNamed;
  services.redraw_field_objects = &RedrawFieldObjects;
  services.drag_form_object = &DragObject;
  services.go_to_object_named = &GoToObjectNamed;
  services.find_object_by_drag_properties = &FindObjectByDragProperties;
  SetHostFormServices(services);
  SetAreaObjectDragCarrier({&SetAreaDragProperties, &AreaDragProperties});
}

void RemoveHostFormHooks() {
  SetHostFormServices(HostFormServices{});
  SetAreaObjectDragCarrier(HostDragCarrier{});
}
