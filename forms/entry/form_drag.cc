#include "forms/entry/form_drag.h"

#include <cstdlib>
#include <string>

#include "forms/entry/saisierec.h"
#include "forms/objects/form_frame.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "gui/clipboard/drag_drop.h"
#include "gui/frames/vwindow.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_transfer.h"

namespace {

int32_t DragPropertiesOffset(TbxHandle record) {
  switch (ObjGet8(record, kObjType)) {
    case kFormObjField: return kFieldDragDrop;
    case kFormObjVariable: return kVarDragDrop;
    case kFormObjListBox: return kGridDragDrop;
    default: return -1;
  }
}

bool Far(TbxPoint start, TbxPoint p) {
  return std::abs(p.h - start.h) >= kFormDragSlop || std::abs(p.v - start.v) >= kFormDragSlop;
}

// The mouse in window's coordinates.
TbxPoint MouseIn(TbxWindow window) {
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(window));
  TbxPoint p{};
  TbxMouseGetLocal(&p);
  TbxPortSet(saved);
  return p;
}

// Waits, while the button is held, for the mouse to leave the slop around
// start; a press already released counts where it came up.
bool LeavesSlop(TbxWindow window, TbxPoint start) {
  if (!TbxMouseButtonHeld()) {
    TbxPoint up{};
    if (!tbx::WaitingMouseUp(&up)) return false;
    const TbxPort saved = TbxPortGet();
    TbxPortSet(TbxWindowGetPort(window));
    TbxPointGlobalToLocal(&up);
    TbxPortSet(saved);
    return Far(start, up);
  }
  while (TbxMouseButtonHeld()) {
    if (Far(start, MouseIn(window))) return true;
  }
  return false;
}

// The object's rectangle moved by (dh, dv), as an inverted outline: drawn
// twice at one place it is gone again.
void InvertOutline(TbxWindow window, const TbxRect& rect, int16_t dh, int16_t dv) {
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(window));
  TbxPenState pen;
  TbxPenStateGet(&pen);
  TbxPenReset();
  TbxPenMode(kTbxPatXor);
  TbxRectFrame(TbxRect{int16_t(rect.top + dv), int16_t(rect.left + dh), int16_t(rect.bottom + dv),
                       int16_t(rect.right + dh)});
  TbxPenStateSet(pen);
  TbxPortSet(saved);
}

// Whether target's properties take what source's provide with one of the
// actions.
// The drags run since the start.
uint32_t gFormDrags = 0;

FormDropInfo& Recorded() {
  static FormDropInfo last;
  return last;
}

bool Takes(const VDragDropProperties& target, const VDragDropProperties& source, uint32_t actions) {
  if ((target.GetActions() & actions) == 0) return false;
  for (int32_t i = 1; i <= target.GetCount(); ++i) {
    const std::u16string name = target.GetFlavorName(i);
    if (target.GetAcceptFlags(name) != 0 && source.GetProvideFlags(name) != 0) return true;
  }
  return false;
}

}  // namespace

bool ReadObjectDragProperties(TbxHandle record, VDragDropProperties* properties) {
  if (!record || !TbxHandleIsValid(record)) return false;
  const int32_t at = DragPropertiesOffset(record);
  if (at < 0 || TbxHandleGetSize(record) < at + 4) return false;
  const TbxHandle block{uint32_t(ObjGet32(record, at))};
  if (!block || !TbxHandleIsValid(block)) return false;
  const uint8_t state = TbxHandleGetState(block);
  TbxHandleLock(block);
  const bool read = properties->SetFrom(static_cast<const uint8_t*>(TbxHandleDeref(block)),
                                        TbxHandleGetSize(block));
  TbxHandleSetState(block, state);
  return read;
}

bool IsDraggableObject(TbxHandle record, TbxWindow window, TbxPoint start, bool dragSource) {
  VDragDropProperties properties;
  const bool provides =
      ReadObjectDragProperties(record, &properties) && properties.CountFlavors(true, false) > 0;
  if (!provides && !dragSource) return false;
  return window != 0 && LeavesSlop(window, start);
}

