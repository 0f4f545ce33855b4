#include "forms/context/form_split_context.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "forms/context/form_object_iterator.h"
#include "forms/context/form_window.h"
#include "forms/controls/form_control.h"
#include "forms/objects/form_object.h"
#include "forms/objects/form_object_ref.h"
#include "forms/records/form_records.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "processes/scheduler.h"

namespace {

constexpr int32_t kFormFitsContent = 68;
constexpr int32_t kFormContentMargin = 70;
constexpr int32_t kFormSizeOption = 75;
constexpr int32_t kFormWidthSetting = 76;
constexpr int32_t kFormHeightSetting = 78;
constexpr int32_t kFormReferenceName = 80;
constexpr int32_t kFormFixedWidth = 112;
constexpr int32_t kFormFixedHeight = 113;
constexpr uint8_t kFormRecordKind = 17;

void ReadSizeSettings(TbxHandle form, FormSizeSettings* out) {
  *out = FormSizeSettings{};
  if (!form || ObjectType(form) != kFormRecordKind) return;
  out->isFormRecord = true;
  out->sizedToContent = ObjGet8(form, kFormFitsContent) != 0;
  out->contentMarginH = ObjGet16(form, kFormContentMargin);
  out->contentMarginV = out->contentMarginH;
  out->sizeOption = ObjGet8(form, kFormSizeOption) != 0;
  out->widthSetting = ObjGet16(form, kFormWidthSetting);
  out->heightSetting = ObjGet16(form, kFormHeightSetting);
  // The name is length-prefixed in 32 bytes: a longer length is cut.
  const uint8_t length = std::min<uint8_t>(ObjGet8(form, kFormReferenceName), 31);
  out->referenceName[0] = length;
  for (uint8_t i = 1; i <= length; ++i)
    out->referenceName[i] = ObjGet8(form, kFormReferenceName + i);
  out->fixedWidth = ObjGet8(form, kFormFixedWidth) != 0;
  out->fixedHeight = ObjGet8(form, kFormFixedHeight) != 0;
  out->minWidth = ObjGet16(form, kFormWidthMin);
  out->minHeight = ObjGet16(form, kFormHeightMin);
  out->maxWidth = ObjGet16(form, kFormWidthMax);
  out->maxHeight = ObjGet16(form, kFormHeightMax);
}

}  // namespace

VFormSplitContext::VFormSplitContext(VFormContext* context) : context_(context) {
  const TbxHandle form = context->form_record();
  pages_.resize(size_t(form ? FormPageCount(form) : 0) + 1);
  for (VFormObjectIterator it(form); it.current(); it.Next()) {
    VFormObject* object = FormObjectOfRecord(it.current());
    const int32_t page = it.page();
    if (object && page >= 0 && size_t(page) < pages_.size()) pages_[size_t(page)].push_back(object);
  }
}

int16_t VFormSplitContext::PageCount() { return int16_t(pages_.size() - 1); }
int16_t VFormSplitContext::CurrentPage() { return int16_t(context_->current_page()); }
void VFormSplitContext::SwitchPage(int16_t page) {
  if (page != context_->current_page() && page >= 1 && page <= PageCount())
    context_->SetCurrentPage(page);
}

int32_t VFormSplitContext::PageObjectCount(int16_t page) {
  return page >= 0 && size_t(page) < pages_.size() ? int32_t(pages_[size_t(page)].size()) : 0;
}

FormSplitObject* VFormSplitContext::PageObject(int16_t page, int32_t index) {
  if (index < 0 || index >= PageObjectCount(page)) return nullptr;
  return pages_[size_t(page)][size_t(index)];
}

int16_t VFormSplitContext::PageOf(FormSplitObject* object) {
  for (size_t p = 0; p < pages_.size(); ++p)
    for (VFormObject* o : pages_[p])
      if (static_cast<FormSplitObject*>(o) == object) return int16_t(p);
  return -1;
}

bool VFormSplitContext::HasFormRecord() { return bool(context_->form_record()); }
int16_t VFormSplitContext::MinimumWidth() {
  return ObjGet16(context_->form_record(), kFormWidthMin);
}
int16_t VFormSplitContext::MinimumHeight() {
  return ObjGet16(context_->form_record(), kFormHeightMin);
}
int16_t VFormSplitContext::ContentWidth() {
  return int16_t(std::clamp<int32_t>(context_->GetContentWidth(), 0, 32767));
}
int16_t VFormSplitContext::ContentHeight() {
  return int16_t(std::clamp<int32_t>(context_->GetContentHeight(), 0, 32767));
}

