#include "forms/objects/form_frame.h"

#include "drawing/appearance/vi_obj.h"
#include "drawing/painters/vpainter.h"

#include <algorithm>
#include <cstring>

#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object_ref.h"
#include "gui/frames/key_switch.h"
#include "gui/frames/vframe.h"
#include "kernel/system/vclic.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

constexpr uint8_t kUseDispatchedCode = 255;
enum : uint8_t { kAllSubObjects = 0, kOneSubObject = 1, kNoSubObject = 2 };

bool RunsWithoutResult(int16_t code) { return code == 1 || code == 3 || code == 24; }

}  // namespace

// ---- sub-objects ----

VSubObjectScriptRef::VSubObjectScriptRef(TbxConstPString name, int16_t key, uint32_t mask0,
                                         uint32_t mask1, VPointer* pointer)
    : key_(key), pointer_(pointer) {
  if (name) {
    name_[0] = std::min<uint8_t>(name[0], 31);
    std::memcpy(name_ + 1, name + 1, name_[0]);
  }
  mask_.words[0] = mask0;
  mask_.words[1] = mask1;
}

VSubObjectScriptRef::~VSubObjectScriptRef() {
  code_.Dispose();
  delete pointer_;
}

void VSubObjectScriptRef::GetPointerDesc(VPointerDesc* out, int16_t /*code*/) {
  std::memset(out, 0, sizeof *out);
  if (!pointer_) return;
  *out = pointer_->GetDescription();
  if (out->byName) *out = VariablePointerDesc(out->var.name, out->hostByte == 2);
}

bool VSubObjectScriptRef::IsEventEnabled(int16_t code, int16_t* effective) const {
  return EventMaskEnables(mask_, code, effective);
}

IFrameOwner::~IFrameOwner() {
  delete pending_;
  for (VSubObjectScriptRef* ref : subObjects_) delete ref;
  subObjects_.clear();
}

bool IFrameOwner::FindByKey(int16_t key, int32_t* result) const {
  for (const VSubObjectScriptRef* ref : subObjects_) {
    if (ref->key() == key) {
      *result = ref->last_result();
      return true;
    }
  }
  *result = 0;
  return false;
}

void IFrameOwner::ResetResults() {
  for (VSubObjectScriptRef* ref : subObjects_) ref->set_last_result(0);
  handled_ = 0;
}

// ---- the frame ----

VFormFrame::VFormFrame(VFormContext* context, TbxHandle record, int16_t page)
    : VFormObject(context, record, page) {
  set_idle(true);
}

VFormFrame::~VFormFrame() {
  delete view_;
  view_ = nullptr;
}

void VFormFrame::SetView(VFrame* view) {
  if (view_ != view) delete view_;
  view_ = view;
  // Keys the view does not take go on to the form's window.
  if (view_) view_->SetNextKeyHandler(FindFormWindow(context_));
}

void VFormFrame::SetPendingScriptContext(VFrameScriptContext* context) {
  if (pending_ != context) delete pending_;
  pending_ = context;
}

int32_t VFormFrame::DispatchEvent(int16_t code) {
  ++depth_;
  VFrameScriptContext* context = pending_;
  bool claimedHere = false;
  if (context && !context->claimed()) {
    context->Claim(depth_);
    claimedHere = true;
  }
  int32_t result = 0;
  if (claimedHere) {
    result = RaiseEvent(context->code() != kUseDispatchedCode ? context->code() : code, 0);
  } else if (!handled_ && code != kUseDispatchedCode) {
    result = RaiseEvent(code, 0);
  }
  ResetResults();
  // The method may have replaced the pending context: only the one claimed
  // here, still claimed for this depth, goes.
  if (claimedHere && pending_ == context && context->claimed() &&
      context->claim_depth() == depth_) {
    context->Unclaim();
    delete context;
    pending_ = nullptr;
  }
  --depth_;
  return result;
}

bool VFormFrame::TakesPart(const VSubObjectScriptRef* ref) const {
  if (!pending_) return true;
  if (!pending_->claimed() || pending_->claim_depth() != depth_) return false;
  if (pending_->mode() == kAllSubObjects) return true;
  return pending_->mode() == kOneSubObject && pending_->key() == ref->key();
}

void VFormFrame::RunSubObject(VSubObjectScriptRef* ref, int16_t code) {
  if (!ref->code().lines && ref->key() != 0) ref->code().Load(ref->key());
  if (!ref->code().lines) return;
  int16_t effective = code;
  if (!ref->IsEventEnabled(code, &effective)) return;
  ++ref->nesting;
  // The language tells which sub-object runs by the record's byte 110: its
  // 1-based place in the frame's list (an id, never a pointer).
  const auto at = std::find(subObjects_.begin(), subObjects_.end(), ref);
  ObjPut32(record_, kGridRunningRef, int32_t(at - subObjects_.begin()) + 1);
  int32_t result = 0;
  RunFormMethodCode(ref->code(), context_, this, effective,
                    RunsWithoutResult(code) ? nullptr : &result);
  if (!RunsWithoutResult(code)) ref->set_last_result(result);
  --ref->nesting;
  ObjPut32(record_, kGridRunningRef, 0);
  if (FormFlags().reloadMethods && context_->GetEntryMember() == nullptr && ref->nesting == 0)
    ref->code().Dispose();
}

int32_t VFormFrame::RunObjectMethod(int16_t code) {
  for (VSubObjectScriptRef* ref : subObjects_)
    if (TakesPart(ref)) RunSubObject(ref, code);
  return VFormObject::RunObjectMethod(code);
}

