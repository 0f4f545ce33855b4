// What the list box object keeps beside its view: the requests that wait for
// the next refresh (a row to scroll to), the walk over the list box, its
// columns and headers that a designation names, and the script reference of
// a column, which also knows its header's variable.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "forms/objects/form_frame.h"

class VFormGrid;
class VFormObjectRef;
class VGridView;

// A request that must wait until the view has taken the arrays' new
// contents; its arguments are a stack of 32-bit values.
class VGridAsyncOperation {
 public:
  virtual ~VGridAsyncOperation() = default;
  // Whether it changed something.
  virtual bool Run(VGridView* view) = 0;

 protected:
  void Push(int32_t value) { stack_.push_back(value); }
  int32_t Pop() {
    if (stack_.empty()) return 0;
    const int32_t v = stack_.back();
    stack_.pop_back();
    return v;
  }

 private:
  std::vector<int32_t> stack_;
};

// Scrolls a row into view in the view's current pane.
class VGridAsyncOpScrollList : public VGridAsyncOperation {
 public:
  VGridAsyncOpScrollList(int32_t row, int32_t alignTop) {
    Push(row);
    Push(alignTop != 0 ? 1 : 0);
  }
  bool Run(VGridView* view) override;
};

// Item kinds a designation can name.
enum : int32_t {
  kGridItemNone = -1,
  kGridItemListBox = 0,
  kGridItemColumn = 1,
  kGridItemHeader = 2
};

// The list box first (when it matches), then each matching column, then each
// matching header; a name or a pointer shared by several columns yields each
// of them in turn.
class VGridItemIterator {
 public:
  VGridItemIterator(VFormGrid* grid, const VFormObjectRef* designation)
      : grid_(grid), designation_(designation) {}
  virtual ~VGridItemIterator() = default;
  bool Next(int32_t* kind, int32_t* column);

  uint8_t testListBox = 1;
  uint8_t columnsLeft = 1;
  uint8_t headersLeft = 1;

 private:
  bool MatchesColumn(int32_t column, bool header) const;

  VFormGrid* grid_;
  const VFormObjectRef* designation_;
  int32_t position_ = 0;
};

// A column's script reference: header events (30 and 42) see the header's
// variable, every other event the column's array.
class VGridColumnScriptRef : public VSubObjectScriptRef {
 public:
  // Takes both pointers (either may be null).
  VGridColumnScriptRef(TbxConstPString name, int16_t key, uint32_t mask0, uint32_t mask1,
                       VPointer* column, VPointer* header)
      : VSubObjectScriptRef(name, key, mask0, mask1, column), header_(header) {}
  ~VGridColumnScriptRef() override { delete header_; }
  VGridColumnScriptRef(const VGridColumnScriptRef&) = delete;
  VGridColumnScriptRef& operator=(const VGridColumnScriptRef&) = delete;

  void GetPointerDesc(VPointerDesc* out, int16_t code) override;

 private:
  VPointer* header_;
};