void VFormSplitContext::GetSizeSettings(FormSizeSettings* out) {
  ReadSizeSettings(context_->form_record(), out);
}

void VFormSplitContext::WalkAllObjects(bool (*visit)(const FormObjectVisit& v, void* arg),
                                       void* arg) {
  int32_t position = 0;
  const int32_t current = context_->current_page();
  for (VFormObjectIterator it(context_->form_record()); it.current(); it.Next(), ++position) {
    VFormObject* object = FormObjectOfRecord(it.current());
    if (!object) continue;
    // The entry handed on is the live object; page 0 is on every page.
    const FormObjectVisit v{object, object, position, it.page() == 0 || it.page() == current};
    if (!visit(v, arg)) return;
  }
}

FormObjectRefBase* VFormSplitContext::MakeDesignation(const ValueCell* pointer,
                                                      TbxConstPString name) {
  return new (std::nothrow) VFormObjectRef(pointer, name);
}

void VFormSplitContext::ReleaseDesignation(FormObjectRefBase* designation) {
  if (designation) static_cast<VFormObjectRef*>(designation)->Release();
}

void VFormSplitContext::MoveMatchedObject(const FormObjectVisit& v, const int32_t* values,
                                          bool* changed) {
  auto* object = static_cast<VFormObject*>(v.object);
  const TbxRect before = object->GetDefinitionRect();
  auto side = [&](int16_t now, int i) {
    return int16_t(std::clamp<int32_t>(values[4] ? values[i] : now + values[i], -32767, 32767));
  };
  const TbxRect after{side(before.top, 1), side(before.left, 0), side(before.bottom, 3),
                      side(before.right, 2)};
  if (after.top == before.top && after.left == before.left && after.bottom == before.bottom &&
      after.right == before.right)
    return;
  object->MoveTo(after, false);
  *changed = true;
}

bool VFormSplitContext::MouseDownAt(TbxPoint* where) {
  // TbxMouseButtonHeld waits a tick between polls and answers up once the
  // input source has ended, so the tracking neither spins nor hangs.
  if (!TbxMouseButtonHeld()) return false;
  VFormWindow* window = FindFormWindow(context_);
  if (window) TbxPortSet(window->GetPort());
  TbxGetMouse(where);
  // Window coordinates to form coordinates.
  where->h = int16_t(where->h - context_->origin_h() + context_->scroll_h());
  where->v = int16_t(where->v - context_->origin_v() + context_->scroll_v());
  return true;
}

void VFormSplitContext::SetResizeCursor(int16_t id) {
  if (const TbxHandle cursor = TbxCursorGet(id)) TbxCursorSetRecord(cursor);
}

void VFormSplitContext::BeginSplitterTracking() {
  if (VFormWindow* window = FindFormWindow(context_)) ++window->tracking;
}

void VFormSplitContext::EndSplitterTracking() {
  if (VFormWindow* window = FindFormWindow(context_)) --window->tracking;
  TbxCursorSetRecord(TbxHandle{});
}

void VFormSplitContext::GetDisplayRect(FormSplitObject* object, TbxRect* out) {
  static_cast<VFormObject*>(object)->GetDisplayRect(out);
}

void VFormSplitContext::RaiseSplitterClick(FormSplitObject* splitter, int32_t displacement) {
  auto* object = static_cast<VFormObject*>(splitter);
  auto* control = dynamic_cast<VFormObject_Control*>(object);
  // The splitter's method sees the displacement as its value, 0 again after.
  if (control) control->SetLongValue(displacement, false);
  object->RaiseEvent(4, 0);
  if (control) control->SetLongValue(0, false);
}

void VFormSplitContext::YieldIfDue() { ProcessYieldIfDue(); }

void ComputeFormRecordSize(TbxHandle form, int16_t* width, int16_t* height) {
  FormSizeSettings settings;
  ReadSizeSettings(form, &settings);
  std::vector<FormSizeObject> objects;
  std::vector<std::array<unsigned char, 32>> nameStore;
  for (VFormObjectIterator it(form); it.current(); it.Next()) {
    nameStore.emplace_back();
    ObjectName(it.current(), nameStore.back().data());
  }
  size_t i = 0;
  for (VFormObjectIterator it(form); it.current(); it.Next(), ++i)
    objects.push_back(FormSizeObject{nameStore[i].data(), ObjectRect(it.current())});
  ComputeFormSize(settings, objects.data(), int32_t(objects.size()), width, height);
}
