// The data check's driver: the start, the order of the passes, and the end
// (summary, registers, dates, the repair).
#include "maintenance/check/data_check.h"

#include <algorithm>

#include "engine/index/index_pending.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_process.h"
#include "maintenance/check/check_log.h"
#include "maintenance/check/data_check_int.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/repair/repair_by_tags.h"
#include "maintenance/ui/questions.h"
#include "platform/memory_guard.h"
#include "resources/runtime/string_lists.h"

namespace data_check {
namespace {

// The repair by record tags, its messages sent where the summary goes.
int16_t RunRepairByTags(bool toReport) {
  if (!toReport) return RepairDataByTags(nullptr);
  std::vector<std::string> report;
  const int16_t result = RepairDataByTags(&report);
  for (const std::string& line : report) Questions().Report(line);
  return result;
}

DataTagRepair gTagRepair = &RunRepairByTags;

// 'RegA' ids of the operation dates.
enum : int16_t {
  kDateCheck = 3,
  kDateRepair = 4,
  kDateRecordsChecked = 6,
  kDateIndexesChecked = 7,
  kDateRecordsRepaired = 8,
  kDateIndexesRepaired = 9,
};

bool FullCheck(const Run& run) {
  const CheckDataParams& p = *run.params;
  return p.records.checkRecords && p.records.allTables && p.checkIndexes && p.allIndexes &&
         !p.stopped;
}

// The tables whose every record was checked.
std::vector<int16_t> WholeTablesChecked(const Run& run) {
  std::vector<int16_t> out;
  for (const int16_t t : TablesToCheck(run)) {
    int32_t first = 0, last = -1;
    bool partial = false;
    CheckRecordRange(t, run.params->records, &first, &last, &partial);
    if (!partial) out.push_back(t);
  }
  return out;
}

// Clears the registers of what was checked, and only those.
void ClearCheckedRegisters(const Run& run) {
  if (run.params->stopped) return;
  if (run.anyRecordsChecked) {
    if (run.params->records.allTables) {
      ClearDamageRegisters(1);
    } else {
      ClearRecordDamageRegisters(WholeTablesChecked(run));
    }
  }
  if (run.params->checkIndexes && run.params->allIndexes) ClearDamageRegisters(2);
}

// The file counts as cleanly closed: flush state 0 and word -1, the table
// header block written; the mark of an unclean close found at opening is
// cleared, so the flushes no longer keep it.
bool MarkClean() {
  const uint8_t kept = gDataFile.uncleanMark;
  gDataFile.uncleanMark = 0;
  if (DataFileWriteState(0, -1) != 0) {
    gDataFile.uncleanMark = kept;
    return false;
  }
  return DataHeaderWrite() == 0;
}

void StoreDates(const Run& run) {
  const bool records = run.anyRecordsChecked;
  const bool indexes = run.anyIndexesChecked;
  if (records) StoreOperationDate(run.repair ? kDateRecordsRepaired : kDateRecordsChecked);
  if (indexes) StoreOperationDate(run.repair ? kDateIndexesRepaired : kDateIndexesChecked);
  if (records || indexes) StoreOperationDate(run.repair ? kDateRepair : kDateCheck);
}

void ShowSummary(Run& run, int16_t item) {
  run.params->result.summaryItem = item;
  LogLine line;
  line.Item(kSummaryList, item).Note();
  const std::string text(reinterpret_cast<const char*>(line.Bytes() + 1), line.Bytes()[0]);
  if (run.params->toReport) {
    Questions().Report(text);
  } else {
    Questions().Alert(text);
  }
}

void SecondPass(Run& run) {
  OccupancyLoadError error;
  if (!run.map.Load(run.bounds, &error)) return;
  ReclaimIndexes(run);
  ReclaimRecords(run);
  ReclaimFileStructures(run);
}

// Steps 13 to 16: what the run found decides the summary and the repair.
void End(Run& run) {
  CheckDataResult& result = run.params->result;
  const bool damage = run.fileDamage || run.recordDamage || run.indexDamage;
  if (!damage) {
    if (run.params->stopped) return;
    if (FullCheck(run)) result.markedClean = MarkClean();
    ShowSummary(run, kSummarySound);
    ClearCheckedRegisters(run);
    StoreDates(run);
    return;
  }
  if (!gDatabaseFiles.dataFileUnusable) CacheFlushNow(true);
  if (run.fileDamage) {
    if (!run.repair) {
      ShowSummary(run, kSummaryFileDamage);
    } else {
      result.tagRepairResult = gTagRepair(run.params->toReport != 0);
      if (result.tagRepairResult == 0) StoreDates(run);
    }
    return;
  }
  if (!run.repair) {
    ShowSummary(run, kSummaryDamage);
    StoreDates(run);
    return;
  }
  RepairApplyResult applied;
  ApplyRepairList(&applied);
  QueueAllIndexesForRebuild();
  if (applied.failed) {
    // Some record could not be put on its chain: the damage stays recorded
    // as found, and the file is not called clean.
    ShowSummary(run, kSummaryDamage);
    return;
  }
  result.repaired = 1;
  ShowSummary(run, kSummaryRepaired);
  ClearCheckedRegisters(run);
  if (FullCheck(run)) result.markedClean = MarkClean();
  StoreDates(run);
}

void RunPasses(Run& run) {
  if (gDatabaseFiles.dataFileUnusable) {
    // The file was opened in a damaged state: the header and table block the
    // engine holds were made anew in memory and describe nothing of the file,
    // so nothing can be checked through them; only its record tags can
    // rebuild it.
    LogLine line;
    line.Item(kStructureList, kStructHeader).Problem(kProblemUnreadable).Write();
    run.fileDamage = true;
    End(run);
    return;
  }
  run.bounds.Load();
  OccupancyLoadError error;
  if (!run.map.Load(run.bounds, &error)) {
    LogLine line;
    line.Item(kStructureList, error.structureItem).Text(" ").Number(error.segment + 1);
    line.Problem(kProblemUnreadable).Write();
    run.fileDamage = true;
    // Bitmaps that cannot be read are the file's own structures: a repair
    // rebuilds the file from its record tags, which need no bitmap.  Without
    // memory nothing can be done.
    if (run.repair && error.summaryItem == kSummaryBitmaps) {
      End(run);
    } else {
      ShowSummary(run, error.summaryItem);
    }
    return;
  }
  CheckSegmentSizes(run);
  ClaimFileStructures(run);
  CheckRecordsFirstPass(run);
  if (!run.fileDamage && !run.stopAll) CheckDeletedChains(run);
  if (!run.stopAll) CheckIndexesFirstPass(run);
  const bool damage = run.fileDamage || run.recordDamage || run.indexDamage;
  if (damage && !run.chainsBroken && !run.stopAll) SecondPass(run);
  End(run);
}

}  // namespace

bool StopRequested(Run& run) {
  run.params->stopped = 1;
  // The error limit ends the whole check without a question.
  const int32_t limit = CheckLogErrorLimit();
  if (limit > 0 && CheckLogErrorCount() > limit) {
    run.stopAll = true;
    return true;
  }
  if (Questions().Confirm(QuestionKind::kStop, "Continue the check?")) {
    OperationInterrupted = 0;
    run.params->stopped = 0;
    return false;
  }
  if (Questions().Confirm(QuestionKind::kStop, "Stop every part of the check?")) run.stopAll = true;
  return true;
}

}  // namespace data_check

