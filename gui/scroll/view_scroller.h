// View scrollers: a view that owns one scrolled view and up to two scroll
// bars (the horizontal one along the bottom, the vertical one at the right,
// each as wide as the system's vertical scroll bar) and keeps them in step.
// Scroll requests that come up the parent chain (-989 horizontally, -988
// vertically, -987 both packed: horizontal in the high 16 bits, vertical in
// the low, signed) scroll the view and move the bars; -983 lays the bars out
// again from the view's extent; -972 and -971 open and close a sequence of
// scrolls (a wheel notch's), through which the scroller keeps one painter:
// the window has one drawing open at a time, and each scroll of the
// sequence draws through it instead of opening and closing its own.
#pragma once

#include <cstdint>

#include "gui/controls/scroll_bar.h"
#include "gui/scroll/scrolled_view.h"

// How ScrollBy draws: 2 scrolls and draws at once, anything else moves the
// positions and marks the view for redrawing.  Drawing at once takes one of
// two ways, by the scroller's region-drawing byte: without it the scroller
// draws itself whole at the new positions; with it the pixels on screen
// move (ScrollWithPainter) and only what they uncover and the children still
// marked for redrawing (the bars that moved) are drawn.  Either way the
// drawing is buffered and only what was drawn is flushed; without a painter
// the scroll is drawn as mode 1 draws it.
constexpr int16_t kScrollDrawNow = 2;

class VViewScroller : public VView {
 public:
  // The size-box variant is taken as callers give it (all give 0); the grow
  // corner is drawn one way, so nothing keeps it.
  VViewScroller(VView* parent, const VShape* rect, bool vertical, bool horizontal,
                int16_t sizeBoxVariant);
  // Releases the painter of an open sequence, as Close does.
  ~VViewScroller() override;

  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;
  void SetSize(int32_t width, int32_t height, int16_t redraw) override;
  // Releases the painter of an open sequence first.
  void Close() override;
  // Clamps by the view, moves the bars, then draws by the mode.
  virtual void ScrollBy(int32_t dx, int32_t dy, int16_t mode);
  // Moves the positions by (dx, dy) without drawing: the scrolled view's
  // here; subclasses move what scrolls with it.
  virtual void ScrollBy(int32_t dx, int32_t dy);
  // The previous view is closed and deleted; the new one joins the scroller.
  void SetScrolledView(VScrolledView* view, bool relayout);
  // The bars' places and sizes, the view's area, the bars' ranges; redraw is
  // the invalidation mode of subclasses' layouts (the scroller's own draws
  // at the next update).
  virtual void Layout(int16_t redraw = 0);
  // 0 when made; the views that scroll cells set 1.
  void SetRegionDrawing(bool on) { regionDrawing_ = on ? 1 : 0; }
  bool GetRegionDrawing() const { return regionDrawing_ != 0; }

  VScrolledView* GetScrolledView() const { return view_; }
  VScrollBar* GetHorizontalBar() const { return hBar_; }
  VScrollBar* GetVerticalBar() const { return vBar_; }

  // Moves the positions and the pixels and draws what they uncover, the
  // painter's origin at the scroller.
  virtual void ScrollWithPainter(VPainter* painter, int32_t dx, int32_t dy);

 protected:
  VScrolledView* view_ = nullptr;
  VScrollBar* hBar_ = nullptr;
  VScrollBar* vBar_ = nullptr;
  uint8_t wantsH_, wantsV_;
  uint8_t growCorner_ = 0;
  uint8_t regionDrawing_ = 0;

 private:
  void DrawScrollWhole(VPainter* painter, int32_t dx, int32_t dy);
  void DrawScrollByRegion(VPainter* painter, int32_t dx, int32_t dy);
  void BeginSequence();
  void EndSequence();
  void EndOpenSequence();

  int32_t sequenceDepth_ = 0;
  // The painter kept from the sequence's -972 to its -971; null outside a
  // sequence or when no painter could be had then.
  VPainter* drawingPainter_ = nullptr;
};
