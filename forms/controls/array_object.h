// VFormObject_Array: the scrollable area (variable sub-kind 6).  It shows
// the elements of a language array one per row, the array's current
// element selected, scrolls with a scroll bar of its own, and may be linked
// with other areas so that they scroll and select together.
//
// Record fields it keeps (variable object): 118 the scroll bar shown byte,
// 120 the first visible row (0-based), 124 the next linked area (its record
// handle; radio buttons keep their group there), 128 the row height (0: from
// the font), 108 the scroll bar control.
//
// The chain of linked areas starts at the leading area: walking back from
// an area to the one whose link names it, until an area that shows its
// scroll bar (or one nothing links to).  Every walk is bounded by the
// number of records of the page, so a damaged, looping chain ends.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/controls/form_control.h"
#include "platform/tbx_controls.h"

struct ValueCell;

constexpr int32_t kVarScrollShown = 118;
constexpr int32_t kVarFirstRow = 120;
constexpr int32_t kVarScrollBar = 108;

// Scroll parts of the toolbox scroll bar, and the one the wheel sets.
enum : int16_t {
  kScrollUpArrow = 20,
  kScrollDownArrow = 21,
  kScrollPageUp = 22,
  kScrollPageDown = 23,
  kScrollValueSet = 129
};

class VFormObject_Array : public VFormObject_Control {
 public:
  VFormObject_Array(VFormContext* context, TbxHandle record, int16_t page);
  ~VFormObject_Array() override;

  void SetScrollBars(bool horizontal, bool vertical) override;
  void SetElementState(int32_t element, int32_t onlyIfHidden) override;
  void Draw(bool force) override;
  void Click(const FormClick& click) override;
  void MouseWheel(const ProcessEventRecord& event) override;
  void SetRecordState(bool withDefaults) override;
  void Show() override;
  void Hide() override;
  void BoundsChanged(const TbxRect& old, const TbxRect& now) override;
  bool RefreshValue() override;
  void SetFontId(int16_t font) override;
  void SetFontSize(int16_t size) override;
  void SetFontStyle(uint8_t style) override;

  // The row height: the record's, else the font's line (cached).
  int16_t GetAreaRowHeight();
  // Rows for scrolling steps (partial rows count) and for sizing the bar.
  int32_t StepRows();
  int32_t WholeRows();
  TbxHandle FindLeadingArea();
  // The areas of the chain from the leading one, this one among them.
  std::vector<VFormObject_Array*> LinkedAreas();
  // The scroll action: moves the chain's first visible row by part, within
  // 0..maximum, or to the bar's value for part 129.
  void AreaScrollAction(int16_t part);
  // The first visible row kept within range; with keepVisible the selected
  // element brought into view.  The bar follows.
  void SyncAreaScrollBar(const ValueCell& value, bool keepVisible);
  void SyncLinkedAreas(const ValueCell& value, bool keepVisible);
  // Another area takes the chain's first row and selection.
  void SetRowAndSelection(int16_t firstRow, int32_t selected);
  // The element index as the array's current element, stored.
  void SetSelectedIndex(int32_t index);
  TbxControl scroll_bar() const;
  int16_t first_row() const;

 private:
  void CreateAreaScrollBar();
  void DisposeScrollBar();
  int32_t MaximumFirstRow(int32_t count);
  void SetFirstRow(int16_t row);
  void DrawRows(const ValueCell& value, const TbxRect& r);
  void DrawArrayRow(const ValueCell& value, int32_t element, const TbxRect& row, bool selected);
  bool ReadArray(ValueCell* out, bool* missing);

  int16_t rowHeight_ = -1;
};

// The toolbox scroll action of every area's bar: the area of the control's
// reference value scrolls.
void AreaScrollBarAction(TbxControl control, int16_t part);

VFormObject* MakeArrayObject(VFormContext* context, TbxHandle record, int16_t page);
