#include "gui/split/form_extent.h"

#include <algorithm>
#include <cstdlib>

#include "gui/split/form_splitter_axis.h"
#include "language/tokens/name_tables.h"
#include "platform/tbx_geometry.h"

namespace {

int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); }

int16_t SizeFromSetting(int16_t setting, int32_t extent) {
  return setting >= 1 ? setting : Clamp16(extent - setting);
}

int16_t Limit(int16_t v, int16_t min, int16_t max) {
  if (v < min) v = min;
  if (v > max) v = max;
  return v;
}

}  // namespace

void ComputeFormSize(const FormSizeSettings& st, const FormSizeObject* objects, int32_t count,
                     int16_t* widthOut, int16_t* heightOut) {
  int16_t width = 5, height = 5;
  if (st.isFormRecord) {
    int32_t right = 0, bottom = 0;
    for (int32_t i = 0; i < count; ++i) {
      right = std::max<int32_t>(right, objects[i].rect.right);
      bottom = std::max<int32_t>(bottom, objects[i].rect.bottom);
    }
    if (st.referenceName[0] != 0) {
      const FormSizeObject* ref = nullptr;
      for (int32_t i = 0; i < count && !ref; ++i)
        if (objects[i].name && CompareVariableNames(objects[i].name, st.referenceName) == 0)
          ref = &objects[i];
      if (ref) {
        width = Clamp16(std::abs(st.widthSetting) + ref->rect.right);
        height = Clamp16(std::abs(st.heightSetting) + ref->rect.bottom);
      } else {
        width = Clamp16(right + 5);
        height = Clamp16(bottom + 5);
      }
    } else {
      width = SizeFromSetting(st.widthSetting, right);
      height = SizeFromSetting(st.heightSetting, bottom);
    }
    if (st.sizeOption && !st.fixedWidth) width = Limit(width, st.minWidth, st.maxWidth);
    if (st.sizeOption && !st.fixedHeight) height = Limit(height, st.minHeight, st.maxHeight);
  }
  if (widthOut) *widthOut = width;
  if (heightOut) *heightOut = height;
}

