#include "engine/records/table_states.h"

#include <cstddef>

#include "engine/context/engine_inner.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_buffer.h"
#include "engine/records/relations.h"
#include "engine/records/sort_criteria.h"
#include "engine/datafile/table_list.h"
#include "engine/records/transaction_map.h"

namespace {

EngineProcessReleaseProc gReleaseProc = nullptr;

void FreeTable(TableState& t, int16_t table) {
  DisposeHandleAndClear(&t.transactionRecords);
  // Every level of the maps and the versions they hold; the relation states
  // with their subtables' states; the sort formulas.
  TransactionRecordMapsRelease(&t);
  RelationStatesDispose(&t.relationStates);
  TableStateClearSortOrder(&t);
  DisposeHandleAndClear(&t.selection);
  // The current record buffer owns its values and subrecords.
  RecordDispose(EngineTableDescriptor(table), t.record);
  t.record = TbxHandle{};
  t = TableState{};
}

void SizeTableStates(EngineProcessState* s) {
  const size_t wanted = size_t(EngineTableCount()) + 1;
  if (s->tables.size() < wanted) s->tables.resize(wanted);
}

bool SizeStatesOf(EngineProcessState* state, int16_t process, void* context) {
  if (process != *static_cast<const int16_t*>(context)) return true;
  SizeTableStates(state);
  return false;
}

}  // namespace

void SetEngineProcessReleaseProc(EngineProcessReleaseProc proc) { gReleaseProc = proc; }

void EnsureTableStates(int16_t other) {
  SizeTableStates(CurrentEngineProcess());
  if (other > 0 && other != EngineCurrentProcess())
    ForEachEngineProcessState(&SizeStatesOf, &other);
}

void EngineProcessStateRelease(EngineProcessState* state) {
  if (!state) return;
  if (gReleaseProc) gReleaseProc(state);
  else EngineInnerAbsent("the selections' release of a process");
  for (size_t t = 0; t < state->tables.size(); ++t) FreeTable(state->tables[t], int16_t(t));
  DisposeHandleAndClear(&state->loadBuffer);
  DisposeHandleAndClear(&state->indexTransactionStates);
  DisposeHandleAndClear(&state->foundStored);
  DisposeHandleAndClear(&state->foundTransaction);
  *state = EngineProcessState{};
}

void TakeTableStates(std::vector<TableState>* saved) {
  saved->clear();
  saved->swap(CurrentEngineProcess()->tables);
}

void GiveBackTableStates(std::vector<TableState>* saved) {
  std::vector<TableState>& tables = CurrentEngineProcess()->tables;
  for (size_t t = 0; t < tables.size(); ++t) FreeTable(tables[t], int16_t(t));
  tables.swap(*saved);
  saved->clear();
}
