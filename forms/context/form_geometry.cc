// The geometric side of a form context: where its visible part lies in the
// window, form to window coordinates, the content extent, scrolling (always
// by invalidating and redrawing, never by copying pixels) and the full
// redraw through one offscreen bracket.
#include <algorithm>

#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "forms/lists/form_scroller.h"
#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/context/offscreen_drawing.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "forms/objects/object_lists.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/windows/window_table.h"

namespace {

int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

bool Empty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

TbxRect Meet(const TbxRect& a, const TbxRect& b) {
  return TbxRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
}

constexpr int32_t kFormSizeOptionByte = 75;

// More records than any page holds: a damaged chain that loops stops here.
constexpr int32_t kMaxWalk = 100000;

}  // namespace

void VFormContext::GetVisibleRect(TbxRect* out, bool, bool) {
  if (parent_) {
    // A context inside another draws in its subform object's place; the
    // subform contexts give that place themselves.
    *out = TbxRect{0, 0, 0, 0};
    return;
  }
  *out = TbxRect{originV_, originH_, Clamp16(originV_ + visibleHeight_),
                 Clamp16(originH_ + visibleWidth_)};
}

void VFormContext::ConvertRect(TbxRect* out, const TbxRect& r) {
  TbxRect visible;
  GetVisibleRect(&visible, false, false);
  const int32_t dh = visible.left - scrollH_, dv = visible.top - scrollV_;
  *out = TbxRect{Clamp16(r.top + dv), Clamp16(r.left + dh), Clamp16(r.bottom + dv),
                 Clamp16(r.right + dh)};
}

void VFormContext::GetScrollExtent(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  const int32_t pages = FormPageCount(form_);
  if (pages >= 1) {
    const int32_t was = currentPage_;
    for (int32_t page = pages; page >= 1; --page) {
      SetCurrentPage(page);
      *width = std::max<int32_t>(*width, ObjectListRight(pageList_));
      *height = std::max<int32_t>(*height, ObjectListBottom(pageList_));
    }
    SetCurrentPage(was);
  }
  if (!parent_) {
    *width -= VScrollBarWidth();
    *height -= HScrollBarHeight();
  }
}

void VFormContext::UpdateScrollExtent(bool force) {
  if (!force && layoutChanges_ == layoutChangesSeen_) return;
  int32_t w = 0, h = 0;
  GetScrollExtent(&w, &h);
  contentWidth_ = std::max(w, 0);
  contentHeight_ = std::max(h, 0);
  layoutChangesSeen_ = layoutChanges_;
}

uint8_t VFormContext::GetSizeOption() { return ObjGet8(form_, kFormSizeOptionByte); }

int32_t VFormContext::MaxScrollH() {
  TbxRect r;
  GetVisibleRect(&r, true, false);
  return std::max(0, contentWidth_ - (r.right - r.left));
}

int32_t VFormContext::MaxScrollV() {
  TbxRect r;
  GetVisibleRect(&r, false, true);
  return std::max(0, contentHeight_ - (r.bottom - r.top));
}

void VFormContext::SetScrollH(int32_t position, bool updateScroller, bool redrawFirst) {
  position = std::clamp(position, 0, MaxScrollH());
  if (position == scrollH_) return;
  VFormWindow* w = FindFormWindow(this);
  if (redrawFirst && w && WindowNeedsUpdate(w->GetHWND())) RedrawRoot();
  ScrollBy(position - scrollH_, 0, redrawFirst);
  if (updateScroller && scroller_) scroller_->UpdateValuesH();
}

void VFormContext::SetScrollV(int32_t position, bool updateScroller, bool redrawFirst) {
  position = std::clamp(position, 0, MaxScrollV());
  if (position == scrollV_) return;
  VFormWindow* w = FindFormWindow(this);
  if (redrawFirst && w && WindowNeedsUpdate(w->GetHWND())) RedrawRoot();
  ScrollBy(0, position - scrollV_, redrawFirst);
  if (updateScroller && scroller_) scroller_->UpdateValues();
}

void VFormContext::ScrollBy(int32_t dh, int32_t dv, bool redraw) {
  scrollH_ = std::max(0, scrollH_ + dh);
  scrollV_ = std::max(0, scrollV_ + dv);
  int32_t guard = 0;
  for (TbxHandle h = pageList_; h && ++guard < kMaxWalk; h = ObjectNext(h))
    if (VFormObject* object = FormObjectOfRecord(h)) object->UpdateBounds();
  TbxRect visible;
  GetVisibleRect(&visible, dh != 0, dv != 0);
  if (!Empty(visible)) InvalRect(visible);
  if (redraw) RedrawRoot();
}

