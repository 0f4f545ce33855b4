// Moving and stretching the objects of a form when one of its splitters
// moves, by each object's resizing flags.
#include <algorithm>

#include "gui/split/form_splitter_axis.h"
#include "gui/split/form_splitters.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

void MoveObjectForSplitter(const SplitAxis& ax, FormSplitObject* object, FormSplitContext* context,
                           FormSplitObject* splitter, const TbxRect& s, int16_t page, int16_t d,
                           bool strict, bool nearPass, bool farPass) {
  if (object == splitter) return;
  bool v = false;
  const bool isSplitter = GetFormObjectOrientation(object, &v);
  if (isSplitter && v == ax.vertical && !strict) return;
  const TbxRect before = object->GetDefinitionRect();
  TbxRect r = before;
  const uint8_t flags = isSplitter ? 0 : object->GetResizingFlags();
  const bool moves = flags & ax.MoveFlag(), grows = flags & ax.GrowFlag();
  const int16_t cLo = ax.CrossLo(s), cHi = ax.CrossHi(s);
  const int16_t oLo = ax.CrossLo(r), oHi = ax.CrossHi(r);
  auto splitterIn = [&](int16_t lo, int16_t hi, int16_t crossLo, int16_t crossHi, bool st) {
    return lo < hi && SplitterInRegion(page, context, ax.Band(lo, hi, crossLo, crossHi),
                                       ax.vertical, st, object);
  };
  const TbxRect left = ax.Band(-32000, ax.Lo(s), cLo, cHi);
  const TbxRect right = ax.Band(ax.Hi(s), 32000, cLo, cHi);
  const bool crossing = oLo >= cLo && oHi <= cHi && ax.Lo(r) < ax.Lo(s) && ax.Hi(r) > ax.Hi(s);
  if (RectInside(r, left)) {
    if (nearPass && (moves || grows) && !splitterIn(ax.Hi(r), ax.Lo(s), oLo, oHi, true)) {
      if (moves) {
        if (!splitterIn(ax.Lo(r), ax.Lo(s), oLo, oHi, true)) {
          ax.Lo(r) = int16_t(ax.Lo(r) + d);
          ax.Hi(r) = int16_t(ax.Hi(r) + d);
        }
      } else {
        ax.Hi(r) = int16_t(ax.Hi(r) + d);
      }
    }
  } else if (RectInside(r, right)) {
    const int16_t gLo = strict ? cLo : oLo, gHi = strict ? cHi : oHi;
    if (farPass && (strict || !moves) && !splitterIn(ax.Hi(s), ax.Lo(r), gLo, gHi, !strict)) {
      if (strict || !grows) {
        if (!splitterIn(ax.Hi(s), ax.Hi(r), gLo, gHi, !strict)) {
          ax.Lo(r) = int16_t(ax.Lo(r) + d);
          ax.Hi(r) = int16_t(ax.Hi(r) + d);
        }
      } else {
        ax.Lo(r) = int16_t(ax.Lo(r) + d);
      }
    }
  } else if (crossing) {
    if (nearPass && moves && !splitterIn(ax.Lo(r), ax.Lo(s), oLo, oHi, true))
      ax.Lo(r) = int16_t(ax.Lo(r) + d);
    if (farPass && (strict || !splitterIn(ax.Hi(s), ax.Hi(r), oLo, oHi, true)) &&
        (strict || (!moves && !grows)))
      ax.Hi(r) = int16_t(ax.Hi(r) + d);
  }
  if (r.top != before.top || r.left != before.left || r.bottom != before.bottom ||
      r.right != before.right)
    object->MoveTo(r, true);
}

template <typename Fn>
void ForObjectsOf(FormSplitContext* context, int16_t page, bool allPages, Fn fn) {
  const int16_t last = allPages ? context->PageCount() : page;
  for (int16_t p = 0; p <= last; ++p) {
    if (!allPages && p != 0 && p != page) continue;
    const int32_t count = context->PageObjectCount(p);
    for (int32_t i = 0; i < count; ++i)
      if (FormSplitObject* o = context->PageObject(p, i)) fn(o, allPages && p != 0 ? p : page);
    if (page == 0 && !allPages) break;
  }
}

}  // namespace

void MoveObjectForVerticalSplitter(FormSplitObject* object, FormSplitContext* context,
                                   FormSplitObject* splitter, const TbxRect& splitterRect,
                                   int16_t page, int16_t delta, bool strict, bool nearPass,
                                   bool farPass) {
  MoveObjectForSplitter(SplitAxis{true}, object, context, splitter, splitterRect, page, delta,
                        strict, nearPass, farPass);
}

void MoveObjectForHorizontalSplitter(FormSplitObject* object, FormSplitContext* context,
                                     FormSplitObject* splitter, const TbxRect& splitterRect,
                                     int16_t page, int16_t delta, bool strict, bool nearPass,
                                     bool farPass) {
  MoveObjectForSplitter(SplitAxis{false}, object, context, splitter, splitterRect, page, delta,
                        strict, nearPass, farPass);
}

void MoveObjectsForSplitter(FormSplitContext* context, FormSplitObject* splitter,
                            const TbxRect& splitterRect, bool vertical, bool strict, int16_t delta,
                            bool nearPass, bool farPass) {
  // A splitter shown on every page moves the objects of every page.
  const bool allPages = splitter && context->PageOf(splitter) == 0;
  ForObjectsOf(context, context->CurrentPage(), allPages, [&](FormSplitObject* o, int16_t p) {
    MoveObjectForSplitter(SplitAxis{vertical}, o, context, splitter, splitterRect, p, delta, strict,
                          nearPass, farPass);
  });
}

