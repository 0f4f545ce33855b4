// The operations the maintenance window's buttons start.
#include <string>
#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/datafile/data_file.h"
#include "maintenance/check/check_log.h"
#include "maintenance/check/data_check.h"
#include "maintenance/compact/compact_database.h"
#include "maintenance/database/structure_check_hook.h"
#include "maintenance/maintain/maintenance_context.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/repair/repair_by_tags.h"
#include "maintenance/sort/table_sort_command.h"
#include "maintenance/ui/questions.h"
#include "maintenance/window/damages_dial.h"
#include "maintenance/window/maintain_dial.h"
#include "maintenance/window/small_dials.h"
#include "maintenance/window/window_texts.h"
#include "resources/runtime/compiled_structure.h"
#include "shell/app/process_end.h"

namespace {

constexpr int16_t kDateCompaction = 5;
// 'STR#' 8012: the report's titles.
constexpr int16_t kTitleCheck = 9;
constexpr int16_t kTitleRepair = 11;
constexpr int16_t kTitleStructure = 13;
constexpr int16_t kTitleTables = 14;
constexpr int16_t kTitleIndexes = 15;
constexpr int16_t kTitleAll = 16;
constexpr int16_t kTitleTags = 17;
constexpr int16_t kCheckStopped = 39;
// The details of the damages dialog: its parts.
constexpr int32_t kDetailsRecords = 2;
constexpr int32_t kDetailsIndexes = 4;

bool IsPageButton(const std::string& name) {
  return name.size() == 6 && name.compare(0, 5, "rPage") == 0 && name[5] >= '1' && name[5] <= '4';
}

std::string CompactionOutcome(int16_t code) {
  return "The compaction did not complete (error " + std::to_string(code) +
         "); the old files are unchanged.";
}

}  // namespace

void AMaintainDial::HandleClick(const std::string& name) {
  if (IsPageButton(name)) {
    ShowPage(int16_t(name[5] - '0'));
    return;
  }
  if (name == "vDataSeg" || name == "vDataSize") {
    ShowSegmentInfo(GetLong(name.c_str()) - 1);
  } else if (name == "bCompactS") {
    CompactStructure();
  } else if (name == "bCompactD") {
    CompactData();
  } else if (name == "bSort") {
    // The sort's outcome is the report's line.
    report_.Clear();
    if (SortTableCommand()) report_.Show();
    ShowDataStatistics();
  } else if (name == "bCheckS" || name == "bRepairS") {
    CheckStructure(name == "bRepairS");
  } else if (name == "bCheckT" || name == "bRepairT") {
    CheckTables(name == "bRepairT");
  } else if (name == "bCheckAll" || name == "bRepairAll") {
    CheckAll(name == "bRepairAll");
  } else if (name == "bCheckX" || name == "bRepairX") {
    CheckIndexes(name == "bRepairX");
  } else if (name == "bRepairTAG") {
    RepairByTags();
  } else if (name == "bSetPrefs") {
    EditPreferences();
  } else if (name == "bBack") {
    report_.ShowPage();
  } else if (name == "bQuit") {
    QuitRequested = 1;
  } else if (name == "bReopen") {
    QuitRequested = 1;
    ReopenRequested = 1;
  }
  ShowLastOperationDates();
}

void AMaintainDial::EditPreferences() { ::EditPreferences(&gToolPreferences); }

void AMaintainDial::CompactStructure() {
  CompactionParams params;
  params.dialog = this;
  params.compactStructure = 1;
  params.compiled = context_->compiled;
  params.dropCompiledCode = GetLong("bDropCompiled") != 0 ? 1 : 0;
  const int16_t code = CompactDatabase(params, &CompactProgressCallback, 1);
  ShowStructureStatistics();
  if (code != 0) {
    if (code != kCompactStoppedByUser) Questions().Alert(CompactionOutcome(code));
    return;
  }
  if (context_->compiled && params.dropCompiledCode) {
    SetLong("bDropCompiled", 0);
    Enable("bDropCompiled", false);
  }
  // Only a compaction that completed is dated.
  StoreOperationDate(kDateCompaction);
}

void AMaintainDial::CompactData() {
  CompactionParams params;
  params.dialog = this;
  params.compactData = 1;
  const int16_t code = CompactDatabase(params, &CompactProgressCallback, 1);
  if (code != 0 && code != kCompactStoppedByUser) Questions().Alert(CompactionOutcome(code));
  ShowDataStatistics();
}

