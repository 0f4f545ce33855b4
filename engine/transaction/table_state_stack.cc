// The per-table stack of current-record states kept around a validation: the
// process's current records are set aside while validation loads and saves
// records through the same tables, and come back afterwards.  The stack's
// depth is the process's record level, which the window commands pop back
// to.
#include <algorithm>

#include "engine/context/engine_process.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/transaction/transaction.h"
#include "engine/transaction/transaction_int.h"

namespace {

std::vector<SavedTableState>* StackOf(int16_t table) {
  TransactionProcess& t = CurrentTransaction();
  if (t.savedStates.size() <= size_t(table)) t.savedStates.resize(size_t(table) + 1);
  return &t.savedStates[size_t(table)];
}

}  // namespace

void PushTableStates() {
  ForEachTable([](int16_t table, TableState* s) {
    SavedTableState saved;
    saved.record = s->loaded ? s->record : TbxHandle{};
    saved.number = s->currentRecord;
    saved.changeCount = s->changeCount;
    saved.readOnly = s->inUseElsewhere;
    saved.packedSize = s->packedSize;
    saved.changed = s->changed;
    StackOf(table)->push_back(saved);
    s->changeCount += 1;
    // The buffer now belongs to the saved state; the table has no record.
    s->loaded = 0;
    s->record = TbxHandle{};
    s->currentRecord = kNoRecord;
    s->changed = 0;
    s->inUseElsewhere = 0;
  });
}

void PopTableStates() {
  ForEachTable([](int16_t table, TableState* s) {
    std::vector<SavedTableState>* stack = StackOf(table);
    if (stack->empty()) return;
    const SavedTableState saved = stack->back();
    stack->pop_back();
    // A record loaded since the push is not the process's current one.
    if (s->record && s->record != saved.record) TableReleaseCurrent(int16_t(-table));
    s->currentRecord = saved.number >= kTransactionRecordBase ? kNewRecord : saved.number;
    s->inUseElsewhere = saved.readOnly;
    s->record = saved.record;
    s->loaded = saved.record ? 1 : 0;
    s->changeCount = saved.changeCount;
    s->packedSize = saved.packedSize;
    s->changed = saved.changed;
  });
  ForgetIdleTransaction();
}

// For validation: the saved state of the table on top of its stack, or null.
SavedTableState* TopSavedState(int16_t table) {
  std::vector<SavedTableState>* stack = StackOf(table);
  return stack->empty() ? nullptr : &stack->back();
}

int32_t ProcessRecordLevel() {
  // Every push and pop takes every table, so the tables' stacks are as deep
  // as each other; the deepest counts should one have been missed.
  const TransactionProcess* t = FindTransaction(CurrentEngineProcess());
  size_t depth = 0;
  if (t != nullptr)
    for (const auto& stack : t->savedStates) depth = std::max(depth, stack.size());
  return int32_t(depth);
}

void ProcessPopRecords(int32_t level) {
  int32_t depth = ProcessRecordLevel();
  const int32_t target = std::max<int32_t>(level, 0);
  while (depth > target) {
    PopTableStates();
    const int32_t now = ProcessRecordLevel();
    if (now >= depth) break;  // nothing left that a pop can take
    depth = now;
  }
}
