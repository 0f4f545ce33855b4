// View splitters: a view scroller with eleven attached frames around its
// scrolled view (four bands, four corners, three boxes in the scroll-bar row
// and column), split boxes at the start of its scroll bars, and a recursive
// two-way split into two child view splitters with a split bar between them.
//
// A view splitter is a leaf (it owns a scrolled view, its bars, split areas
// and attached frames) or split (it owns two children and the bar, and
// nothing else: everything belongs to the children).  Splitting moves the
// leaf's content into the first child; the second child is a clone of it
// scrolled by the split position.  Unsplitting adopts the kept child's
// content.  Dragging a split area out of its bar splits; dragging the bar
// moves it, or against an edge (under 16 pixels, 32 beside a scroll bar)
// removes the pane there; a double click removes the first pane.
//
// Attached frames take part in the layout while displayed; a frame the
// layout hides goes to (-1000, -1000) with size 0.  Bands that are scrolled
// views scroll along with the main view in their direction.
//
// VSplittedPane: a view splitter that is one pane of a pane splitter; it
// hands split-area drags, scroll requests and shared drawing up to the pane
// splitter instead of splitting itself.
//
// GUI thread only.  May yield: no (drags poll the input until the button
// is up).
#pragma once

#include <cstdint>

#include "gui/scroll/view_scroller.h"
#include "gui/split/split_bars.h"

class VPaneSplitter;

// The places of the attached frames, in the order the view keeps them.
enum SplitterAttachment : int16_t {
  kAttachTopBand = 0,
  kAttachLeftBand,
  kAttachTopLeftCorner,
  kAttachBottomBand,
  kAttachRightBand,
  kAttachBottomRightCorner,
  kAttachTopRightCorner,
  kAttachBottomLeftCorner,
  kAttachHBarBox,
  kAttachVBarBox,
  kAttachBarCornerBox,
  kAttachCount,
};

// The corners, as the corner rules index them.
enum SplitterCorner : int16_t {
  kCornerTopLeft = 0,
  kCornerTopRight = 1,
  kCornerBottomLeft = 2,
  kCornerBottomRight = 3,
};

class VViewSplitter : public VViewScroller {
 public:
  VViewSplitter(VView* parent, bool verticalBar, bool horizontalBar, bool verticalSplitArea,
                bool horizontalSplitArea);

  using VViewScroller::ScrollBy;
  virtual void ShowHScrollBar(bool show, bool relayout);
  virtual void ShowVScrollBar(bool show, bool relayout);
  // With ask: the scrolled view that has the focus (-974 to itself), else
  // the own one or, while split, the first child's.
  virtual VScrolledView* GetScrolledView(bool ask);
  void Layout(int16_t redraw = 0) override;
  void ScrollWithPainter(VPainter* painter, int32_t dx, int32_t dy) override;
  // The positions of the view and of the bands that scroll with it.
  void ScrollBy(int32_t dx, int32_t dy) override;

  virtual void ShowHSplitArea(bool show, bool relayout);
  virtual void ShowVSplitArea(bool show, bool relayout);
  // The previous frame in the place is closed and deleted; the new one
  // joins the view.  Nothing while split.
  virtual void SetAttached(SplitterAttachment place, VFrame* frame, bool relayout);
  // Shows or hides the frame in the place (visible and displayed).
  virtual void ShowAttached(SplitterAttachment place, bool show, bool relayout);
  // Forgets the frame without deleting or re-parenting it.
  VFrame* DetachAttached(SplitterAttachment place);
  VFrame* GetAttached(SplitterAttachment place) const { return attached_[place]; }
  bool IsAttachedShown(SplitterAttachment place) const;

  virtual bool Split(bool horizontal, int32_t position);
  virtual void CreateChildren();
  virtual void Unsplit(bool removeFirst);
  virtual void GetSplitLimits(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  virtual void MoveSplitBar(int32_t delta);
  virtual void SetMinimumPaneSizes(int32_t width, int32_t height);

  void SetCornerRule(SplitterCorner corner, uint8_t rule) { cornerRules_[corner] = rule; }

  bool IsSplit() const { return splitBar_ != nullptr; }
  bool IsSplitHorizontally() const { return splitHorizontal_ != 0; }
  VViewSplitter* GetFirstChild() const { return first_; }
  VViewSplitter* GetSecondChild() const { return second_; }
  VSplitBar* GetSplitBar() const { return splitBar_; }
  VSplitArea* GetHSplitArea() const { return hArea_; }
  VSplitArea* GetVSplitArea() const { return vArea_; }
  VViewSplitter* GetParentSplitter() const { return parentSplitter_; }
  int32_t GetMinimumPaneWidth() const { return minWidth_; }
  int32_t GetMinimumPaneHeight() const { return minHeight_; }

  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;
  VFrame* Clone(VView* parent, VPainter* painter) override;
  void CopyFrom(const VFrame& source, VPainter* painter) override;
  void ComputeWindowPosition(bool scrolled) override;

 protected:
  void LayoutLeaf(int16_t redraw);
  void LayoutSplit(int16_t redraw);
  void DragSplitBar(VClic& click);
  void DragSplitArea(VSplitArea* area, VClic& click);
  // Moves the leaf's content (the attached frames, the view, the bars, the
  // split areas and what they want) to other, emptying this one.
  void HandContentTo(VViewSplitter* other);
  // Takes back what CreateChildren moved into the first child and drops the
  // children and the bar made so far.
  void UndoCreateChildren();

  VViewSplitter* parentSplitter_ = nullptr;
  VViewSplitter* first_ = nullptr;
  VViewSplitter* second_ = nullptr;
  VSplitBar* splitBar_ = nullptr;
  VSplitArea* hArea_ = nullptr;
  VSplitArea* vArea_ = nullptr;
  VFrame* attached_[kAttachCount] = {};
  int32_t minWidth_ = -1, minHeight_ = -1;
  uint8_t splitHorizontal_ = 0;
  uint8_t wantsHArea_ = 0, wantsVArea_ = 0;
  uint8_t cornerRules_[4] = {5, 5, 5, 5};
};

class VSplittedPane : public VViewSplitter {
 public:
  explicit VSplittedPane(VPaneSplitter* splitter);

  int16_t GetColumn() const { return column_; }
  int16_t GetRow() const { return row_; }
  void SetPlace(int16_t column, int16_t row) {
    column_ = column;
    row_ = row;
  }
  void SetBarsDisabled(bool horizontal, bool vertical) {
    hDisabled_ = horizontal;
    vDisabled_ = vertical;
  }
  // Whether the pane is its splitter's current pane.
  bool IsCurrent() const;
  VPaneSplitter* GetSplitter() const;

  void ShowHScrollBar(bool show, bool relayout) override;
  void ShowVScrollBar(bool show, bool relayout) override;
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;
  VFrame* Clone(VView* parent, VPainter* painter) override;
  void CopyFrom(const VFrame& source, VPainter* painter) override;

 private:
  int16_t column_ = 1, row_ = 1;
  uint8_t hDisabled_ = 0, vDisabled_ = 0;
};
