// Form splitters: the panes that a form's splitter objects cut it into, the
// limits of a splitter's move, the moving and stretching of the other
// objects by their resizing flags, and the mouse tracking of a splitter.
//
// Coordinates are 16-bit form coordinates; -32000 and 32000 stand for
// unlimited, -32767 and 32767 are the initial limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/split/form_split_iface.h"

// Side identifiers of a pane: the form's edges, +n a side cut along
// splitter n, -n a side cut by the end of splitter n.
enum : int16_t {
  kEdgeLeft = 1000,
  kEdgeTop = 1001,
  kEdgeRight = 1002,
  kEdgeBottom = 1003,
};

struct FormPane {
  TbxRect rect;
  int16_t top, left, bottom, right;  // side identifiers
};

class VPanesArray {
 public:
  // Cuts every pane that splitter n crosses into its non-empty pieces
  // around the crossing.  Returns true.
  bool SplitPane(int16_t n, const TbxRect& splitterRect, bool vertical);
  // The move limits that the panes give the side identifier id.
  void GetLimits(int16_t id, int16_t* minOut, int16_t* maxOut) const;

  void Clear() { panes_.clear(); }
  void Add(const FormPane& pane) { panes_.push_back(pane); }
  int32_t Count() const { return int32_t(panes_.size()); }
  const FormPane& At(int32_t i) const { return panes_[size_t(i)]; }

 private:
  std::vector<FormPane> panes_;
};

// Whether the object is a splitter that takes part (not excluded).
bool GetFormObjectOrientation(FormSplitObject* object, bool* verticalOut);

// Builds the panes of a page: the base pane (unlimited with the flag, else
// the form's extent) cut by every splitter of the splitter's orientation
// (the given one when no splitter is given).  Returns the number of the
// splitter among them, 0 when it is not one of them.
int16_t CollectPanes(FormSplitContext* context, int16_t page, VPanesArray* panes,
                     FormSplitObject* splitter, bool unlimited, bool vertical);

bool RectInside(const TbxRect& rect, const TbxRect& region);
bool SplitterInRegion(int16_t page, FormSplitContext* context, const TbxRect& region, bool vertical,
                      bool strict, FormSplitObject* except);

void ComputeSplitterLimits(int16_t page, const VPanesArray& panes, int16_t n, bool strict,
                           int16_t* minOut, int16_t* maxOut, FormSplitContext* context,
                           const TbxRect& splitterRect);
void ObjectLimits(int16_t page, FormSplitContext* context, bool vertical,
                  const TbxRect& splitterRect, bool strict, int16_t* min, int16_t* max,
                  FormSplitObject* except = nullptr);

// Moves or stretches one object for splitter moved by delta (the near pass
// takes the objects before the splitter, the far pass those after it).
void MoveObjectForVerticalSplitter(FormSplitObject* object, FormSplitContext* context,
                                   FormSplitObject* splitter, const TbxRect& splitterRect,
                                   int16_t page, int16_t delta, bool strict, bool nearPass,
                                   bool farPass);
void MoveObjectForHorizontalSplitter(FormSplitObject* object, FormSplitContext* context,
                                     FormSplitObject* splitter, const TbxRect& splitterRect,
                                     int16_t page, int16_t delta, bool strict, bool nearPass,
                                     bool farPass);
void MoveObjectsForSplitter(FormSplitContext* context, FormSplitObject* splitter,
                            const TbxRect& splitterRect, bool vertical, bool strict, int16_t delta,
                            bool nearPass, bool farPass);
void MoveSplitterByDelta(FormSplitContext* context, int16_t delta, FormSplitObject* splitter,
                         bool vertical, bool strict);

// The object rule for a line across the whole form, used by the list forms
// when a band changes size: a horizontal line at y for the objects of page
// that pass filter, a vertical line at x for every object of page.
void RedrawFormObjectsOnLine(FormSplitContext* context, int16_t y, int16_t page, int16_t delta,
                             int32_t filter);
void UpdateFormObjectsOnLine(FormSplitContext* context, int16_t x, int16_t page, int16_t delta);

// The language's entry: the delta limited by the panes, the objects and the
// visible area, then the move.  Returns the delta applied.
int16_t MoveSplitterPanes(FormSplitContext* context, FormSplitObject* splitter, bool strict,
                          int16_t delta);

// Follows the mouse while the button is down, moving the splitter; false
// when a list form refused to leave its current record.  Each poll waits
// for the input, so the loop ends when the input source does.
// May yield: between steps.
bool TrackFormSplitter(FormSplitContext* context, FormSplitObject* splitter, bool strict);
