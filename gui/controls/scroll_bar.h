// Scroll bars: a frame with a maximum, a value (0..maximum), a page size, an
// orientation and active and disabled states, drawn in the look's colours:
// an arrow box at each end (as long as the bar is wide), the track between
// them and the thumb in it, whose length is the page's share of the whole
// (at least 8 pixels) and whose place is the value's share of the maximum.
//
// Clicks ask the parent chain to scroll (-989 horizontally, -988
// vertically, by the pixels of the step): an arrow by a line (the scrolled
// view's line step, 20 unless the owner says otherwise), the track by a
// page (the page size less 10), repeating while the button is held (after
// 20 ticks, then every 3); the thumb follows the mouse until the button is
// up.  Every loop sleeps between polls of the input and ends when the input
// says the button is up.  The owner (the view scroller) sets the value back
// as it scrolls.
#pragma once

#include <cstdint>

#include "gui/controls/vcontrol.h"

// The parts of a bar, by what a click there does.
enum ScrollBarPart : int16_t {
  kScrollNone = 0,
  kScrollLineBack = 1,
  kScrollLineForward = 2,
  kScrollPageBack = 3,
  kScrollPageForward = 4,
  kScrollThumb = 5,
};

class VScrollBar : public VControl {
 public:
  // A bar along the bottom (horizontal) or the right of its parent.  The
  // variant is taken as callers give it; every look draws one kind of bar,
  // so nothing keeps it.
  VScrollBar(VView* parent, bool horizontal, int16_t variant);

  virtual void SetActive(bool active, int16_t redraw);
  void SetDisabled(bool disabled);
  void SetMaximum(int32_t maximum, int16_t redraw);
  void SetPageSize(int32_t page, int16_t redraw);
  // Clamped to 0..maximum.
  void SetValue(int32_t value, int16_t redraw);
  // Pixels per line and per page step (the owner's steps).
  void SetSteps(int32_t line, int32_t page) {
    lineStep_ = line;
    pageStep_ = page;
  }

  int32_t GetMaximum() const { return maximum_; }
  int32_t GetValue() const { return value_; }
  int32_t GetPageSize() const { return page_; }
  bool IsHorizontal() const { return horizontal_ != 0; }
  bool IsActive() const { return active_ != 0; }
  bool IsDisabled() const { return disabled_ != 0; }

  // The part under a point (frame coordinates).
  ScrollBarPart PartAt(const VPoint& point) const;
  // The thumb's place along the bar and its length, in pixels.
  void ThumbGeometry(int32_t* start, int32_t* length) const;

  void DrawContent(VPainter* painter) override;
  bool DoClick(VClic& click) override;

 private:
  int32_t Along(const VPoint& p) const { return horizontal_ ? p.h : p.v; }
  int32_t Length() const { return horizontal_ ? width_ : height_; }
  int32_t Breadth() const { return horizontal_ ? height_ : width_; }
  // Asks the owner to scroll by pixels along the bar.
  void ScrollBy(int32_t pixels);
  void RepeatWhileHeld(ScrollBarPart part);
  void TrackThumb(const VClic& click);
  // The cursor along the bar, in frame coordinates.
  int32_t MouseAlong();

  int32_t maximum_ = 0, value_ = 0, page_ = 0;
  int32_t lineStep_ = 20, pageStep_ = 0;
  uint8_t horizontal_;
  uint8_t active_ = 1;
  uint8_t disabled_ = 0;
};