void SetDataTagRepair(DataTagRepair repair) {
  data_check::gTagRepair = repair ? repair : &data_check::RunRepairByTags;
}
DataTagRepair GetDataTagRepair() { return data_check::gTagRepair; }

void CheckDataFile(CheckDataParams& params) {
  using namespace data_check;
  Run run;
  run.params = &params;
  run.repair = params.repair != 0;
  params.stopped = 0;
  params.result = CheckDataResult{};
  OperationInterrupted = 0;
  // What the engine meets on the way goes to the check's own log and
  // registers, not to a message of its own.
  EngineProcessState* process = CurrentEngineProcess();
  const uint8_t collecting = process->collectErrors;
  process->collectErrors = 1;
  CheckLogStartRun();
  const int32_t savedLimit = CheckLogErrorLimit();
  if (run.repair) SetCheckLogErrorLimit(0);
  EmptyRepairList();
  CheckLogBeginList();
  ThermoStart(reinterpret_cast<const unsigned char*>(""), 0, 0, 1);
  // The check reads the files themselves: what the engine holds goes there
  // first, unless the file was opened damaged (what the engine holds then
  // was made in memory and must not be written over the file's bytes).
  if (!gDatabaseFiles.dataFileUnusable) CacheFlushNow(true);
  LoadTableNames(run);

  // Out of memory the check ends as stopped, with its summary line saying so.
  if (CatchMemoryErrors([&] {
        RunPasses(run);
        return 0;
      }) != 0) {
    run.stopAll = true;
    ShowSummary(run, kSummaryMemory);
  }

  if (run.stopAll) {
    LogLine line;
    line.Item(kTitleList, 4).Note();
  }
  // What the run registered goes into the registers in one update.
  WriteDamageRegisters();
  params.result.fileDamage = run.fileDamage;
  params.result.recordDamage = run.recordDamage;
  params.result.indexDamage = run.indexDamage;
  params.result.lines = CheckLogEndList();
  EmptyRepairList();
  run.map.Clear();
  SetCheckLogErrorLimit(savedLimit);
  ThermoEnd();
  process->collectErrors = collecting;
}
