#include "forms/objects/subform_object.h"

#include <new>

#include "drawing/appearance/vi_obj.h"
#include "drawing/painters/vpainter.h"
#include "engine/select/user_set.h"
#include "forms/context/subform_context.h"
#include "forms/entry/saisierec.h"
#include "forms/lists/form_scroller.h"
#include "forms/records/form_records.h"
#include "gui/frames/key_switch.h"
#include "language/forms/object_records.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kEventFormLoad = 1;
constexpr int16_t kEventFormUnload = 24;
constexpr int16_t kEventGettingFocus = 15;
constexpr int16_t kEventLosingFocus = 14;
constexpr int16_t kEnteredByTab = 2;

bool SameSize(const TbxRect& a, const TbxRect& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

}  // namespace

VFormObject* MakeSubformObject(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_Subform(context, record, page);
}

VFormObject_Subform::VFormObject_Subform(VFormContext* context, TbxHandle record, int16_t page)
    : VFormObject(context, record, page) {
  set_idle(true);
}

VFormObject_Subform::~VFormObject_Subform() {
  if (list_ && list_->selection_mode() == 2)
    if (VUserSet* set = list_->UserSet()) set->FreeBitmaps();
  delete list_;
}

uint16_t VFormObject_Subform::Options() const {
  return uint16_t(ObjGet16(record_, kSubformOptions));
}

void VFormObject_Subform::AdoptList(sousrec* list) {
  delete list_;
  list_ = list;
  if (list_) TakeOptions();
}

void VFormObject_Subform::TakeOptions() {
  const uint16_t options = Options();
  list_->set_selection_mode(ObjGet32(record_, kSubformMode));
  list_->set_double_click_action(ObjGet8(record_, kSubformDoubleClick));
  list_->set_empty_area_action(ObjGet8(record_, kSubformEmptyArea));
  list_->set_enter_in_list((options & kSubformEnterInList) != 0);
  list_->set_delete_key((options & kSubformDeleteKey) != 0);
  list_->BroadcastRecordState();
  if (list_->selection_mode() == 2) {
    if (VUserSet* set = list_->UserSet()) set->FreeBitmaps();
    else list_->set_selection_mode(1);
  }
  PlaceList();
  list_->UpdateScrollExtent(true);
}

void VFormObject_Subform::PlaceList() {
  if (!list_) return;
  TbxRect r;
  context_->ConvertRect(&r, GetDefinitionRect());
  list_->SetVisibleOrigin(r.left, r.top);
  list_->SetVisibleSize(int16_t(r.right - r.left), int16_t(r.bottom - r.top));
}

void VFormObject_Subform::NewScroller() {
  const uint16_t options = Options();
  auto* scroller =
      new (std::nothrow) VFormScroller(list_, (options & kSubformVerticalBar) != 0,
                                       (options & kSubformHorizontalBar) != 0, !IsHidden());
  if (!scroller) return;
  list_->SetScroller(scroller);
  scroller->UpdateValues();
  scroller->Release();
}

void VFormObject_Subform::GetWindowRect(TbxRect* out) {
  TbxRect r = GetDefinitionRect();
  const uint16_t options = Options();
  const int16_t bar = int16_t(list_ ? list_->VScrollBarWidth() : 0);
  if (options & kSubformVerticalBar) r.right = int16_t(r.right + bar);
  if (options & kSubformHorizontalBar) r.bottom = int16_t(r.bottom + bar);
  context_->ConvertRect(out, r);
}

// ---- showing ---------------------------------------------------------------------

void VFormObject_Subform::Show() {
  bool made = false;
  if (!list_ && !(AsFormListContext(context_) && IsInDetailBand(false))) {
    list_ = sousrec::Create(context_->GetEntryContext(), record_);
    if (list_) {
      TakeOptions();
      made = true;
    }
  }
  if (!list_) return;
  PlaceList();
  NewScroller();
  list_->NotifyPluginAreas(0);
  for (TbxHandle h = list_->page_list(); h; h = ObjectNext(h))
    if (VFormObject* o = FormObjectOfRecord(h)) o->ShowClipped();
  list_->RunEventOnForm(kEventFormLoad, true);
  if (made) BoundsChanged(lastRect_, GetDefinitionRect());
}

void VFormObject_Subform::Hide() {
  if (!list_) return;
  list_->RunEventOnForm(kEventFormUnload, true);
  for (TbxHandle h = list_->page_list(); h; h = ObjectNext(h))
    if (VFormObject* o = FormObjectOfRecord(h)) o->HideClipped();
  list_->NotifyPluginAreas2(2);
  list_->SetScroller(nullptr);
}

void VFormObject_Subform::BoundsChanged(const TbxRect& old, const TbxRect& now) {
  lastRect_ = now;
  if (!list_) return;
  if (!SameSize(old, now)) list_->CheckLeaveEntry();
  PlaceList();
  list_->UpdateScrollExtent(true);
  if (list_->scroller()) list_->scroller()->UpdateScrollBars();
}

void VFormObject_Subform::SetRecordState(bool /*on*/) {
  if (!list_) {
    lastRect_ = GetDefinitionRect();
    return;
  }
  list_->ValidateCurrent(false);
  list_->ClearSelection(false);
  list_->SetScrollV(0, true, false);
  list_->UpdateScrollExtent(true);
  if (list_->scroller()) list_->scroller()->UpdateValues();
}

// ---- drawing -----------------------------------------------------------------------

