#include "grid/view/form_grid_items.h"

#include <cstring>

#include "forms/objects/form_object_ref.h"
#include "grid/view/form_grid.h"
#include "language/tokens/name_tables.h"

namespace {

// A bound variable's reference as the pointer description it would give.
VPointerDesc DescriptionOf(const GridVariableDesignation& ref) {
  unsigned char name[32] = {};
  name[0] = uint8_t(ref.reference[0] > 31 ? 31 : ref.reference[0]);
  std::memcpy(name + 1, ref.reference + 1, name[0]);
  return VariablePointerDesc(name, ref.kind == 2);
}

}  // namespace

bool VGridItemIterator::MatchesColumn(int32_t column, bool header) const {
  VGridView* view = grid_->GetGridView();
  if (designation_->HasName()) {
    std::string own;
    if (header) view->GetHeaderName(column, &own);
    else view->GetColumnName(column, &own);
    unsigned char name[32] = {}, mine[32] = {};
    designation_->GetName(name);
    mine[0] = uint8_t(own.size() > 31 ? 31 : own.size());
    std::memcpy(mine + 1, own.data(), mine[0]);
    return CompareVariableNames(name, mine) == 0;
  }
  if (!designation_->IsPointerKind1()) return false;
  GridVariableDesignation ref;
  const bool bound =
      header ? view->GetHeaderVariableRef(column, &ref) : view->GetColumnVariableRef(column, &ref);
  if (!bound || ref.reference[0] == 0) return false;
  return VPointer::IsEqual(designation_->pointer()->GetDescription(), DescriptionOf(ref));
}

bool VGridItemIterator::Next(int32_t* kind, int32_t* column) {
  *kind = kGridItemNone;
  *column = 0;
  if (designation_ == nullptr || grid_ == nullptr || grid_->GetGridView() == nullptr) return false;
  if (testListBox != 0) {
    testListBox = 0;
    if (grid_->VFormFrame::MatchesRef(designation_)) {
      *kind = kGridItemListBox;
      return true;
    }
  }
  const int32_t count = grid_->GetGridView()->CountColumns();
  for (uint8_t* left : {&columnsLeft, &headersLeft}) {
    const bool header = left == &headersLeft;
    while (*left != 0) {
      if (++position_ > count) {
        *left = 0;
        position_ = 0;
        break;
      }
      if (MatchesColumn(position_, header)) {
        *kind = header ? kGridItemHeader : kGridItemColumn;
        *column = position_;
        if (position_ == count) {
          *left = 0;
          position_ = 0;
        }
        return true;
      }
    }
  }
  return false;
}

void VGridColumnScriptRef::GetPointerDesc(VPointerDesc* out, int16_t code) {
  if (code != 30 && code != 42) {
    VSubObjectScriptRef::GetPointerDesc(out, code);
    return;
  }
  std::memset(out, 0, sizeof *out);
  if (header_ == nullptr) return;
  *out = header_->GetDescription();
  if (out->byName) *out = VariablePointerDesc(out->var.name, out->hostByte == 2);
}
