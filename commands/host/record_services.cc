#include "commands/host/record_services.h"

#include <vector>

#include "commands/host/host_service_table.h"
#include "commands/host/record_frame.h"

#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"
#include "engine/select/selection.h"
#include "resources/runtime/record_helpers.h"

namespace {

// The two load flags of a reload, as the load context's flag carries them.
int16_t LoadFlags(bool first, bool second) { return int16_t((first ? 1 : 0) | (second ? 2 : 0)); }

// The record at the position, -1 when the position is outside the selection.
int32_t RecordAtPosition(const TableState& state, int16_t table) {
  const int32_t position = state.selectionPosition;
  return position >= 0 && position < state.selectionCount ? SelectionGetAt(position, table) : -1;
}

void NewRecord(TableState&, PluginParamBlock* block) {
  RecordLoadWithContext(-3, block->number, TbxHandle{}, TbxHandle{},
                        LoadFlags(block->flagA != 0, block->flagB != 0));
}

void SaveOrRelease(TableState&, PluginParamBlock* block) {
  SaveOrReleaseCurrentRecord(block->number);
}

void First(TableState& state, PluginParamBlock* block) {
  state.selectionPosition = 0;
  GoToRecord(RecordAtPosition(state, block->number), block->number, block);
}

void Next(TableState& state, PluginParamBlock* block) {
  if (state.selectionPosition < state.selectionCount) ++state.selectionPosition;
  GoToRecord(RecordAtPosition(state, block->number), block->number, block);
}

void Previous(TableState& state, PluginParamBlock* block) {
  state.selectionPosition =
      state.selectionPosition < 1 ? kBeforeSelection : state.selectionPosition - 1;
  GoToRecord(RecordAtPosition(state, block->number), block->number, block);
}

void GoToPosition(TableState& state, PluginParamBlock* block) {
  if (block->longIn < 0 || block->longIn >= state.selectionCount) {
    LastEngineError = 4002;
    return;
  }
  state.selectionPosition = block->longIn;
  GoToRecord(RecordAtPosition(state, block->number), block->number, block);
}

void Size(TableState& state, PluginParamBlock* block) { block->paramA = state.selectionCount; }

void DeleteSelection(TableState& state, PluginParamBlock* block) {
  const int16_t table = block->number;
  // Every number first: a deletion may take its record out of the selection
  // and move the later ones down.
  std::vector<int32_t> records;
  records.reserve(size_t(state.selectionCount));
  for (int32_t i = 0; i < state.selectionCount; ++i) records.push_back(SelectionGetAt(i, table));
  for (const int32_t record : records)
    if (record >= 0) RecordDelete(table, record, true, false);
  TableState* after = CurrentTableState(table);  // a deletion may yield
  if (after != nullptr) after->selectionPosition = 0;
  SetSelectionSize(table, 0);
}

void BeforeSelection(TableState& state, PluginParamBlock* block) {
  block->paramA = state.selectionPosition == kBeforeSelection || state.selectionCount == 0;
}

void AfterSelection(TableState& state, PluginParamBlock* block) {
  const bool inside =
      state.selectionPosition < state.selectionCount || state.selectionPosition == kBeforeSelection;
  block->paramA = inside ? 0 : 1;
}

void ReadOnly(TableState& state, PluginParamBlock* block) { block->paramA = state.readOnly != 0; }

void LoadAtPosition(TableState& state, PluginParamBlock* block) {
  const int32_t record = RecordAtPosition(state, block->number);
  if (record < 0) return;
  RecordLoadWithContext(record, block->number, TbxHandle{}, TbxHandle{}, 0);
}

void Reload(TableState& state, PluginParamBlock* block, bool first) {
  if (state.loaded == 0) return;
  RecordLoadWithContext(kKeepCurrentRecord, block->number, TbxHandle{}, TbxHandle{},
                        LoadFlags(first, !first));
}
void ReloadFirst(TableState& state, PluginParamBlock* block) { Reload(state, block, true); }
void ReloadSecond(TableState& state, PluginParamBlock* block) { Reload(state, block, false); }

void Position(TableState& state, PluginParamBlock* block) {
  block->paramA = state.selectionPosition;
}
void CurrentNumber(TableState& state, PluginParamBlock* block) {
  block->longIn = state.currentRecord;
}

void GoToRecordNumber(TableState&, PluginParamBlock* block) {
  const int16_t table = block->number;
  const int32_t record = block->longIn;
  DataTableEntry entry;
  const int32_t count = GetTableEntry(table, &entry) ? entry.recordCount : 0;
  // A deleted record has no address: it is out of range as much as a number
  // past the end, and the selection stays as it was.
  int32_t length = 0;
  if (record < 0 || record >= count || GetRecordAddress(record, table, &length) < 0) {
    LastEngineError = 4002;
    return;
  }
  SelectOneRecord(table, record);
  TableState* after = CurrentTableState(table);
  if (after == nullptr) return;
  after->selectionPosition = 0;
  if (after->selectionCount > 0) GoToRecord(RecordAtPosition(*after, table), table, block);
}

// clang-format off
constexpr HostServiceRow kRows[] = {
    {1, &ServeTable<NewRecord>},        {2, &ServeTable<SaveOrRelease>},   {3, &ServeTable<Next>},
    {4, &ServeTable<Previous>},         {5, &ServeTable<GoToPosition>},    {6, &ServeTable<Size>},
    {7, &ServeTable<DeleteSelection>},  {8, &ServeTable<First>},           {15, &ServeTable<BeforeSelection>},
    {16, &ServeTable<AfterSelection>},  {40, &ServeTable<ReadOnly>},       {42, &ServeTable<LoadAtPosition>},
    {43, &ServeTable<ReloadFirst>},     {44, &ServeTable<ReloadSecond>},   {51, &ServeTable<Position>},
    {73, &ServeTable<CurrentNumber>},   {96, &ServeTable<GoToRecordNumber>},
};
// clang-format on

}  // namespace

std::span<const HostServiceRow> RecordServiceRows() { return kRows; }

bool QuietSectionOpen() { return QuietSectionDepth != 0 && EngineCurrentProcess() == 1; }

TableState* TableOf(PluginParamBlock* block) {
  const int16_t table = block->number;
  TableState* state =
      table >= 1 && table <= EngineTableCount() ? CurrentTableState(table) : nullptr;
  if (state == nullptr) block->result = 4001;
  return state;
}

void GoToRecord(int32_t record, int16_t table, const PluginParamBlock* block) {
  TableGotoRecord(record, table, false);
  if (block->flagA != 0 || block->flagB != 0)
    RecordLoadWithContext(kKeepCurrentRecord, table, TbxHandle{}, TbxHandle{},
                          LoadFlags(block->flagA != 0, block->flagB != 0));
}
