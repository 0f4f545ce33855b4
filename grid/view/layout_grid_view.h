// The layout editor's grid view: it shows each column's array and row as
// "name{row}" in place of the values, and highlights the columns selected
// in its header.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/view/grid_view.h"

class VLayoutGridView : public VGridView {
 public:
  VLayoutGridView(VView* parent, VObject* owner);
  ~VLayoutGridView() override;

  bool IsLayoutView() const override { return true; }
  void DrawCell(VPainter* painter, const VRegion* region, VSplittedPane* pane, int32_t column,
                int32_t row, const VRect& rect, bool currentPane, int16_t layer) override;
  void DrawColumnHeaderCell(VPainter* painter, int32_t column, const VRect& rect,
                            int16_t layer) override;
  // The layout editor's commands on the current column: 101 inserts a
  // column, 102 inserts a copy of it, 103 deletes it, 104 shows or hides
  // the columns stored hidden.
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;
  bool AreHiddenColumnsShown() const { return hiddenShown_; }
  // Selects a column in the header (the layout editor's column selection).
  void SetHeaderSelected(int32_t column, bool on);

 private:
  std::vector<uint8_t> headerFlags_;
  bool hiddenShown_ = false;
};
