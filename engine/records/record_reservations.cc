#include "engine/records/record_reservations.h"

#include <cstddef>
#include <new>

#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"

namespace {

constexpr int32_t kNewRecordNumber = -3;
// Records created inside a transaction are numbered from here, per process.
constexpr int32_t kTransactionNumberBase = 18000000;

bool IsTransactionNumber(int32_t record) { return record >= kTransactionNumberBase; }

// Removes entry i by moving the last entry into its place.
void RemoveAt(std::vector<ReservedRecord>& list, size_t i) {
  list[i] = list.back();
  list.pop_back();
}

}  // namespace

bool ReserveRecord(int16_t table, int32_t record) {
  TableListEntry* e = EngineTable(table);
  if (!e) return false;
  try {
    // The list grows by 16 entries at a time.
    if (e->reserved.size() == e->reserved.capacity())
      e->reserved.reserve((e->reserved.size() / 16 + 1) * 16);
    e->reserved.push_back({record, EngineCurrentProcess()});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ReleaseReservedRecord(int16_t table, int32_t record) {
  TableListEntry* e = EngineTable(table);
  if (!e || record == kNewRecordNumber) return;
  const int16_t me = EngineCurrentProcess();
  auto& list = e->reserved;
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].record != record) continue;
    if (IsTransactionNumber(record) && list[i].process != me) continue;
    if (list[i].process == me) RemoveAt(list, i);
    return;
  }
}

void ReleaseProcessReservations(int16_t table, int16_t process) {
  TableListEntry* e = EngineTable(table);
  if (!e) return;
  auto& list = e->reserved;
  for (size_t i = list.size(); i-- > 0;)
    if (list[i].process == process) RemoveAt(list, i);
}

bool IsRecordReserved(int16_t table, int32_t record) {
  const TableListEntry* e = EngineTable(table);
  if (!e) return false;
  const int16_t me = EngineCurrentProcess();
  for (size_t i = e->reserved.size(); i-- > 0;) {
    const ReservedRecord& r = e->reserved[i];
    if (r.record == record && (!IsTransactionNumber(record) || r.process == me)) return true;
  }
  return false;
}

void ListReservedRecords(std::vector<ReservedRecordItem>* out) {
  if (!out) return;
  out->clear();
  try {
    for (int16_t t = 1; t <= EngineTableCount(); ++t)
      for (const ReservedRecord& r : EngineTable(t)->reserved)
        if (!IsTransactionNumber(r.record)) out->push_back({r.record, t});
  } catch (const std::bad_alloc&) {
    out->clear();  // no room for the list: an empty answer, never a partial one
  }
}
