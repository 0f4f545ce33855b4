#include "gui/split/form_splitters.h"

#include <algorithm>

#include "gui/split/form_splitter_axis.h"

namespace {

bool RectsMeet(const TbxRect& a, const TbxRect& b) {
  return std::max(a.top, b.top) < std::min(a.bottom, b.bottom) &&
         std::max(a.left, b.left) < std::min(a.right, b.right);
}

bool Empty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

// Side identifiers by rectangle side, as TbxRect orders them.
int16_t& SideId(FormPane& p, bool crossSide, bool hiSide, bool vertical) {
  // Along a vertical splitter's axis the sides are left/right.
  const bool horizontalSide = vertical != crossSide;
  if (horizontalSide) return hiSide ? p.right : p.left;
  return hiSide ? p.bottom : p.top;
}

}  // namespace

bool VPanesArray::SplitPane(int16_t n, const TbxRect& splitterRect, bool vertical) {
  const SplitAxis ax{vertical};
  for (int32_t i = int32_t(panes_.size()) - 1; i >= 0; --i) {
    const FormPane pane = panes_[size_t(i)];
    if (!RectsMeet(pane.rect, splitterRect)) continue;
    TbxRect cut{std::max(pane.rect.top, splitterRect.top),
                std::max(pane.rect.left, splitterRect.left),
                std::min(pane.rect.bottom, splitterRect.bottom),
                std::min(pane.rect.right, splitterRect.right)};
    panes_.erase(panes_.begin() + i);
    FormPane pieces[4] = {pane, pane, pane, pane};
    // Beyond the splitter's ends (full width of the pane): cut by its end.
    ax.CrossHi(pieces[0].rect) = ax.CrossLo(cut);
    SideId(pieces[0], true, true, vertical) = int16_t(-n);
    ax.CrossLo(pieces[3].rect) = ax.CrossHi(cut);
    SideId(pieces[3], true, false, vertical) = int16_t(-n);
    // Before and after it, as long as the crossing: cut along it.
    for (FormPane* p : {&pieces[1], &pieces[2]}) {
      ax.CrossLo(p->rect) = ax.CrossLo(cut);
      ax.CrossHi(p->rect) = ax.CrossHi(cut);
    }
    ax.Hi(pieces[1].rect) = ax.Lo(cut);
    SideId(pieces[1], false, true, vertical) = n;
    ax.Lo(pieces[2].rect) = ax.Hi(cut);
    SideId(pieces[2], false, false, vertical) = n;
    int32_t at = i;
    for (const FormPane& p : pieces)
      if (!Empty(p.rect)) panes_.insert(panes_.begin() + at++, p);
  }
  return true;
}

void VPanesArray::GetLimits(int16_t id, int16_t* minOut, int16_t* maxOut) const {
  int16_t min = -32767, max = 32767;
  for (const FormPane& p : panes_) {
    if (p.top == id) max = std::min(max, p.rect.bottom);
    if (p.left == id) max = std::min(max, p.rect.right);
    if (p.bottom == id) min = std::max(min, p.rect.top);
    if (p.right == id) min = std::max(min, p.rect.left);
  }
  if (minOut) *minOut = min;
  if (maxOut) *maxOut = max;
}

bool GetFormObjectOrientation(FormSplitObject* object, bool* verticalOut) {
  bool vertical = false;
  const bool splitter = object && !object->IsSplitExcluded() && object->GetOrientation(&vertical);
  if (verticalOut) *verticalOut = vertical;
  return splitter;
}

namespace {

// The extent of the base pane along one axis: unlimited unless the form
// fits its content.
int16_t BaseExtent(bool fits, int16_t visible, int16_t minimum, int16_t bar, int16_t origin) {
  if (!fits) return 32000;
  int16_t extent = std::max(visible, minimum);
  if (bar + origin < 0) extent = int16_t(extent - (bar + origin));
  return extent;
}

FormPane BasePane(FormSplitContext* context, bool unlimited) {
  FormPane base{{-32000, -32000, 32000, 32000}, kEdgeTop, kEdgeLeft, kEdgeBottom, kEdgeRight};
  if (unlimited) return base;
  base.rect = TbxRect{
      0, 0,
      BaseExtent(context->FitsContentHeight(), context->VisibleHeight(), context->MinimumHeight(),
                 context->HorizontalBarHeight(), context->OriginV()),
      BaseExtent(context->FitsContentWidth(), context->VisibleWidth(), context->MinimumWidth(),
                 context->VerticalBarWidth(), context->OriginH())};
  return base;
}

}  // namespace

bool RectInside(const TbxRect& rect, const TbxRect& region) {
  return rect.top >= region.top && rect.left >= region.left && rect.bottom <= region.bottom &&
         rect.right <= region.right;
}

namespace {

// Calls fn for every object of a page and of page 0 (shown on every page).
template <typename Fn>
void ForPageObjects(FormSplitContext* context, int16_t page, Fn fn) {
  for (int16_t p : {int16_t(0), page}) {
    const int32_t count = context->PageObjectCount(p);
    for (int32_t i = 0; i < count; ++i)
      if (FormSplitObject* o = context->PageObject(p, i)) fn(o);
    if (page == 0) break;
  }
}

}  // namespace

int16_t CollectPanes(FormSplitContext* context, int16_t page, VPanesArray* panes,
                     FormSplitObject* splitter, bool unlimited, bool vertical) {
  panes->Clear();
  panes->Add(BasePane(context, unlimited));
  if (splitter) GetFormObjectOrientation(splitter, &vertical);
  const int16_t saved = context->CurrentPage();
  context->SwitchPage(page);
  int16_t k = 1, found = 0;
  ForPageObjects(context, page, [&](FormSplitObject* o) {
    bool v = false;
    if (!GetFormObjectOrientation(o, &v) || v != vertical) return;
    panes->SplitPane(k, o->GetDefinitionRect(), vertical);
    if (o == splitter) found = k;
    ++k;
  });
  context->SwitchPage(saved);
  return found;
}