namespace {

// One axis of the extent: the right edge for the width (vertical
// splitters), the bottom edge for the height (horizontal ones).
struct EdgeAxis {
  bool vertical;
  int16_t Edge() const { return vertical ? kEdgeRight : kEdgeBottom; }
  int16_t Visible(FormSplitContext* c) const {
    return vertical ? c->VisibleWidth() : c->VisibleHeight();
  }
  int16_t Content(FormSplitContext* c) const {
    return vertical ? c->ContentWidth() : c->ContentHeight();
  }
  int16_t Bar(FormSplitContext* c) const {
    return vertical ? c->VerticalBarWidth() : c->HorizontalBarHeight();
  }
};

int16_t EdgeMinimum(const EdgeAxis& ea, FormSplitContext* context, int16_t page, int16_t margin) {
  VPanesArray panes;
  CollectPanes(context, page, &panes, nullptr, true, ea.vertical);
  const int16_t at = Clamp16(std::max<int32_t>(
      ea.Visible(context), int32_t(ea.Content(context)) + ea.Bar(context) - margin));
  const SplitAxis ax{ea.vertical};
  const TbxRect edge = ax.Band(at, int16_t(at + 1), -32000, 32000);
  int16_t min = -32767, max = 32767;
  panes.GetLimits(ea.Edge(), &min, &max);
  ObjectLimits(page, context, ea.vertical, edge, true, &min, &max);
  return min;
}

// Finds the reference object of the settings on a page (the context's page
// switched for the search).
FormSplitObject* FindReference(FormSplitContext* context, int16_t page, const unsigned char* name) {
  const int16_t saved = context->CurrentPage();
  context->SwitchPage(page);
  FormSplitObject* found = nullptr;
  unsigned char cut[32];
  std::copy(name, name + 32, cut);
  FormObjectRefBase* designation = context->MakeDesignation(nullptr, cut);
  if (designation) {
    for (int16_t p : {int16_t(0), page}) {
      const int32_t count = context->PageObjectCount(p);
      for (int32_t i = 0; i < count && !found; ++i) {
        FormSplitObject* o = context->PageObject(p, i);
        if (o && o->MatchesDesignation(designation)) found = o;
      }
      if (page == 0) break;
    }
    context->ReleaseDesignation(designation);
  }
  context->SwitchPage(saved);
  return found;
}

int16_t PageExtent(const EdgeAxis& ea, int16_t page, FormSplitContext* context) {
  FormSizeSettings st;
  context->GetSizeSettings(&st);
  const int16_t setting = ea.vertical ? st.widthSetting : st.heightSetting;
  const bool fixed = ea.vertical ? st.fixedWidth : st.fixedHeight;
  const int16_t minimum = ea.vertical ? st.minWidth : st.minHeight;
  const int16_t maximum = ea.vertical ? st.maxWidth : st.maxHeight;
  int32_t extent = 0;
  if (st.referenceName[0] != 0) {
    if (FormSplitObject* ref = FindReference(context, page, st.referenceName)) {
      const int16_t m = int16_t(std::abs(setting));
      const int16_t at = EdgeMinimum(ea, context, page, m);
      VPanesArray panes;
      CollectPanes(context, page, &panes, nullptr, true, ea.vertical);
      TbxRect adjusted{0, 0, 0, 0};
      const bool changed = AdjustObjectForEdge(ref, panes, &adjusted, ea.Edge(),
                                               Clamp16(m + at - ea.Content(context)));
      const TbxRect r = changed ? adjusted : ref->GetDefinitionRect();
      extent = m + (ea.vertical ? r.right : r.bottom);
    } else {
      extent = EdgeMinimum(ea, context, page, 5) + 5;
    }
  } else if (st.sizedToContent && !fixed) {
    const int16_t margin = ea.vertical ? st.contentMarginH : st.contentMarginV;
    extent = EdgeMinimum(ea, context, page, 0) - (margin < 0 ? margin : 0);
    extent = std::max<int32_t>(extent, minimum);
  } else if (setting >= 1) {
    extent = setting;
  } else {
    extent = EdgeMinimum(ea, context, page, int16_t(-setting)) - setting;
  }
  // A maximum of 0 (a record that sets none) does not limit.
  if (!fixed) {
    if (maximum > 0) extent = std::min<int32_t>(extent, maximum);
    extent = std::max<int32_t>(extent, minimum);
  }
  return Clamp16(extent - ea.Bar(context));
}

int16_t MaxPaneExtent(const EdgeAxis& ea, FormSplitContext* context) {
  if (!context || !context->HasFormRecord()) return 0;
  int16_t widest = 0;
  for (int16_t page = context->PageCount(); page >= 1; --page)
    widest = std::max(widest, PageExtent(ea, page, context));
  return widest;
}

}  // namespace

int16_t RightEdgeMinimum(FormSplitContext* context, int16_t page, int16_t margin) {
  return EdgeMinimum(EdgeAxis{true}, context, page, margin);
}
int16_t BottomEdgeMinimum(FormSplitContext* context, int16_t page, int16_t margin) {
  return EdgeMinimum(EdgeAxis{false}, context, page, margin);
}
int16_t PageExtentH(int16_t page, FormSplitContext* context) {
  return PageExtent(EdgeAxis{true}, page, context);
}
int16_t PageExtentV(int16_t page, FormSplitContext* context) {
  return PageExtent(EdgeAxis{false}, page, context);
}
int16_t MaxPaneExtentH(FormSplitContext* context) { return MaxPaneExtent(EdgeAxis{true}, context); }
int16_t MaxPaneExtentV(FormSplitContext* context) {
  return MaxPaneExtent(EdgeAxis{false}, context);
}

