// Scrolled views: a view whose children sit at content positions and are
// shown less the scroll position, over a content of a horizontal and a
// vertical extent.  With a fit flag the extent in that direction follows
// the view's size.  Steps: a line is 20 pixels, a page the view's size less
// 10; subclasses may answer otherwise.
#pragma once

#include <cstdint>

#include "gui/frames/vview.h"

class VScrolledView : public VView {
 public:
  explicit VScrolledView(VView* parent, const VShape* rect = nullptr);

  bool HasScrollOffset() const override { return true; }
  VPoint GetScrollOffset() const override { return VPoint{hPosition_, vPosition_}; }

  // An amount limited to the scrollable range, through the scroll-amount
  // hooks; 0 when nothing can scroll.
  virtual int32_t ClampHorizontalDelta(int32_t amount);
  virtual int32_t ClampVerticalDelta(int32_t amount);
  virtual int32_t AdjustHorizontalScroll(int32_t amount) { return amount; }
  virtual int32_t AdjustVerticalScroll(int32_t amount) { return amount; }
  // The position (clamped and kept), the largest position and the page.
  virtual void GetHorizontalScrollInfo(int32_t* position, int32_t* largest, int32_t* page);
  virtual void GetVerticalScrollInfo(int32_t* position, int32_t* largest, int32_t* page);
  virtual int32_t GetHorizontalLineStep(bool) const { return 20; }
  virtual int32_t GetVerticalLineStep(bool) const { return 20; }
  virtual int32_t GetHorizontalPageStep(bool) const { return GetWidth() - 10; }
  virtual int32_t GetVerticalPageStep(bool) const { return GetHeight() - 10; }
  // Adds to both positions without drawing; the children's window positions
  // follow.
  virtual void MoveBy(int32_t dx, int32_t dy);
  // Adds to both positions, moves the pixels on screen with the content and
  // draws only what they uncover: with the painter given (its origin at the
  // view, buffering) into it, the uncovered part flushed and the buffering
  // kept; without one through a painter of its own.  The view's
  // redraw-after-scroll mark is cleared.
  virtual void ScrollAndDraw(VPainter* painter, int32_t dx, int32_t dy);
  // Store the extent; -983 to the parent when it changed.
  virtual void SetHorizontalExtent(int32_t extent, int16_t redraw);
  virtual void SetVerticalExtent(int32_t extent, int16_t redraw);
  // Clamped to 0..extent.
  virtual void SetHorizontalPosition(int32_t position, int16_t redraw);
  virtual void SetVerticalPosition(int32_t position, int16_t redraw);
  void SetFit(bool width, bool height) {
    fitWidth_ = width;
    fitHeight_ = height;
  }

  bool FitsWidth() const { return fitWidth_; }
  bool FitsHeight() const { return fitHeight_; }
  // A scrolled view of the same extents, positions and fit flags (no
  // children).
  VFrame* Clone(VView* parent, VPainter* painter) override;
  void CopyFrom(const VFrame& source, VPainter* painter) override;

  int32_t GetHorizontalExtent() const { return hExtent_; }
  int32_t GetVerticalExtent() const { return vExtent_; }

  // Children at their content positions less the scroll position; clicks,
  // hit tests and the wheel moved into content coordinates.
  void Draw(VPainter* painter) override;
  bool DispatchClick(VClic& click) override;
  void DispatchWheel(VClic& click) override;
  VFrame* HitTest(const VClic& click, bool wantClickable) override;

 private:
  int32_t hPosition_ = 0, vPosition_ = 0;
  int32_t hExtent_ = 0, vExtent_ = 0;
  bool fitWidth_ = false, fitHeight_ = false;
};