bool SplitterInRegion(int16_t page, FormSplitContext* context, const TbxRect& region, bool vertical,
                      bool strict, FormSplitObject* except) {
  const SplitAxis ax{vertical};
  bool found = false;
  ForPageObjects(context, page, [&](FormSplitObject* o) {
    bool v = false;
    if (found || o == except || !GetFormObjectOrientation(o, &v) || v != vertical) return;
    const TbxRect s = o->GetDefinitionRect();
    const bool within = ax.Lo(s) >= ax.Lo(region) && ax.Hi(s) <= ax.Hi(region);
    const bool overlaps = ax.CrossLo(s) < ax.CrossHi(region) && ax.CrossHi(s) > ax.CrossLo(region);
    const bool inside =
        strict ? ax.CrossLo(s) > ax.CrossLo(region) && ax.CrossHi(s) < ax.CrossHi(region)
               : ax.CrossLo(s) >= ax.CrossLo(region) && ax.CrossHi(s) <= ax.CrossHi(region);
    if (within && overlaps && !inside) found = true;
  });
  return found;
}

void ObjectLimits(int16_t page, FormSplitContext* context, bool vertical,
                  const TbxRect& splitterRect, bool strict, int16_t* min, int16_t* max,
                  FormSplitObject* except) {
  const SplitAxis ax{vertical};
  const int16_t lo = ax.Lo(splitterRect), hi = ax.Hi(splitterRect);
  const int16_t cLo = ax.CrossLo(splitterRect), cHi = ax.CrossHi(splitterRect);
  const TbxRect a = ax.Band(*min, lo, cLo, cHi), b = ax.Band(-32000, lo, cLo, cHi);
  const TbxRect a2 = ax.Band(hi, *max, cLo, cHi), b2 = ax.Band(hi, 32000, cLo, cHi);
  int32_t newMin = *min, newMax = *max;
  ForPageObjects(context, page, [&](FormSplitObject* o) {
    if (o == except || o->IsSplitExcluded()) return;
    const TbxRect r = o->GetDefinitionRect();
    const bool splitter = GetFormObjectOrientation(o, nullptr);
    const uint8_t flags = splitter ? 0 : o->GetResizingFlags();
    const bool moves = flags & ax.MoveFlag(), grows = flags & ax.GrowFlag();
    const int32_t extra = vertical ? o->GetExtraWidth() : o->GetExtraHeight();
    const int32_t margin = vertical ? o->GetContentMarginH() : o->GetContentMarginV();
    if (RectInside(r, a)) {
      if (moves) newMin = std::max<int32_t>(newMin, lo + *min - ax.Lo(r));
      else
        newMin = std::max<int32_t>(newMin,
                                   extra + (grows ? margin + lo + ax.Lo(r) - ax.Hi(r) : ax.Hi(r)));
    } else if (RectInside(r, b) && !moves && !grows) {
      newMin = std::max<int32_t>(newMin, extra + ax.Hi(r));
    }
    if (RectInside(r, a2)) {
      if (moves && !strict) newMax = std::min<int32_t>(newMax, ax.Lo(r));
      else
        newMax = std::min<int32_t>(
            newMax,
            hi + (grows && !strict ? ax.Hi(r) - ax.Lo(r) - margin : *max - ax.Hi(r)) - extra);
    } else if (RectInside(r, b2) && moves && !strict) {
      newMax = std::min<int32_t>(newMax, ax.Lo(r));
    }
  });
  *min = int16_t(std::clamp<int32_t>(newMin, -32767, 32767));
  *max = int16_t(std::clamp<int32_t>(newMax, -32767, 32767));
}

void ComputeSplitterLimits(int16_t page, const VPanesArray& panes, int16_t n, bool strict,
                           int16_t* minOut, int16_t* maxOut, FormSplitContext* context,
                           const TbxRect& splitterRect) {
  int16_t min = -32767, max = 32767;
  panes.GetLimits(n, &min, &max);
  // The splitter whose rectangle this is, to except it from the objects.
  FormSplitObject* self = nullptr;
  bool vertical = splitterRect.bottom - splitterRect.top > splitterRect.right - splitterRect.left;
  ForPageObjects(context, page, [&](FormSplitObject* o) {
    const TbxRect r = o->GetDefinitionRect();
    if (!self && r.top == splitterRect.top && r.left == splitterRect.left &&
        r.bottom == splitterRect.bottom && r.right == splitterRect.right &&
        GetFormObjectOrientation(o, &vertical))
      self = o;
  });
  const SplitAxis ax{vertical};
  if (strict && maxOut) {
    // The near side of the closest splitter beyond this one that overlaps it.
    int16_t closest = 32767;
    ForPageObjects(context, page, [&](FormSplitObject* o) {
      bool v = false;
      if (o == self || !GetFormObjectOrientation(o, &v) || v != vertical) return;
      const TbxRect r = o->GetDefinitionRect();
      if (ax.Lo(r) >= ax.Hi(splitterRect) && ax.CrossLo(r) < ax.CrossHi(splitterRect) &&
          ax.CrossHi(r) > ax.CrossLo(splitterRect))
        closest = std::min(closest, ax.Lo(r));
    });
    max = closest;
  }
  ObjectLimits(page, context, vertical, splitterRect, strict, &min, &max, self);
  if (minOut) *minOut = min;
  if (maxOut) *maxOut = max;
}
