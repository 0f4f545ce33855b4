#include "chart/module/document/ct_selection_feedback.h"

#include <algorithm>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/editor/ct_handles.h"
#include "chart/module/editor/ct_rulers.h"
#include "platform/tbx_draw.h"

namespace {

constexpr int16_t kNearbyPixels = 15;
constexpr int16_t kXorMode = 10;

bool Meets(const TbxRect& a, const TbxRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TbxRect Grown(TbxRect r, int16_t by) {
  r.top = int16_t(r.top - by), r.left = int16_t(r.left - by);
  r.bottom = int16_t(r.bottom + by), r.right = int16_t(r.right + by);
  return r;
}

TbxHandle SelectionMembers(const CtArea* area) {
  return area->selectionGroup ? CtObjectHandleField(area->selectionGroup, kCtGroupMembers)
                              : TbxHandle{};
}

bool NearContent(CtArea* area, TbxHandle object) {
  // A handle mark reaches beyond the object's frame; an empty frame (a
  // point line) still has handles at its point.
  TbxRect frame = CtObjectFrame(area, object);
  if (frame.bottom <= frame.top) frame.bottom = int16_t(frame.top + 1);
  if (frame.right <= frame.left) frame.right = int16_t(frame.left + 1);
  return Meets(frame, Grown(area->contentRect, kNearbyPixels));
}

}  // namespace

void CtDrawObjectHandles(CtArea* area, TbxHandle object) {
  if (!area->active || !object || !NearContent(area, object)) return;
  CtDrawObjectHandlesByKind(area, area->editor.handleMode, object);
}

void CtToggleObjectHandles(CtArea* area, TbxHandle object) {
  TbxPenState saved{};
  TbxPenStateGet(&saved);
  TbxPenMode(kXorMode);
  TbxPenPat(*TbxQDPattern(TbxQDPatternKind::kBlack));
  CtDrawObjectHandles(area, object);
  TbxPenStateSet(saved);
}

void CtSetObjectHandleStyle(CtArea* area, int16_t style, TbxHandle object) {
  if (area->editor.handleMode == style) return;
  CtToggleObjectHandles(area, object);
  area->editor.handleMode = style;
  CtToggleObjectHandles(area, object);
}

void CtDrawSelectionHandles(CtArea* area) {
  const TbxHandle members = SelectionMembers(area);
  if (CtListCount(members) != 1) return;
  CtDrawObjectHandles(area, CtListAt(members, 0));
}

void CtDrawSelectionInRect(CtArea* area, const TbxRect& update) {
  const TbxHandle members = SelectionMembers(area);
  if (!area->active || CtListCount(members) == 0) return;
  CtDrawListHandles(area, update, area->editor.handleMode, members);
}

void CtDrawRulersInRect(CtArea* area, const TbxRect& update) {
  const CtViewLayout& l = area->layout;
  if (l.vRulerShown && Meets(update, l.vRulerRect)) {
    TbxRectErase(l.cornerBox);
    CtDrawVRuler(area, l.vRulerRect);
    CtDrawVRulerMark(area, true, false);
  }
  if (l.hRulerShown && Meets(update, l.hRulerRect)) {
    TbxRectErase(l.cornerBox);
    CtDrawHRuler(area, l.hRulerRect);
    CtDrawHRulerMark(area, true, false);
  }
}

void CtDrawRulers(CtArea* area) {
  const CtViewLayout& l = area->layout;
  TbxRect all = l.cornerBox;
  for (const TbxRect& r : {l.hRulerRect, l.vRulerRect}) {
    all.top = std::min(all.top, r.top), all.left = std::min(all.left, r.left);
    all.bottom = std::max(all.bottom, r.bottom), all.right = std::max(all.right, r.right);
  }
  CtDrawRulersInRect(area, all);
}