namespace {

enum PaneSide { kSideTop, kSideLeft, kSideBottom, kSideRight };

// Which sides of an object follow the pane side bounded by the moving edge.
uint8_t SidesFollowing(PaneSide side, uint8_t flags) {
  const bool moveV = flags & kResizeMoveV, growV = flags & kResizeGrowV;
  const bool moveH = flags & kResizeMoveH, growH = flags & kResizeGrowH;
  switch (side) {
    case kSideTop: return uint8_t((moveV ? 0 : kMovedTop) | (moveV || growV ? 0 : kMovedBottom));
    case kSideBottom: return uint8_t((moveV ? kMovedTop : 0) | (moveV || growV ? kMovedBottom : 0));
    case kSideLeft: return uint8_t((moveH ? 0 : kMovedLeft) | (moveH || growH ? 0 : kMovedRight));
    case kSideRight: return uint8_t((moveH ? kMovedLeft : 0) | (moveH || growH ? kMovedRight : 0));
  }
  return 0;
}

// The sides the object may move given which of its corner pixels lie in
// the pane: all four, or only the side whose two corners are inside.
uint8_t SidesByCorners(const TbxRect& rect, const TbxRect& pane) {
  TbxRect n{std::min(rect.top, rect.bottom), std::min(rect.left, rect.right),
            std::max(rect.top, rect.bottom), std::max(rect.left, rect.right)};
  if (n.bottom == n.top) n.bottom = int16_t(n.top + 1);
  if (n.right == n.left) n.right = int16_t(n.left + 1);
  const bool tl = TbxPointInRect(TbxPoint{n.top, n.left}, &pane);
  const bool tr = TbxPointInRect(TbxPoint{n.top, int16_t(n.right - 1)}, &pane);
  const bool br = TbxPointInRect(TbxPoint{int16_t(n.bottom - 1), int16_t(n.right - 1)}, &pane);
  const bool bl = TbxPointInRect(TbxPoint{int16_t(n.bottom - 1), n.left}, &pane);
  const int inside = tl + tr + br + bl;
  if (inside == 4) return kMovedTop | kMovedLeft | kMovedBottom | kMovedRight;
  if (inside != 2) return 0;
  if (tl && tr) return kMovedTop;
  if (bl && br) return kMovedBottom;
  if (tl && bl) return kMovedLeft;
  if (tr && br) return kMovedRight;
  return 0;
}

void MoveSides(TbxRect* r, uint8_t sides, int16_t delta, bool horizontal) {
  if (horizontal) {
    if (sides & kMovedLeft) r->left = int16_t(r->left + delta);
    if (sides & kMovedRight) r->right = int16_t(r->right + delta);
  } else {
    if (sides & kMovedTop) r->top = int16_t(r->top + delta);
    if (sides & kMovedBottom) r->bottom = int16_t(r->bottom + delta);
  }
}

}  // namespace

bool AdjustObjectForEdge(FormSplitObject* object, const VPanesArray& panes, TbxRect* rectOut,
                         int16_t edgeId, int16_t delta) {
  const TbxRect original = object->GetDefinitionRect();
  TbxRect r = original;
  uint8_t* moved = object->MovedSides();
  if (moved) *moved = 0;
  uint8_t done = 0;
  const uint8_t flags = GetFormObjectOrientation(object, nullptr) ? 0 : object->GetResizingFlags();
  for (int32_t i = panes.Count() - 1; i >= 0; --i) {
    const FormPane& p = panes.At(i);
    const int16_t ids[4] = {p.top, p.left, p.bottom, p.right};
    for (int side = kSideTop; side <= kSideRight; ++side) {
      if (ids[side] != edgeId) continue;
      const uint8_t sides =
          uint8_t(SidesFollowing(PaneSide(side), flags) & SidesByCorners(original, p.rect) & ~done);
      MoveSides(&r, sides, delta, side == kSideLeft || side == kSideRight);
      done |= sides;
    }
  }
  if (moved) *moved = done;
  if (rectOut) *rectOut = r;
  const bool changed = r.top != original.top || r.left != original.left ||
                       r.bottom != original.bottom || r.right != original.right;
  return changed && r.right >= r.left && r.bottom >= r.top;
}
