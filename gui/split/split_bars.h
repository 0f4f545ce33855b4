// Split bars: the small frames with which the user divides a scrolled view
// into panes and moves the dividers, and the drag that moves a divider.
//
// - VSplitArea: the 5-pixel split box at the start of a view splitter's
//   scroll bar; a click on it asks the parent to drag a new divider out
//   (-978, the click as data).
// - VSplitBar: the 5-pixel divider between the two halves of a split view
//   splitter; a click asks for its drag (-977), a double click for its
//   removal (-975).
// - VMultiSplitBar: one frame over a whole pane splitter holding its row and
//   column dividers as sorted position lists (with a lock, a fixed flag, per
//   divider); it draws them, hit-tests them, answers the resize cursor over
//   them and runs their drags, reporting -976 (position and displacement
//   packed) or -975 (a double click) to the pane splitter.
// - VSplitDragger: the drag of one divider, its feedback a grey rectangle
//   filled in not-XOR mode (two fills leave no trace), clamped between a
//   minimum and a maximum; the mouse motion keeps adding up beyond a limit,
//   so the feedback stays at the limit until the mouse comes back.
//
// Orientation: horizontal (1) dividers lie across the full width and move
// up and down (cursor 9011); vertical (0) ones move left and right (cursor
// 9010).  None of these frames changes a layout: they notify their parent,
// which reacts.  GUI thread only.  May yield: no (a drag polls the input
// until the button is up).
#pragma once

#include <cstdint>

#include "gui/frames/dragger.h"
#include "gui/frames/vview.h"
#include "kernel/values/varray_value.h"

class VPaneSplitter;

// Cursor resources of the program's resource file.
constexpr int32_t kCursorSplitLeftRight = 9010;
constexpr int32_t kCursorSplitUpDown = 9011;
// The thickness of a split area and of a view splitter's split bar.
constexpr int32_t kSplitBarThickness = 5;

class VSplitArea : public VFrame {
 public:
  // Under parent with no rectangle; the cursor follows the orientation.
  VSplitArea(VView* parent, bool horizontal);
  bool IsHorizontal() const { return horizontal_ != 0; }
  // Appearance element 24 (horizontal) or 25 in state 0 over the frame.
  void DrawContent(VPainter* painter) override;
  // -978 to the parent with the click; handled.
  bool DoClick(VClic& click) override;
  VFrame* Clone(VView* parent, VPainter* painter) override;

 private:
  uint8_t horizontal_;
};

class VSplitBar : public VFrame {
 public:
  VSplitBar(VView* parent, bool horizontal);
  bool IsHorizontal() const { return horizontal_ != 0; }
  // Elements 0 and 16 over the bar less its far line, then that line in
  // colour 10.
  void DrawContent(VPainter* painter) override;
  // A multiple click: -975 with data 0; otherwise -977 with the click.
  bool DoClick(VClic& click) override;
  VFrame* Clone(VView* parent, VPainter* painter) override;

 private:
  uint8_t horizontal_;
};

class VMultiSplitBar : public VFrame {
 public:
  explicit VMultiSplitBar(VPaneSplitter* parent);

  // Append a divider (positions come in increasing order) with its lock.
  void AddRowDivider(int16_t position, bool fixed);
  void AddColumnDivider(int16_t position, bool fixed);
  // The divider at exactly oldPosition takes newPosition; nothing when none.
  void MoveRowDivider(int16_t oldPosition, int16_t newPosition);
  void MoveColumnDivider(int16_t oldPosition, int16_t newPosition);
  // By 1-based index.
  void SetRowDividerPosition(int32_t index, int16_t position);
  void SetColumnDividerPosition(int32_t index, int16_t position);
  int16_t GetRowDividerPosition(int32_t index) const;
  int16_t GetColumnDividerPosition(int32_t index) const;
  // The 1-based index of the divider at exactly position, -1 when none.
  int32_t FindRowDivider(int16_t position) const;
  int32_t FindColumnDivider(int16_t position) const;
  void DeleteRowDivider(int32_t index);
  void DeleteColumnDivider(int32_t index);
  int32_t CountRowDividers() const { return rows_.GetCount(); }
  int32_t CountColumnDividers() const { return columns_.GetCount(); }
  // The lock of divider index; for the count + 1 (the last row or column)
  // the last-fixed byte.
  bool IsRowFixed(int32_t index) const;
  bool IsColumnFixed(int32_t index) const;
  void SetLastRowFixed(bool on) { lastRowFixed_ = on; }
  void SetLastColumnFixed(bool on) { lastColumnFixed_ = on; }
  // Both position lists keep themselves sorted, or not.
  void SetKeptSorted(bool flag);
  // The position of the divider under the point (frame coordinates), 0 when
  // none: p <= coordinate <= p + thickness.
  int32_t RowDividerAt(const VPoint& point) const;
  int32_t ColumnDividerAt(const VPoint& point) const;

  bool ContainsLocalPoint(const VPoint& point) const override;
  bool ContainsPoint(const VPoint& point) const override;
  // Itself over a divider, otherwise none, so that clicks between the
  // dividers reach the panes below.
  VFrame* HitTest(const VClic& click, bool wantClickable) override;
  // 9011 over a row divider that can be dragged, 9010 over a column one.
  int32_t GetCursorIdAt(const VPoint& point) const override;
  void DrawContent(VPainter* painter) override;
  bool DoClick(VClic& click) override;

 private:
  int32_t Thickness() const;
  bool CanDragRow(int32_t index) const;
  bool CanDragColumn(int32_t index) const;

  VArrayWord rows_;
  VArrayBoolean rowLocks_;
  VArrayWord columns_;
  VArrayBoolean columnLocks_;
  uint8_t lastColumnFixed_ = 0;
  uint8_t lastRowFixed_ = 0;
};

class VSplitDragger : public VDragger {
 public:
  VSplitDragger(VFrame* source, const VClic& click, int32_t start, int32_t minimum, int32_t maximum,
                bool horizontal);
  ~VSplitDragger() override;

  int32_t GetDrawnPosition() const { return drawn_; }

  // Runs a split dragger and answers the displacement along its direction:
  // the last mouse point less the start point.
  static int32_t RunDrag(VFrame* source, const VClic& click, int32_t start, int32_t minimum,
                         int32_t maximum, bool horizontal);

 protected:
  void BeginDrag(DragDropInfo*) override {}
  void TrackDrag(VFrame* oldTarget, VFrame* newTarget, int32_t dx, int32_t dy,
                 DragDropInfo* info) override;
  void EndDrag(VFrame*, DragDropInfo*) override {}
  // Fills the feedback rectangle in grey, not-XOR, through the source
  // frame's own painter; nothing without one.  Each call toggles it.
  void HideFeedback(bool hide) override;

 private:
  uint8_t horizontal_;
  int32_t current_, drawn_;
  int32_t minimum_, maximum_;
  VRect feedback_;
};
