// The two header gestures of a grid: dragging a column's right border
// resizes it (VGridColumnSizer), dragging its header moves it
// (VGridColumnDragger, which shows the header's image over the header row,
// blended half and half, and a 2-pixel marker where the column would land).
// The view's mouse handling runs them: it converts the click into the
// pane's coordinates, starts the tracker and gives it each move.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/frames/vframe.h"

class VGridView;
class VOffscreenPainter;
class VPainter;

// The column whose right border a click at x (content coordinates) grabs:
// within 3 pixels right of a column's left edge the border on its left
// (the nearest visible column before it, resizable when resizableOnly),
// within 3 pixels left of its right edge its own; 0 for none.
int32_t FindResizedColumn(const VGridView& view, int32_t x, bool resizableOnly);

class VGridColumnSizer {
 public:
  // x: the click, in pane coordinates.
  VGridColumnSizer(VGridView* view, int32_t column, int32_t x);
  // The pane's horizontal scroll and width and the content's width.
  void Start(int32_t scroll, int32_t paneWidth, int32_t contentWidth);
  // The pointer moved by dx: the column takes its new width (kept within
  // its limits); true when the width changed.
  bool Track(int32_t dx);
  int16_t width() const { return width_; }
  // The pane must stay scrolled to the content's right end.
  bool keeps_right_edge() const { return keepRightEdge_; }

 private:
  VGridView* view_;
  int32_t column_;
  int32_t pointerX_;
  int32_t minimumX_ = 0, maximumX_ = 0;
  int16_t width_;
  int16_t minimumWidth_;
  int16_t maximumWidth_;
  bool keepRightEdge_ = false;
};

class VGridColumnDragger {
 public:
  // x: the click, in pane coordinates; fixed: the grid's fixed columns.
  VGridColumnDragger(VGridView* view, int32_t column, int32_t fixedColumns, int32_t x);
  ~VGridColumnDragger();
  VGridColumnDragger(const VGridColumnDragger&) = delete;
  VGridColumnDragger& operator=(const VGridColumnDragger&) = delete;

  // Makes the two header images (the column's, and the visible header row
  // as it is now).
  void Start(int32_t scroll, int32_t paneWidth, int32_t contentWidth);
  // The pointer moved by dx.
  void Track(int32_t dx);
  bool moved() const { return moved_; }
  // Where the column would be inserted (1 .. count + 1); 0 outside the
  // header row.
  int32_t GetDropPosition() const;
  // The column's new position once taken out, 0 for no move (its own
  // place, beside it, or among the fixed columns).
  int32_t GetNewPosition() const;
  // Draws the header row with the marker and the dragged image into target
  // at (left, top), the header row's place.
  void DrawFeedback(VPainter& target, int32_t left, int32_t top) const;
  const VRect& image_rect() const { return imageRect_; }

 private:
  void MakeImages();

  VGridView* view_;
  int32_t column_;
  int32_t fixedColumns_;
  int32_t startX_;
  int32_t pointerX_;
  int32_t scroll_ = 0;
  int32_t minimumX_ = 0, maximumX_ = 0;
  bool moved_ = false;
  VRect imageRect_;
  std::unique_ptr<VOffscreenPainter> headerImage_;
  std::unique_ptr<VOffscreenPainter> rowImage_;
};
