#include "commands/host/set_services.h"

#include "commands/host/host_service_table.h"
#include "commands/host/record_frame.h"
#include "engine/records/record_load.h"
#include "engine/select/named_selections.h"
#include "engine/select/named_sets.h"
#include "engine/select/selection.h"

namespace {

constexpr int16_t kNamedSelectionUnusable = int16_t(55559);

void CopyToSet(TableState& state, PluginParamBlock* block) {
  const int32_t position =
      state.selectionPosition < state.selectionCount ? state.selectionPosition : -1;
  CopySelectionToSet(block->text, block->number, position);
}

void UseNamedSet(TableState&, PluginParamBlock* block) {
  int16_t table = 0;
  int32_t position = 0;
  if (UseSet(block->text, &table, &position) != 0) return;
  // The set's own table: its records became that table's selection.
  const TableState* state = CurrentTableState(table);
  if (state == nullptr) return;
  if (position >= 0 && position < state->selectionCount) {
    GoToRecord(SelectionGetAt(position, table), table, block);
  } else {
    TableReleaseCurrent(table);
  }
}

void AddToSet(TableState& state, PluginParamBlock* block) {
  if (state.currentRecord >= 0) AddCurrentRecordToSet(block->text, block->number, true);
}

void EmptySet(TableState&, PluginParamBlock* block) { CreateEmptySet(block->text, block->number); }
void DeleteNamedSet(TableState&, PluginParamBlock* block) { DeleteSetAndNewRecords(block->text); }

void CopyOrCutSelection(TableState&, PluginParamBlock* block) {
  if (block->flagA != 0) {
    CopyNamedSelection(block->text, block->number);
  } else {
    CutNamedSelection(block->text, block->number);
  }
}

void UseSelection(PluginParamBlock* block) {
  if (UseNamedSelection(block->text) == -1) block->result = kNamedSelectionUnusable;
}

void FindSelection(PluginParamBlock* block) {
  LastEngineError = 0;
  bool interprocess = false;
  FindNamedSelection(block->text, &interprocess);
  block->result = LastEngineError;
}

constexpr HostServiceRow kRows[] = {
    {28, &ServeTable<CopyToSet, kQuietRule>},
    {29, &ServeTable<UseNamedSet, kQuietRule>},
    {74, &ServeTable<AddToSet>},
    {75, &ServeTable<EmptySet, kQuietRule>},
    {76, &ServeTable<DeleteNamedSet, kQuietRule>},
    {354, &ServeTable<CopyOrCutSelection, kAnswerError>},
    {355, &UseSelection},
    {356, &FindSelection},
};

}  // namespace

std::span<const HostServiceRow> SetServiceRows() { return kRows; }
