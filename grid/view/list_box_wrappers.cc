#include "grid/view/list_box_wrappers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/context/form_object_iterator.h"
#include "forms/context/form_split_context.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object_ref.h"
#include "grid/view/form_grid.h"
#include "language/interpreter/execution_context.h"
#include "language/runtime/command_params.h"

namespace {

// The form a method runs for: its owner when that is a live form context,
// else the running process's data-entry context.
VFormContext* CallerForm(MethodExecContext* context) {
  if (context != nullptr && IsLiveFormContext(context->owner))
    return static_cast<VFormContext*>(context->owner);
  return saisierec::Resolve(nullptr);
}

// By name, or a pointer to the command's variable; a field designates no
// list box.
VFormObjectRef* RefOf(const FormObjectDesignation& which) {
  if (which.ref == nullptr) return new VFormObjectRef(nullptr, which.name);
  if (which.ref->kind() != kRefVariable) return nullptr;
  unsigned char name[32];
  VariableParamName(which.ref, name);
  return new VFormObjectRef(name, VariableParamKind(which.ref) == 2);
}

int32_t Arg(const int32_t* values, int16_t count, int16_t at, int32_t otherwise = 0) {
  return values != nullptr && at < count ? values[at] : otherwise;
}

void Put(int32_t* values, int16_t count, int16_t at, int32_t value) {
  if (values != nullptr && at < count) values[at] = value;
}

// One list box: the command's effect, its result in *result.
void Apply(VFormGrid* grid, const VFormObjectRef* ref, int16_t operation, int32_t* values,
           int16_t count, bool first, int32_t* result) {
  int32_t a = 0, b = 0;
  switch (operation) {
    case 608:
      if (first) *result = grid->GetDropColumn();
      break;
    case 717:
      grid->GetBestSizeByRef(&a, &b, ref);
      Put(values, count, 0, a);
      Put(values, count, 1, b);
      break;
    case 830: grid->DeleteColumnsByRef(Arg(values, count, 0), Arg(values, count, 1, 1), ref); break;
    case 831:
      if (first) *result = grid->CountColumnsByRef(ref);
      break;
    case 833: grid->SetColumnWidthByRef(Arg(values, count, 0), ref); break;
    case 834:
      if (first) *result = grid->GetColumnWidthByRef(ref);
      break;
    case 835: grid->SetRowHeightByRef(Arg(values, count, 0), ref); break;
    case 836:
      if (first) *result = grid->GetRowHeightByRef(ref);
      break;
    case 837:
    case 844:
      if (!first) break;
      grid->GetLastMoveByRef(operation == 844 ? 1 : 2, &a, &b, ref);
      Put(values, count, 0, a);
      Put(values, count, 1, b);
      break;
    case 841:
      grid->SetViewOptionsByRef(Arg(values, count, 0) != 0, Arg(values, count, 1) != 0, ref);
      break;
    case 842:
      grid->SetViewColorsByRef(Arg(values, count, 0), Arg(values, count, 1) != 0,
                               Arg(values, count, 2) != 0, ref);
      break;
    case 912: grid->SelectRowByRef(Arg(values, count, 0), Arg(values, count, 1), ref); break;
    case 913: grid->InsertRowByRef(Arg(values, count, 0), ref); break;
    case 914: grid->DeleteRowByRef(Arg(values, count, 0), ref); break;
    case 915:
      if (first) *result = grid->GetSelectionSizeByRef(ref);
      break;
    case 916: {
      std::vector<int32_t> columns, directions;
      for (int16_t i = 0; i + 1 < count; i += 2) {
        columns.push_back(values[i]);
        directions.push_back(values[i + 1]);
      }
      if (!columns.empty()) grid->SortByColumnsByRef(columns, directions, ref);
      break;
    }
    case 917:
      if (first) *result = grid->GetPropertyByRef(Arg(values, count, 0), ref);
      break;
    case 971: {
      if (!first) break;
      GridVariableDesignation variable;
      grid->GetCurrentCellByRef(&a, &b, &variable, ref);
      Put(values, count, 0, a);
      Put(values, count, 1, b);
      break;
    }
    default: break;
  }
}

}  // namespace

int32_t ListBoxCall(MethodExecContext* context, const FormObjectDesignation& which,
                    int16_t operation, int32_t* values, int16_t count) {
  VFormContext* form = CallerForm(context);
  if (form == nullptr) return 0;
  VFormObjectRef* ref = RefOf(which);
  if (ref == nullptr) return 0;
  int32_t result = 0;
  bool first = true;
  for (VFormObjectIterator it(form); it.current(); it.Next()) {
    auto* grid = dynamic_cast<VFormGrid*>(FormObjectOfRecord(it.current()));
    if (grid == nullptr || !grid->MatchesRef(ref)) continue;
    Apply(grid, ref, operation, values, count, first, &result);
    first = false;
  }
  ref->Release();
  return result;
}

bool ListBoxGetArrays(MethodExecContext* context, const FormObjectDesignation& which,
                      ValueCell* arrays) {
  VFormContext* form = CallerForm(context);
  if (form == nullptr) return false;
  VFormObjectRef* ref = RefOf(which);
  if (ref == nullptr) return false;
  bool answered = false;
  for (VFormObjectIterator it(form); it.current() && !answered; it.Next()) {
    auto* grid = dynamic_cast<VFormGrid*>(FormObjectOfRecord(it.current()));
    if (grid != nullptr && grid->MatchesRef(ref)) answered = grid->GetArraysByRef(arrays, ref);
  }
  ref->Release();
  return answered;
}

void ListBoxInsertColumn(MethodExecContext* context, const FormObjectDesignation& which,
                         const ListBoxColumnRequest& request) {
  VFormContext* form = CallerForm(context);
  if (form == nullptr) return;
  VFormObjectRef* ref = RefOf(which);
  if (ref == nullptr) return;
  VFormSplitContext split(form);
  ::ListBoxInsertColumn(&split, ref, request);
  ref->Release();
}
