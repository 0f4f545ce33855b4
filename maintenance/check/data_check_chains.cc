// The data check's walk of each table's deleted-record chain: from the head,
// each deleted entry holds ~(next number); the chain ends at 17000000 or
// more.  A chain that does not end within the table's record count of steps
// (a loop), leaves the table, reaches a live record or cannot be read is
// broken.
#include <cstring>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/record_numbers.h"
#include "maintenance/check/data_check_int.h"
#include "maintenance/progress/thermo.h"

namespace data_check {

bool WalkDeletedChain(Run& run, int16_t table, std::vector<bool>* members) {
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry)) return false;
  int32_t n = entry.deletedHead;
  for (int64_t steps = 0; n < kDeletedChainEnd; ++steps) {
    if (steps >= entry.recordCount || n < 0 || n >= entry.recordCount) return false;
    const size_t page = size_t(n >> 12);
    const auto& bad = run.badAddressPages;
    if (size_t(table) <= bad.size() && page < bad[size_t(table - 1)].size() &&
        bad[size_t(table - 1)][page])
      return false;
    DataAddress address = 0;
    int32_t length = 0;
    if (!ReadRecordEntry(table, n, &address, &length)) {
      EngineClearError();
      return false;
    }
    if (address >= 0) return false;
    if (members) {
      if (members->empty()) members->assign(size_t(entry.recordCount), false);
      (*members)[size_t(n)] = true;
    }
    n = ~address;
  }
  return true;
}

void CheckDeletedChains(Run& run) {
  for (const int16_t table : TablesToCheck(run)) {
    if (run.stopAll) break;
    LogLine title;
    title.Item(kTitleList, 3).Number(table);
    ThermoStart(title.Bytes(), 0, 0, 1);
    ThermoUpdate(0, 100, false);
    if (!WalkDeletedChain(run, table, nullptr)) {
      LogLine line;
      line.Text("[").Text(TableName(run, table)).Text("]").Problem(kProblemChain).Write();
      run.fileDamage = true;
      run.chainsBroken = true;
    }
    ThermoEnd();
  }
}

}  // namespace data_check