void MoveSplitterByDelta(FormSplitContext* context, int16_t delta, FormSplitObject* splitter,
                         bool vertical, bool strict) {
  if (delta == 0 || !splitter) return;
  const TbxRect s = splitter->GetDefinitionRect();
  const SplitAxis ax{vertical};
  MoveObjectsForSplitter(context, splitter, s, vertical, strict, delta, delta < 0, delta > 0);
  // The splitter and what sits on it move with it.
  ForObjectsOf(context, context->PageOf(splitter), false, [&](FormSplitObject* o, int16_t) {
    TbxRect r = o->GetDefinitionRect();
    if (!RectInside(r, s)) return;
    ax.Lo(r) = int16_t(ax.Lo(r) + delta);
    ax.Hi(r) = int16_t(ax.Hi(r) + delta);
    o->MoveTo(r, true);
  });
  MoveObjectsForSplitter(context, splitter, s, vertical, strict, delta, delta > 0, delta < 0);
  context->UpdateScrollExtent();
}

namespace {

// Both passes of the rule for a line: what lies beyond it moves first, then
// what lies before it or across it stretches.
void MoveObjectsForLine(FormSplitContext* context, const SplitAxis& ax, int16_t at, int16_t page,
                        int16_t delta, bool filtered, int32_t filter) {
  if (!context || delta == 0) return;
  const TbxRect line = ax.Band(at, at, -32000, 32000);
  for (const bool farFirst : {true, false})
    ForObjectsOf(context, page, false, [&](FormSplitObject* o, int16_t p) {
      if (filtered && !o->MatchesFilter(filter)) return;
      MoveObjectForSplitter(ax, o, context, nullptr, line, p, delta, false, !farFirst, farFirst);
    });
}

}  // namespace

void RedrawFormObjectsOnLine(FormSplitContext* context, int16_t y, int16_t page, int16_t delta,
                             int32_t filter) {
  MoveObjectsForLine(context, SplitAxis{false}, y, page, delta, true, filter);
}

void UpdateFormObjectsOnLine(FormSplitContext* context, int16_t x, int16_t page, int16_t delta) {
  MoveObjectsForLine(context, SplitAxis{true}, x, page, delta, false, 0);
}

namespace {

// The delta limited so that the splitter's leading side stays at or past
// min and its trailing side at or before max.
int16_t LimitDelta(const SplitAxis& ax, const TbxRect& s, int16_t delta, int16_t min, int16_t max) {
  int32_t d = delta;
  if (ax.Hi(s) + d > max) d = max - ax.Hi(s);
  if (ax.Lo(s) + d < min) d = min - ax.Lo(s);
  return int16_t(d);
}

}  // namespace

int16_t MoveSplitterPanes(FormSplitContext* context, FormSplitObject* splitter, bool strict,
                          int16_t delta) {
  if (!context || !splitter || delta == 0) return 0;
  const int16_t page = context->CurrentPage();
  bool vertical = false;
  if (!GetFormObjectOrientation(splitter, &vertical)) return 0;
  VPanesArray panes;
  const int16_t n = CollectPanes(context, page, &panes, splitter, false, vertical);
  if (n == 0 || (!vertical && context->IsListForm())) return 0;
  const TbxRect s = splitter->GetDefinitionRect();
  int16_t min = 0, max = 0;
  ComputeSplitterLimits(page, panes, n, strict, &min, &max, context, s);
  TbxRect visible{0, 0, 0, 0};
  context->GetVisibleRect(&visible);
  const SplitAxis ax{vertical};
  const int16_t d = LimitDelta(ax, s, delta, min, std::min(max, ax.Hi(visible)));
  MoveSplitterByDelta(context, d, splitter, vertical, strict);
  return d;
}

bool TrackFormSplitter(FormSplitContext* context, FormSplitObject* splitter, bool strict) {
  if (!context || !splitter) return false;
  if (context->IsListForm() && !context->ValidateCurrentRecord()) return false;
  bool vertical = false;
  GetFormObjectOrientation(splitter, &vertical);
  TbxTrackingModeSet(1);
  context->SetResizeCursor(vertical ? 352 : 500);
  context->BeginSplitterTracking();
  const SplitAxis ax{vertical};
  TbxPoint last{0, 0};
  bool first = true;
  TbxPoint mouse{0, 0};
  while (context->MouseDownAt(&mouse)) {
    if (first) {
      last = mouse;
      first = false;
    }
    const int16_t page = context->CurrentPage();
    VPanesArray panes;
    const int16_t n = CollectPanes(context, page, &panes, splitter, false, vertical);
    const TbxRect s = splitter->GetDefinitionRect();
    const bool empty = s.bottom <= s.top && s.right <= s.left;
    if (n != 0 && !empty && (vertical || !context->IsListForm())) {
      int16_t min = 0, max = 0;
      ComputeSplitterLimits(page, panes, n, strict, &min, &max, context, s);
      TbxRect visible{0, 0, 0, 0}, display = s;
      context->GetVisibleRect(&visible);
      context->GetDisplayRect(splitter, &display);
      // The visible area's sides replace the limits where they are closer;
      // the display rectangle measures the splitter on the screen.
      min = std::max(min, ax.Lo(visible));
      max = std::min(max, ax.Hi(visible));
      const int16_t moved = int16_t(vertical ? mouse.h - last.h : mouse.v - last.v);
      const int16_t d = LimitDelta(ax, s, moved, min, max);
      if (d != 0) {
        MoveSplitterByDelta(context, d, splitter, vertical, strict);
        context->RaiseSplitterClick(splitter, d);
        context->RedrawRoot();
      }
    }
    last = mouse;
    context->YieldIfDue();
  }
  context->EndSplitterTracking();
  TbxTrackingModeSet(0);
  return true;
}
