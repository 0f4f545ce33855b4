// What the language asks of a list box's make-up (command 832): the names of
// its columns and headers, the variables they show, which columns show, and
// the row arrays' variables, each into an array of its own.
#include <algorithm>
#include <cstring>

#include "forms/objects/form_object_ref.h"
#include "grid/view/form_grid.h"
#include "language/values/array_elements.h"

namespace {

// A bound variable: its reference (a length-prefixed name) and kind.
struct Bound {
  const unsigned char* reference = nullptr;
  int32_t kind = 0;
};

// A name of at most 31 characters as a fixed-string element.
bool AppendName(ValueCell* array, const std::string& name) {
  unsigned char p[32] = {};
  p[0] = uint8_t(std::min<size_t>(name.size(), 31));
  std::memcpy(p + 1, name.data(), p[0]);
  return AppendArrayElement(array, p);
}

// The pointer record of a bound variable: its 40-byte description and the
// 16-bit type word; an empty binding gives a cleared element.
bool AppendVariable(ValueCell* array, const Bound& bound) {
  if (bound.reference == nullptr || bound.reference[0] == 0)
    return AppendPointerElement(array, nullptr);
  unsigned char name[32] = {};
  name[0] = std::min<uint8_t>(bound.reference[0], 31);
  std::memcpy(name + 1, bound.reference + 1, name[0]);
  uint8_t record[42] = {};
  const VPointerDesc description = VariablePointerDesc(name, bound.kind == 2);
  std::memcpy(record, &description, sizeof description);
  return AppendPointerElement(array, record);
}

}  // namespace

bool VFormGrid::GetArraysByRef(ValueCell* arrays, const VFormObjectRef* ref) {
  VFormGridView* grid = GetGridView();
  if (grid == nullptr || !IsSelf(ref)) return false;
  bool ok = true;
  for (int32_t k = 1; k <= grid->CountColumns(); ++k) {
    const VGridColumn* c = grid->GetColumn(k);
    const VGridHeader* h = c->GetHeader();
    const VGridVarData* data = c->GetVarData();
    ok = AppendName(&arrays[kArraysColumnNames], c->name) && ok;
    ok = AppendName(&arrays[kArraysHeaderNames], h != nullptr ? h->name : std::string()) && ok;
    ok = AppendVariable(&arrays[kArraysColumnVariables],
                        data != nullptr ? Bound{data->reference, data->variableKind} : Bound{}) &&
         ok;
    ok = AppendVariable(&arrays[kArraysHeaderVariables],
                        h != nullptr ? Bound{h->reference, h->variableKind} : Bound{}) &&
         ok;
    ok = AppendBooleanElement(&arrays[kArraysShown], c->visible != 0) && ok;
  }
  for (int32_t kind = 0; kind < kGridRowBindings; ++kind) {
    const VGridVarData* row = grid->GetRowBinding(kind);
    ok = AppendVariable(&arrays[kArraysRowVariables],
                        row != nullptr ? Bound{row->reference, row->variableKind} : Bound{}) &&
         ok;
  }
  return ok;
}