void AMaintainDial::CheckStructure(bool repair) {
  report_.Clear();
  report_.AppendLine(WindowText(repair ? kTitleRepair : kTitleCheck) + WindowText(kTitleStructure));
  CheckReportSink sink(&report_);
  StructureCheckRequest request;
  request.kind = repair ? kStructureRepairKind : kStructureCheckKind;
  request.logInFirst = 1;
  request.reportSink = &sink;
  CallCheckRepairStructure(request);
  if (repair && GetCompiledCodeKind(gDatabaseFiles.structureRef) == 2) TouchStructureStamp();
  ShowStructureStatistics();
  report_.Show();
}

namespace {

// The check from the window, and after a check the damages it found.
void RunDataCheck(AMaintainDial& dialog, CheckDataParams& params, int16_t part, int32_t details) {
  CheckReport& report = dialog.Report();
  report.Clear();
  report.AppendLine(WindowText(params.repair ? kTitleRepair : kTitleCheck) + WindowText(part));
  params.toReport = 1;
  OperationInterrupted = 0;
  SetRepairRunning(params.repair != 0);
  CheckDataFile(params);
  SetRepairRunning(false);
  if (params.stopped) report.AppendLine(WindowText(kCheckStopped));
  if (!params.repair && !params.stopped) {
    MaintenanceContext& c = dialog.Context();
    c.structureChoice = c.recordChoice = c.indexChoice = 0;
    int16_t structure = 0, records = 0, indexes = 0;
    ReadDamageRegisters(&structure, &records, &indexes);
    c.structureLevel = structure;
    c.recordLevel = records;
    c.indexLevel = indexes;
    int32_t found = 0;
    if ((details & kDetailsRecords) && records != 0) found |= kDetailsRecords;
    if ((details & kDetailsIndexes) && indexes != 0) found |= kDetailsIndexes;
    // The registered damage shows every part the check covered once any of
    // them has some.
    if (found != 0 && ShowDetailsDialog(details, false)) {
      if (found & kDetailsRecords) c.recordChoice = records == 1 ? 1 : 2;
      if (found & kDetailsIndexes) c.indexChoice = indexes == 1 ? 1 : 2;
      RunChosenRepairs(&c, &report);
    }
  }
  dialog.ShowDataStatistics();
  report.Show();
}

}  // namespace

void AMaintainDial::CheckAll(bool repair) {
  CheckDataParams params;
  params.repair = repair ? 1 : 0;
  params.records.checkRecords = 1;
  params.records.allTables = 1;
  params.checkIndexes = 1;
  params.allIndexes = 1;
  RunDataCheck(*this, params, kTitleAll, kDetailsRecords | kDetailsIndexes);
}

void AMaintainDial::CheckTables(bool repair) {
  std::vector<TableSelectionEntry> entries;
  if (!SelectTables(&entries, repair)) return;
  CheckDataParams params;
  params.repair = repair ? 1 : 0;
  bool every = true;
  for (const TableSelectionEntry& e : entries) {
    if (e.selected) params.records.items.push_back(CheckSelectionItem{e.table, -1});
    every = every && e.selected;
  }
  params.records.checkRecords = params.records.items.empty() ? 0 : 1;
  params.records.allTables = every ? 1 : 0;
  RunDataCheck(*this, params, kTitleTables, kDetailsRecords);
}

void AMaintainDial::CheckIndexes(bool repair) {
  std::vector<uint8_t> chosen;
  if (!SelectIndexes(&chosen, repair)) return;
  CheckDataParams params;
  params.repair = repair ? 1 : 0;
  bool every = true;
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (chosen[i]) params.indexSelection.indexes.push_back(int32_t(i + 1));
    every = every && chosen[i];
  }
  params.checkIndexes = params.indexSelection.indexes.empty() ? 0 : 1;
  params.allIndexes = every ? 1 : 0;
  RunDataCheck(*this, params, kTitleIndexes, kDetailsIndexes);
}

void AMaintainDial::RepairByTags() {
  report_.Clear();
  report_.AppendLine(WindowText(kTitleRepair) + WindowText(kTitleTags));
  EngineClearError();
  OperationInterrupted = 0;
  std::vector<std::string> lines;
  SetRepairRunning(true);
  RepairDataByTags(&lines);
  SetRepairRunning(false);
  for (const std::string& line : lines) report_.AppendLine(line);
  report_.Show();
  ShowDataStatistics();
}
