#include "commands/builtin/list_box_commands.h"

#include <cstring>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/object_designation.h"
#include "language/runtime/command_params.h"
#include "language/values/array_elements.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"

namespace {

int32_t Optional(const CommandFrame* f, int16_t n, int32_t otherwise) {
  int32_t v = otherwise;
  return CmdGetOptionalParamLong(f, n, &v) ? v : otherwise;
}

}  // namespace

void CmdListBox(CommandFrame* f, int16_t) {
  FormObjectDesignation which;
  const int16_t at = ReadFormObjectDesignation(f, &which);
  const int16_t number = f->command;
  int32_t values[3] = {0, 0, 0};
  int16_t count = 0;
  switch (number) {
    case 830:  // first, optional count
      values[0] = CmdGetParamLong(f, at);
      values[1] = Optional(f, at + 1, 1);
      count = 2;
      break;
    case 833:
    case 835:
    case 913:
    case 914:
    case 917:
      values[0] = CmdGetParamLong(f, at);
      count = 1;
      break;
    case 912:  // row, optional mode
      values[0] = CmdGetParamLong(f, at);
      values[1] = Optional(f, at + 1, 0);
      count = 2;
      break;
    case 841:
      values[0] = CmdGetParamLong(f, at);
      values[1] = CmdGetParamLong(f, at + 1);
      count = 2;
      break;
    case 842:
      values[0] = CmdGetParamLong(f, at);
      values[1] = CmdGetParamLong(f, at + 1);
      values[2] = CmdGetParamLong(f, at + 2);
      count = 3;
      break;
    case 837:
    case 844:
    case 971: count = 2; break;  // two results into variables
    default: break;
  }
  const int32_t result = NeighbourListBoxCall(f->caller, which, number, values, count);
  switch (number) {
    case 831:
    case 834:
    case 836:
    case 915:
    case 917: CmdSetResultLong(f, result); break;
    case 837:
    case 844:
    case 971:
      CmdSetVarParamLong(f, at, values[0]);
      CmdSetVarParamLong(f, at + 1, values[1]);
      break;
    default: break;
  }
}

void CmdListBoxArrays(CommandFrame* f, int16_t) {
  FormObjectDesignation which;
  const int16_t at = ReadFormObjectDesignation(f, &which);
  // The kinds the six variables are given: fixed strings of 32 bytes for
  // the names, a boolean array for the visibility, pointers for the rest.
  constexpr uint8_t kTypes[6] = {kValFixedStringArray, kValFixedStringArray, kValPointerArray,
                                 kValPointerArray,     kValBooleanArray,     kValPointerArray};
  for (int16_t i = 0; i < 6; ++i) {
    const CommandRefParam* p = CmdRefParam(f, int16_t(at + i));
    if (p == nullptr || p->kind() != kRefVariable) {
      CmdSetOK(false);
      return;
    }
  }
  ValueCell arrays[6];
  for (int16_t i = 0; i < 6; ++i)
    MakeEmptyArrayOfType(&arrays[i], kTypes[i], kTypes[i] == kValFixedStringArray ? 32 : 0);
  const bool ok = NeighbourListBoxGetArrays(f->caller, which, arrays);
  for (int16_t i = 0; i < 6; ++i) {
    if (ok) CmdStoreArrayCell(f, int16_t(at + i), &arrays[i]);
    else ValueClear(&arrays[i]);
  }
  CmdSetOK(ok);
}

void CmdListBoxInsertColumn(CommandFrame* f, int16_t) {
  FormObjectDesignation which;
  const int16_t at = ReadFormObjectDesignation(f, &which);
  ListBoxColumnRequest request;
  request.position = CmdGetParamLong(f, at);
  CmdGetParamPString(f, at + 1, request.columnName);
  if (const CommandRefParam* ref = CmdRefParam(f, at + 2);
      ref != nullptr && ref->kind() == kRefVariable) {
    VariableParamName(ref, request.columnVariable);
    request.columnKind = VariableParamKind(ref);
  }
  CmdGetParamPString(f, at + 3, request.headerName);
  if (const CommandRefParam* ref = CmdRefParam(f, at + 4);
      ref != nullptr && ref->kind() == kRefVariable) {
    VariableParamName(ref, request.headerVariable);
    request.headerKind = VariableParamKind(ref);
  }
  NeighbourListBoxInsertColumn(f->caller, which, request);
}