bool VFormFrame::IsEventEnabled(int16_t code, int16_t* effective) {
  if (VFormObject::IsEventEnabled(code, effective)) return true;
  for (const VSubObjectScriptRef* ref : subObjects_)
    if (ref->IsEventEnabled(code, effective)) return true;
  return false;
}

void VFormFrame::GetPointerDesc(VPointerDesc* out) {
  if (pending_ && pending_->claimed() && pending_->pointer()) {
    *out = pending_->pointer()->GetDescription();
    return;
  }
  unsigned char name[32] = {};
  if (TbxHandleGetSize(record_) >= kGridVariableName + 32)
    std::memcpy(name, static_cast<const uint8_t*>(TbxHandleDeref(record_)) + kGridVariableName, 32);
  name[0] = std::min<uint8_t>(name[0], 31);
  *out = VariablePointerDesc(name, ObjGet8(record_, kGridScope) == 2);
}

bool VFormFrame::MatchesRef(const VFormObjectRef* ref) {
  if (!ref) return false;
  if (ref->HasName()) return MatchesRefByNameOrPointer(this, ref);
  // Only a variable pointer designates a frame.
  if (!ref->IsPointerKind1()) return false;
  VPointerDesc own{};
  GetPointerDesc(&own);
  return VPointer::IsEqual(ref->pointer()->GetDescription(), own);
}

int16_t VFormFrame::GetMethodNumber() { return ObjGet16(record_, kGridMethod); }

bool VFormFrame::GetEventMask(FormEventMask* out) {
  *out = ReadEventMask(record_, kGridEventMask);
  return GetMethodNumber() != 0;
}

void VFormFrame::OnIdle() {
  if (view_) view_->RunIdle(false);
  DispatchEvent(255);
}

void VFormFrame::Click(const FormClick& click) {
  if (!view_) return;
  TbxRect r;
  GetDisplayRect(&r);
  VClic c(click.where.h - r.left, click.where.v - r.top, click.when);
  view_->DispatchClick(c);
}

void VFormFrame::MouseEnter(TbxPoint /*point*/) {
  if (!view_) return;
  DispatchEvent(35);
}

void VFormFrame::MouseLeave(TbxPoint /*point*/) {
  if (!view_) return;
  view_->MouseLeave();
  DispatchEvent(36);
}

void VFormFrame::MouseMove(TbxPoint /*point*/) {
  if (!view_) return;
  DispatchEvent(37);
}

int16_t VFormFrame::HandleKey(const ProcessEventRecord& event) {
  if (!view_) return 0;
  TbxEvent e{event.kind, event.message, event.when, event.where, event.modifiers};
  view_->HandleKeyDown(VKeySwitch(e));
  return 0;
}

void VFormFrame::BeginEntry(bool /*flag*/) {
  SetPendingScriptContext(new VFrameScriptContext(255, nullptr, kNoSubObject, 0));
  DispatchEvent(15);
  InvalidateIfShown(false);
}

bool VFormFrame::EndEntry(bool flag) {
  const uint8_t enabled = enabled_;
  enabled_ = flag ? 1 : 0;
  if (flag) {
    SetPendingScriptContext(new VFrameScriptContext(255, nullptr, kNoSubObject, 0));
    DispatchEvent(14);
  }
  enabled_ = enabled;
  InvalidateIfShown(false);
  return true;
}

void VFormFrame::BoundsChanged(const TbxRect& /*old*/, const TbxRect& now) {
  if (!view_ || (page_ != 0 && page_ != context_->current_page())) return;
  view_->SetPosition(now.left, now.top, 1);
  view_->SetSize(now.right - now.left, now.bottom - now.top, 1);
}

bool VFormFrame::ContainsPoint(TbxPoint point, bool flag) {
  return VFormObject::ContainsPoint(point, flag) && view_ && view_->IsVisible();
}

bool VFormFrame::IsActiveKind() { return view_ && view_->IsVisible(); }

bool VFormFrame::AcceptsFocusNow(int16_t /*mode*/) { return view_ && view_->CanTakeFocus(); }

// ---- drawing ----

void VFormFrame::Draw(bool /*flag*/) {
  if (IsHidden()) return;
  TbxRect r;
  GetDisplayRect(&r);
  if (view_) {
    VScreenPainter painter(TbxPortGet());
    painter.PushClip();
    painter.ClipToShape(VRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    painter.MoveOrigin(r.left, r.top);
    view_->Draw(&painter);
    painter.RestoreOrigin();
    painter.PopClip();
  }
  DrawBorder();
}

void VFormFrame::PlaceView(VFrame* view) {
  if (!view) return;
  TbxRect r, drawing;
  GetDisplayRect(&r);
  GetDrawRect(&drawing);
  const TbxRect place{std::max(r.top, drawing.top), std::max(r.left, drawing.left),
                      std::min(r.bottom, drawing.bottom), std::min(r.right, drawing.right)};
  view->SetPosition(place.left, place.top, 0);
  view->SetSize(std::max(0, place.right - place.left), std::max(0, place.bottom - place.top), 0);
}

void VFormFrame::DrawBorder() {
  if (GetBorderStyle() == 0) return;
  TbxRect r;
  GetDisplayRect(&r);
  VIObj frame(kVIFrameOnly, VRect(r.left, r.top, r.right - r.left, r.bottom - r.top), "");
  frame.Draw();
}
