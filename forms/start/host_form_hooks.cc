#include "forms/start/host_form_hooks.h"

#include <cstring>

#include "commands/host/form_window_services.h"
#include "forms/context/form_object_iterator.h"
#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "forms/objects/object_lists.h"
#include "language/tokens/name_tables.h"
#include "platform/tbx_memory.h"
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

}  // namespace

void InstallHostFormHooks() {
  HostFormServices services;
  services.select_characters = &SelectCharacters;
  services.read_window_setting = &ReadWindowSetting;
  services.write_window_setting = &WriteWindowSetting;
  services.redraw_objects_named = &RedrawObjectsNamed;
  services.redraw_field_objects = &RedrawFieldObjects;
  SetHostFormServices(services);
}

void RemoveHostFormHooks() { SetHostFormServices(HostFormServices{}); }