VFormObject* FindFormDropTarget(TbxWindow window, TbxPoint point, TbxHandle source,
                                uint32_t actions) {
  saisierec* entry = saisierec::ForWindow(window);
  if (!entry) return nullptr;
  VFormObject* object = entry->FindObjectAt(point, true);
  if (!object) return nullptr;
  VDragDropProperties from, to;
  if (!ReadObjectDragProperties(source, &from)) return nullptr;
  if (!ReadObjectDragProperties(object->record(), &to)) return nullptr;
  return Takes(to, from, actions) ? object : nullptr;
}

const FormDropInfo& LastFormDrop() { return Recorded(); }
uint32_t FormDragCount() { return gFormDrags; }

bool DragFormObject(TbxHandle record, TbxWindow window, const TbxRect& rect, uint32_t actions,
                    TbxPoint start, FormDropInfo* out) {
  *out = FormDropInfo{};
  if (!window || !LeavesSlop(window, start)) return false;
  Recorded() = FormDropInfo{};
  ++gFormDrags;
  // Follow the mouse with the outline until the button comes up.
  TbxPoint last = MouseIn(window);
  InvertOutline(window, rect, int16_t(last.h - start.h), int16_t(last.v - start.v));
  while (TbxMouseButtonHeld()) {
    const TbxPoint p = MouseIn(window);
    if (p.h == last.h && p.v == last.v) continue;
    InvertOutline(window, rect, int16_t(last.h - start.h), int16_t(last.v - start.v));
    InvertOutline(window, rect, int16_t(p.h - start.h), int16_t(p.v - start.v));
    last = p;
  }
  TbxPoint up{};
  if (tbx::WaitingMouseUp(&up)) {
    TbxPoint local = up;
    const TbxPort saved = TbxPortGet();
    TbxPortSet(TbxWindowGetPort(window));
    TbxPointGlobalToLocal(&local);
    TbxPortSet(saved);
    InvertOutline(window, rect, int16_t(last.h - start.h), int16_t(last.v - start.v));
    last = local;
  } else {
    InvertOutline(window, rect, int16_t(last.h - start.h), int16_t(last.v - start.v));
    up = last;
    const TbxPort saved = TbxPortGet();
    TbxPortSet(TbxWindowGetPort(window));
    TbxPointLocalToGlobal(&up);
    TbxPortSet(saved);
  }
  // The drop: the window under the release point and its object there.
  TbxWindow under = 0;
  if (TbxWindowFind(up, &under) != kTbxInContent || !under) return true;
  TbxPoint where = up;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(under));
  TbxPointGlobalToLocal(&where);
  TbxPortSet(saved);
  VFormObject* target = FindFormDropTarget(under, where, record, actions);
  if (!target) return true;
  VDragDropProperties to;
  ReadObjectDragProperties(target->record(), &to);
  out->target = target->record();
  out->row = target->DropRowAt(where);
  out->action = to.GetActions() & actions;
  out->window = under;
  out->where = where;
  Recorded() = *out;
  return true;
}

VFrame* DropFrameLocatorQz::FindFrame(TbxWindow native, const VPoint& point) {
  saisierec* entry = saisierec::ForWindow(native);
  if (entry) {
    const TbxPoint at{int16_t(point.v), int16_t(point.h)};
    if (auto* frame = dynamic_cast<VFormFrame*>(entry->FindObjectAt(at, true)))
      if (frame->view()) return frame->view();
  }
  return VDropFrameLocator::FindFrame(native, point);
}

VFrame* DropFrameLocatorQz::FindDropTarget(VDragger* drag, TbxWindow native, const VPoint& point) {
  VFrame* frame = FindFrame(native, point);
  while (frame != nullptr) {
    if (frame->AcceptsDrop(drag)) return frame;
    frame = frame->GetParent();
  }
  return nullptr;
}
