// The list box's grid view: the grid view a form's list box shows.  It draws
// its cells with the list box's highlight (the selected rows, in the look's
// selection colour while the list box is current in the active window) and
// its headers pressed while they are clicked.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/view/grid_view.h"

class VFormGridView : public VGridView {
 public:
  VFormGridView(VView* parent, VObject* owner);
  ~VFormGridView() override;

  bool IsListBoxView() const override { return true; }
  // The list box is its form's current object (it holds the focus) and the
  // form's window is active.
  bool IsCurrentInActiveWindow() const;

  // --- Drawing ---------------------------------------------------------------------------------
  void DrawCell(VPainter* painter, const VRegion* region, VSplittedPane* pane, int32_t column,
                int32_t row, const VRect& rect, bool currentPane, int16_t layer) override;
  void DrawColumnHeaderCell(VPainter* painter, int32_t column, const VRect& rect,
                            int16_t layer) override;
  uint32_t ResolveBackColor(bool highlighted, int32_t color) const override;
  uint32_t ResolveTextColor(bool highlighted, int32_t color) const override;

  // --- Rows selected in the list box -----------------------------------------------------------
  // The list box's own selection, one flag per row (not the cell view's
  // range selection, which the list box does not draw).
  bool IsRowSelected(int32_t row) const;
  // mode 0: these rows become the only selected ones; 1 adds them; 2 removes
  // them.  changed tells whether any flag changed.
  void SelectRows(int32_t first, int32_t count, int32_t mode, bool* changed);
  void DeselectAll(bool* changed);
  int32_t GetCurrentRow() const { return currentRow_; }
  void SetCurrentRow(int32_t row) { currentRow_ = row; }

 protected:
  std::vector<uint8_t> rowSelection_;
  // The column selection, indexed by column number: a set flag draws the
  // column's header pressed.
  std::vector<uint8_t> columnFlags_;
  int32_t currentRow_ = 0;
};