void VFormContext::ScrollIntoView(const TbxRect& formRect) {
  TbxRect r, view;
  ConvertRect(&r, formRect);
  GetVisibleRect(&view, true, true);
  int32_t newH = scrollH_, newV = scrollV_;
  {
    const int32_t p = r.left, q = r.right, u = view.left, w = view.right;
    if (!(p >= u && q <= w)) {
      const int32_t m = (w - u > q - p) ? 10 : 0;
      const bool fits = w - u >= q - p;
      if (!(!fits && p >= u && p <= w)) {
        if (p < u) {
          newH = scrollH_ + p - u - m;
        } else if (q > w) {
          int32_t s = q - w + m;
          bool skip = false;
          if (p - s < u) {
            if (p < w) skip = true;
            else s = p - u + m;
          }
          if (!skip && s > 0) newH = scrollH_ + s;
        }
      }
    }
  }
  {
    const int32_t p = r.top, q = r.bottom, u = view.top, w = view.bottom;
    if (!(p >= u && q <= w)) {
      const bool taller = w - u <= q - p;
      if (!(taller && p <= u && q >= w)) {
        if (p < u && !(taller && p > u)) newV = scrollV_ + p - u - 10;
        else if (q > w) newV = scrollV_ + q - w + 10;
      }
    }
  }
  if (newH != scrollH_) SetScrollH(newH, true, false);
  if (newV != scrollV_) SetScrollV(newV, true, false);
}

// ---- drawing ----

TbxRegion VFormContext::CollectObjectRegion() {
  TbxRegion region;
  int32_t guard = 0;
  for (TbxHandle h = pageList_; h && ++guard < kMaxWalk; h = ObjectNext(h)) {
    VFormObject* object = FormObjectOfRecord(h);
    if (object && !object->IsHidden()) object->AddDisplayRectToRegion(&region);
  }
  return region;
}

void VFormContext::DrawBackground(const TbxRect& rect) {
  const TbxRegion saved = TbxPortGetClip();
  TbxPortSetClip(
      TbxRegionDiff(TbxRegionIntersect(saved, TbxRegion::FromRect(rect)), objectsRegion_));
  // The form's background in its look: the face colour of dialogs.
  const VLookHandler* look = GetCurrentColorTable();
  TbxRGBBackColor(Color48Of(look ? look->GetTableColor(kLookFace) : 0xFFFFFF));
  TbxRectErase(rect);
  TbxRGBBackColor(Color48Of(0xFFFFFF));
  TbxPortSetClip(saved);
}

void VFormContext::DrawObjects(const TbxRegion* update, bool flag, int32_t filter) {
  TbxRect bounds{-32768, -32768, 32767, 32767};
  const bool rectangular = !update || update->IsRect();
  if (update) bounds = update->Bounds();
  int32_t guard = 0;
  for (TbxHandle h = pageList_; h && ++guard < kMaxWalk; h = ObjectNext(h)) {
    VFormObject* object = FormObjectOfRecord(h);
    if (!object || object->IsHidden() || !object->MatchesFilter(filter)) continue;
    TbxRect r;
    object->GetWindowRect(&r);
    const bool meets = rectangular ? ObjectRectMeets(bounds, r, object->type())
                                   : !TbxRegionIntersect(*update, TbxRegion::FromRect(r)).Empty();
    if (meets) object->Draw(flag);
  }
}

void VFormContext::Draw(const TbxRegion* update) {
  const TbxPort port = TbxPortGet();
  const TbxRegion visible = TbxPortGetVis();
  const TbxRegion area = update ? TbxRegionIntersect(*update, visible) : visible;
  if (area.Empty()) return;
  ++drawCount_;
  const TbxRegion savedClip = TbxPortGetClip();
  objectsRegion_ = CollectObjectRegion();
  TbxRect view;
  GetVisibleRect(&view, true, true);
  const TbxRect drawn = Meet(view, area.Bounds());
  if (!Empty(drawn)) {
    BeginOffscreenDrawingInPort(port, drawn);
    DrawBackground(drawn);
    DrawObjects(&area, true, -1);
    EndOffscreenDrawing();
  }
  if (TbxPortExists(port)) {
    TbxPortSet(port);
    TbxPortSetClip(savedClip);
  }
}
