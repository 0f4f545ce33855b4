#include "commands/builtin/entry_commands.h"

#include <algorithm>
#include <cstring>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/object_designation.h"
#include "language/interpreter/pointer_record.h"
#include "language/runtime/command_params.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kErrNotInEntry = -4;
constexpr int16_t kErrBadSize = 48;
constexpr uint8_t kNameLimit = 31;

bool IsText(const ValueCell* c) { return c->type == kValText || c->type == kValFixedString; }

bool Call(CommandFrame* f, EntryCall* call) {
  call->command = f->command;
  return NeighbourEntryCall(f->caller, call);
}

// The optional object name (after the marker) of 209 and 210, before their
// two values: the index of the first of them.
int16_t ReadOptionalDesignation(const CommandFrame* f, EntryCall* call) {
  if (CmdIsNameMarker(f, 1)) {
    call->designated = true;
    return ReadFormObjectDesignation(f, &call->which);
  }
  return 1;
}

void SetPointerResult(CommandFrame* f, const uint8_t* record) {
  if (f->result == nullptr) return;
  ValueClear(f->result);
  MakePointerCell(ReadPointerRecord(record, kPointerRecordBytes), f->result);
}

bool InSizeRange(int32_t v) { return v >= 0 && v <= kEntryLimit; }

}  // namespace

void CmdEntryReject(CommandFrame* f, int16_t) {
  EntryCall call;
  const CommandRefParam* p = CmdRefParam(f, 1);
  if (p != nullptr && p->kind() == kRefField) {
    call.values[0] = FieldParamTable(p);
    call.values[1] = FieldParamField(p);
  }
  if (!Call(f, &call)) CmdReportError(kErrNotInEntry, f);
}

void CmdEntryRequest(CommandFrame* f, int16_t) {
  EntryCall call;
  Call(f, &call);
}

void CmdEntrySelection(CommandFrame* f, int16_t) {
  EntryCall call;
  const int16_t at = ReadOptionalDesignation(f, &call);
  // Without an editable object: -1 and -2.
  call.results[0] = -1;
  call.results[1] = -2;
  Call(f, &call);
  CmdSetVarParamLong(f, at, call.results[0]);
  CmdSetVarParamLong(f, int16_t(at + 1), call.results[1]);
}

void CmdEntrySetSelection(CommandFrame* f, int16_t) {
  EntryCall call;
  const int16_t at = ReadOptionalDesignation(f, &call);
  call.values[0] = std::max(CmdGetParamLong(f, at) - 1, 0);
  call.values[1] = std::clamp(CmdGetParamLong(f, int16_t(at + 1)) - 1, 0, kEntryLimit);
  Call(f, &call);
}

void CmdEntryText(CommandFrame* f, int16_t) {
  EntryCall call;
  Call(f, &call);
  CmdSetResultTextHandle(f, call.textHandle);
  if (call.textHandle) TbxHandleDispose(call.textHandle);
}

void CmdEntryPointer(CommandFrame* f, int16_t) {
  EntryCall call;
  Call(f, &call);
  SetPointerResult(f, call.pointer);
}

void CmdEntryStoredValue(CommandFrame* f, int16_t) {
  EntryCall call;
  Call(f, &call);
  CmdSetResultLong(f, call.results[0]);
}

void CmdEntryObjectPointer(CommandFrame* f, int16_t) {
  EntryCall call;
  if (!Call(f, &call)) return;
  ValueCell pointer;
  if (MakePointerCell(ReadPointerRecord(call.pointer, kPointerRecordBytes), &pointer)) {
    CmdAssignVarParam(f, 1, &pointer);
    ValueClear(&pointer);
  }
  CmdSetVarParamLong(f, 2, call.results[0]);
  CmdSetVarParamLong(f, 3, call.results[1]);
}

void CmdEntryPosition(CommandFrame* f, int16_t) {
  EntryCall call;
  call.results[0] = -1;
  call.results[1] = -1;
  Call(f, &call);
  // A variable given receives the sort column of the current list box, -1
  // without one.
  if (f->count >= 1) CmdSetVarParamLong(f, 1, call.results[1]);
  CmdSetResultLong(f, call.results[0]);
}

void CmdEntrySetSpecialChar(CommandFrame* f, int16_t) {
  EntryCall call;
  CmdGetParamPString(f, 1, call.text);
  call.values[0] = call.text[0] > 0 ? call.text[1] : 0;
  Call(f, &call);
}

void CmdEntrySpecialChar(CommandFrame* f, int16_t) {
  EntryCall call;
  unsigned char text[2] = {0, 0};
  if (Call(f, &call) && call.results[0] != 0) {
    text[0] = 1;
    text[1] = uint8_t(call.results[0]);
  }
  CmdSetResultPString(f, text);
}

void CmdEntryTimer(CommandFrame* f, int16_t) {
  EntryCall call;
  call.values[0] = CmdGetParamLong(f, 1);
  Call(f, &call);
}

void CmdFormWindowSize(CommandFrame* f, int16_t) {
  EntryCall call;
  int16_t at = 1;
  if (IsText(CmdValueParam(f, 1))) {
    CmdGetParamPString(f, 1, call.text);
    if (call.text[0] == 0 || call.text[0] > kNameLimit) {
      CmdReportError(kErrBadSize, f);
      return;
    }
    at = 2;
  }
  call.values[0] = CmdGetParamLong(f, at);
  call.values[1] = CmdGetParamLong(f, int16_t(at + 1));
  call.values[2] = at == 1 && CmdIsNameMarker(f, 3) ? 1 : 0;  // stored negative
  if (!InSizeRange(call.values[0]) || !InSizeRange(call.values[1])) {
    CmdReportError(kErrBadSize, f);
    return;
  }
  Call(f, &call);
}

void CmdFormWindowResizing(CommandFrame* f, int16_t) {
  EntryCall call;
  call.values[0] = CellBoolean(*CmdValueParam(f, 1)) != 0 ? 1 : 0;
  // Without them the limits stay as the form has them.
  call.values[1] = -1;
  call.values[2] = -1;
  CmdGetOptionalParamLong(f, 2, &call.values[1]);
  CmdGetOptionalParamLong(f, 3, &call.values[2]);
  for (int i = 1; i <= 2; ++i) {
    if (f->count > i && !InSizeRange(call.values[i])) {
      CmdReportError(kErrBadSize, f);
      return;
    }
  }
  Call(f, &call);
}
