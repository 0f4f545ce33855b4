// The per-process transaction records and the program-wide counters.
#include <map>

#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/transaction/transaction.h"
#include "engine/transaction/transaction_int.h"

namespace {

// Keyed by the process's engine state: the process layer switches states with
// the processes, so each process finds its own record.
std::map<const EngineProcessState*, TransactionProcess>& Processes() {
  static std::map<const EngineProcessState*, TransactionProcess> processes;
  return processes;
}

// Each entry of TableState::transactionRecords: int32 record, int32 packed size.
constexpr int32_t kSaveEntryBytes = 8;
// Bytes counted per saved image beyond its packed size.
constexpr int32_t kBytesPerSave = 1024;

}  // namespace

int32_t gValidationDepth = 0;

TransactionProcess* FindTransaction(const EngineProcessState* state) {
  auto& all = Processes();
  const auto it = all.find(state);
  return it == all.end() ? nullptr : &it->second;
}

void EraseTransaction(const EngineProcessState* state) { Processes().erase(state); }

TransactionProcess& CurrentTransaction() { return Processes()[CurrentEngineProcess()]; }

void ForgetIdleTransaction() {
  auto& all = Processes();
  const auto it = all.find(CurrentEngineProcess());
  if (it == all.end()) return;
  const TransactionProcess& t = it->second;
  bool stacked = false;
  for (const auto& table : t.savedStates) stacked = stacked || !table.empty();
  if (t.fileOffset == -1 && !stacked && !t.ending && t.resultWord == 0) all.erase(it);
}

int64_t ProcessTransactionBytes() {
  int64_t total = 0;
  ForEachTable([&](int16_t, TableState* s) {
    if (!s->transactionRecords) return;
    const int32_t entries = CacheHandleSize(s->transactionRecords) / kSaveEntryBytes;
    for (int32_t i = 0; i < entries; ++i) {
      total += CacheWordAt(s->transactionRecords, 2 * i + 1) + kBytesPerSave;
    }
  });
  return total;
}

bool TransactionActive() { return CurrentEngineProcess()->transactionActive != 0; }

bool TransactionEnding() {
  const auto& all = Processes();
  const auto it = all.find(CurrentEngineProcess());
  return it != all.end() && it->second.ending != 0;
}

int16_t TransactionResultWord() {
  const auto& all = Processes();
  const auto it = all.find(CurrentEngineProcess());
  return it == all.end() ? 0 : it->second.resultWord;
}

int32_t TransactionValidationDepth() { return gValidationDepth; }

void ResetTransactionsForTests() {
  CloseOpenTransactionFile();
  Processes().clear();
  gValidationDepth = 0;
}