void VFormObject_Subform::Draw(bool /*flag*/) {
  if (!list_) return;
  PlaceList();
  TbxRect r;
  context_->ConvertRect(&r, GetDefinitionRect());
  const TbxRegion area = TbxRegion::FromRect(r);
  list_->DrawList(&area, true, false);
  if (GetBorderStyle() != 0) {
    saisierec* entry = context_->GetEntryContext();
    const bool focused =
        entry && entry->GetCurrentObject() == this && FormContextIsActive(context_);
    VScreenPainter painter(TbxPortGet());
    VIObj frame(kVIFrameOnly, VRect(r.left, r.top, r.right - r.left, r.bottom - r.top), "");
    frame.DrawFrame(&painter, focused);
  }
  if (list_->scroller()) list_->scroller()->Draw();
}

// ---- input -----------------------------------------------------------------------------

bool VFormObject_Subform::DispatchClick(const FormClick& click) {
  if (!list_) return false;
  if (list_->scroller()) {
    TbxPoint global = click.where;
    TbxPointLocalToGlobal(&global);
    if (list_->scroller()->TrackClick(global)) return true;
  }
  saisierec* entry = context_->GetEntryContext();
  if (entry && entry->GetCurrentObject() != this && !entry->MakeCurrentObject(this, true))
    return false;
  list_->HandleClick(click, false);
  return true;
}

void VFormObject_Subform::Click(const FormClick& click) {
  if (!list_ || !list_->scroller()) return;
  TbxPoint global = click.where;
  TbxPointLocalToGlobal(&global);
  list_->scroller()->TrackClick(global);
}

void VFormObject_Subform::MouseWheel(const ProcessEventRecord& event) {
  if (list_ && list_->scroller()) list_->scroller()->HandleWheel(event);
}

int16_t VFormObject_Subform::HandleKey(const ProcessEventRecord& event) {
  if (!list_) return 0;
  const TbxEvent e{event.kind, event.message, event.when, event.where, event.modifiers};
  list_->HandleKey(VKeySwitch(e));
  return 0;
}

void VFormObject_Subform::Clear() {
  if (list_ && list_->delete_key() && list_->SelectedCount() > 0) list_->DeleteSelection(true);
}

void VFormObject_Subform::SelectAll() {
  if (list_) list_->SelectAll();
}

void VFormObject_Subform::SelectItem(int32_t item) {
  if (list_ && IsVisibleOnPage()) list_->GoToRow(item);
}

void VFormObject_Subform::SetElementState(int32_t element, int32_t state) {
  if (list_ && IsVisibleOnPage()) list_->RequestScrollToRow(element, state != 0);
}

void VFormObject_Subform::SetEnterable(bool on) {
  const uint16_t options = Options();
  ObjPut16(record_, kSubformOptions,
           int16_t(on ? options | kSubformEnterInList : options & ~kSubformEnterInList));
  if (list_) list_->set_enter_in_list(on);
}

// ---- entry -----------------------------------------------------------------------------

void VFormObject_Subform::SetActive(bool active, bool focus) {
  if (!list_) return;
  if (list_->entry_row() >= 0)
    for (TbxHandle h = list_->page_list(); h; h = ObjectNext(h))
      if (VFormObject* o = FormObjectOfRecord(h); o && o->IsVisibleOnPage())
        o->SetActiveClipped(active, focus);
  InvalidateIfShown(false);
  if ((active || focus) && list_->scroller()) list_->scroller()->SetActive(active);
}

bool VFormObject_Subform::CanLeave(int16_t /*mode*/) {
  if (list_ && list_->entry_row() >= 0) list_->SaveEnteredRow();
  return true;
}

void VFormObject_Subform::OnIdle() {
  if (!list_) return;
  list_->Idle();
  for (TbxHandle h = list_->page_list(); h; h = ObjectNext(h))
    if (VFormObject* o = FormObjectOfRecord(h)) o->IdleIfVisible();
}

void VFormObject_Subform::BeginEntry(bool flag) {
  if (!list_) return;
  if (list_->SelectedCount() == 0) list_->InvalRect(list_->GetDetailRect());
  RaiseEvent(kEventGettingFocus, 0);
  saisierec* entry = context_->GetEntryContext();
  if (!flag || !entry || entry->entry_how != kEnteredByTab) return;
  // Tabbing into a list whose rows are entered in place enters row 0.
  if (list_->enter_in_list() && list_->RecordCount() > 0) {
    for (TbxHandle h = list_->page_list(); h; h = ObjectNext(h)) {
      VFormObject* o = FormObjectOfRecord(h);
      if (!o || !o->AcceptsFocus(2, 0)) continue;
      if (o->IsInDetailBand(false)) list_->EnterRowAt(0);
      return;
    }
  }
}

bool VFormObject_Subform::EndEntry(bool flag) {
  if (!list_) return true;
  list_->DropPendingClick();
  if (list_->ValidateCurrent(false) && list_->SelectedCount() == 0)
    list_->InvalRect(list_->GetDetailRect());
  if (flag) RaiseEvent(kEventLosingFocus, 2);
  return true;
}

bool VFormObject_Subform::ContainsPoint(TbxPoint point, bool /*flag*/) {
  if (!list_) return false;
  TbxRect r;
  GetWindowRect(&r);
  if (point.v >= r.top && point.v < r.bottom && point.h >= r.left && point.h < r.right) return true;
  bool vertical = false;
  return list_->scroller() && list_->scroller()->HitTest(point, &vertical);
}

bool VFormObject_Subform::AcceptsFocusNow(int16_t /*mode*/) {
  return list_ && (Options() & kSubformFocus) != 0;
}

bool VFormObject_Subform::RefreshValue() {
  if (list_) list_->UpdateMarkedObjects();
  return false;
}
