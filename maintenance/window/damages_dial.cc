#include "maintenance/window/damages_dial.h"

#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/datafile/table_list.h"
#include "engine/index/index_descriptor.h"
#include "engine/records/field_descriptors.h"
#include "maintenance/check/data_check.h"
#include "maintenance/database/structure_check_hook.h"
#include "maintenance/database/table_names.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/maintain/maintenance_context.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/repair/repair_by_tags.h"
#include "maintenance/window/check_report.h"
#include "maintenance/window/host_dialog.h"
#include "maintenance/window/small_dials.h"
#include "maintenance/window/window_texts.h"
#include "platform/tbx_resources.h"
#include "shell/app/process_end.h"

namespace {

constexpr int32_t kMostStructureEntries = 10;
constexpr int32_t kMostRecordEntries = 50;
constexpr int32_t kMostIndexEntries = 10;
constexpr int32_t kNotClosedCleanly = 3;
constexpr int16_t kReportPage = 3;

// 'STR#' 8012 items.
enum : int16_t {
  kUnreadable = 2,
  kNothingRegistered = 3,
  kStructureStatus = 5,
  kRecordsStatus = 6,
  kIndexesStatus = 7,
  kRepairTitle = 11,
  kStructureTitle = 13,
  kTablesTitle = 14,
  kIndexesTitle = 15,
  kTagsTitle = 17,
  kRegisteredOn = 22,
  kStructureHeading = 23,
  kRecordsHeading = 24,
  kIndexesHeading = 25,
  kAskTagRebuild = 41,
  kNotClosedStatus = 42,
};

const char kEndOfLine[] = "\r\n";

std::string TwoDigits(int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The register's date line, when the date is complete.
std::string DateLine(const RegisterDate& d) {
  if (d.year == 0 || d.month == 0 || d.day == 0) return "";
  return WindowText(kRegisteredOn) + " " + std::to_string(d.year) + "-" + TwoDigits(d.month) + "-" +
         TwoDigits(d.day) + " " + TwoDigits(d.hour) + ":" + TwoDigits(d.minute) + ":" +
         TwoDigits(d.second) + kEndOfLine;
}

std::string FourCC(OSType type) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char((type >> (24 - 8 * i)) & 0xFF);
  return s;
}

std::string StructurePart() {
  std::string text = WindowText(kStructureHeading) + kEndOfLine;
  std::vector<StructureDamageEntry> entries(kMostStructureEntries);
  RegisterDate date;
  const int32_t n = ReadStructureDamageRegister(entries.data(), kMostStructureEntries, &date);
  if (n < 0) return text + WindowText(kUnreadable) + kEndOfLine;
  text += DateLine(date);
  if (n == 0) return text + WindowText(kNothingRegistered) + kEndOfLine;
  for (int32_t i = 0; i < std::min(n, kMostStructureEntries); ++i) {
    const StructureDamageEntry& e = entries[size_t(i)];
    text += FourCC(e.type) + " (" + std::to_string(e.id) + ")";
    if (e.name[0] != 0)
      text += " \"" + std::string(reinterpret_cast<const char*>(e.name + 1), e.name[0]) + "\" ";
    text += kEndOfLine;
  }
  return text;
}

std::string RecordsPart() {
  std::string text = WindowText(kRecordsHeading) + kEndOfLine;
  std::vector<int32_t> pairs(2 * kMostRecordEntries, -1);
  int32_t total = 0;
  const int32_t answer =
      ReadAllRecordDamageRegisters(EngineTableCount(), pairs.data(), kMostRecordEntries, &total);
  if (answer == kUncleanCloseResult) return text + WindowText(kNotClosedStatus) + kEndOfLine;
  if (total < 0 || total > kMostRecordEntries)
    return text + WindowText(kRecordsStatus) + kEndOfLine;
  RegisterDate date;
  std::vector<int32_t> first(kMostRecordEntries, -1);
  if (total > 0)
    ReadRecordDamageRegister(int16_t(pairs[0]), first.data(), kMostRecordEntries, &date);
  text += DateLine(date);
  if (total == 0) return text + WindowText(kNothingRegistered) + kEndOfLine;
  for (int32_t i = 0; i < total; ++i)
    text += "[" + TableLabel(pairs[size_t(2 * i)]) + "] #" +
            std::to_string(pairs[size_t(2 * i + 1)]) + kEndOfLine;
  return text;
}

std::string IndexesPart() {
  std::string text = WindowText(kIndexesHeading) + kEndOfLine;
  std::vector<int32_t> indexes(kMostIndexEntries, -1);
  RegisterDate date;
  const int32_t n = ReadIndexDamageRegister(indexes.data(), kMostIndexEntries, &date);
  if (n == kUncleanCloseResult) return text + WindowText(kNotClosedStatus) + kEndOfLine;
  if (n < 0 || n > kMostIndexEntries) return text + WindowText(kIndexesStatus) + kEndOfLine;
  text += DateLine(date);
  if (n == 0) return text + WindowText(kNothingRegistered) + kEndOfLine;
  for (int32_t i = 0; i < n; ++i) text += IndexLabel(indexes[size_t(i)]) + kEndOfLine;
  return text;
}

// While no database is open (a structure the opening refused), the
// structure's register is read from the refused file's companion, opened
// read only for the reading and closed again.
class RefusedStructureRegister {
 public:
  explicit RefusedStructureRegister(const MaintenanceContext* c) {
    if (!c->structureAlone || gDatabaseFiles.structureCompanionRef > 0) return;
    opened_ = OpenStructureResourceFile(c->structureFile, kTbxReadPerm);
    if (opened_ > 0) gDatabaseFiles.structureCompanionRef = opened_;
  }
  ~RefusedStructureRegister() {
    if (opened_ <= 0) return;
    TbxResourceFileClose(opened_);
    gDatabaseFiles.structureCompanionRef = -1;
  }
  RefusedStructureRegister(const RefusedStructureRegister&) = delete;
  RefusedStructureRegister& operator=(const RefusedStructureRegister&) = delete;

 private:
  int16_t opened_ = -1;
};

class ADetailsDial : public VDialQz {
 public:
  ADetailsDial(int32_t details, bool secondPage)
      : VDialQz("FDDetails", 45), details_(details), secondPage_(secondPage) {}

 protected:
  void Init() override {
    SetText("vDetails", DetailsText(details_));
    if (secondPage_) GotoPage(2);
  }

 private:
  int32_t details_;
  bool secondPage_;
};

// One part of the damages dialog: its objects' names by prefix.
struct DamagePart {
  const char* prefix;   // "sr", "dr", "xr"
  const char* details;  // its details button
  int32_t MaintenanceContext::* level;
  int32_t MaintenanceContext::* choice;
  int16_t statusItem;
  int32_t detailsBit;
};
constexpr DamagePart kParts[] = {
    {"sr", "bSDetails", &MaintenanceContext::structureLevel, &MaintenanceContext::structureChoice,
     kStructureStatus, kDetailsStructure},
    {"dr", "bDDetails", &MaintenanceContext::recordLevel, &MaintenanceContext::recordChoice,
     kRecordsStatus, kDetailsRecordsPart},
    {"xr", "bXDetails", &MaintenanceContext::indexLevel, &MaintenanceContext::indexChoice,
     kIndexesStatus, kDetailsIndexesPart},
};

std::string Name(const DamagePart& part, const char* suffix) {
  return std::string(part.prefix) + suffix;
}

class AToolsShowDamagesDial : public VDialQz {
 public:
  explicit AToolsShowDamagesDial(MaintenanceContext* context)
      : VDialQz("FDProblem", 44), c_(context), report_(this, kReportPage) {}

 protected:
  void Init() override {
    bool notClosed = false;
    SetText("sMessage", "");
    for (const DamagePart& part : kParts) {
      notClosed = notClosed || c_->*part.level == kNotClosedCleanly;
      SetUpPart(part);
    }
    GotoPage(notClosed ? 2 : 1);
    EnableRepair();
  }

  void HandleClick(const std::string& name) override {
    for (const DamagePart& part : kParts) {
      if (name == part.details) {
        RefusedStructureRegister scope(c_);
        ShowDetailsDialog(part.detailsBit, false);
      }
      if (name == Name(part, "Few")) c_->*part.choice = 1;
      if (name == Name(part, "All")) c_->*part.choice = 2;
      if (name == Name(part, "Nothing")) c_->*part.choice = 0;
    }
    // Leaving the records as they are leaves their indexes too.
    if (name == "drNothing" && c_->indexLevel != 0) {
      c_->indexChoice = 0;
      SelectChoice(kParts[2], 0);
    }
    if (name == "bQuit") {
      QuitRequested = 1;
      c_->damagesResult = 0;
      Close(false);
    } else if (name == "bOther") {
      c_->damagesResult = 2;
      Close(true);
    } else if (name == "bRepair") {
      report_.Clear();
      RunChosenRepairs(c_, &report_);
      report_.Show();
      c_->damagesResult = 1;
      c_->structureChoice = c_->recordChoice = c_->indexChoice = 0;
      for (const DamagePart& part : kParts) SelectChoice(part, 0);
    }
    EnableRepair();
  }

 private:
  void SelectChoice(const DamagePart& part, int32_t choice) {
    SetLong(Name(part, "Few").c_str(), choice == 1 ? 1 : 0);
    SetLong(Name(part, "All").c_str(), choice == 2 ? 1 : 0);
    SetLong(Name(part, "Nothing").c_str(), choice == 0 ? 1 : 0);
  }
  void SetUpPart(const DamagePart& part) {
    const int32_t level = c_->*part.level;
    const int32_t choice = InitialRepairChoice(level);
    c_->*part.choice = choice;
    const bool damaged = level != 0;
    SetText(Name(part, "Status").c_str(),
            !damaged                               ? ""
            : level == kNotClosedCleanly           ? WindowText(kNotClosedStatus)
            : part.detailsBit == kDetailsStructure ? StructureStatus()
                                                   : WindowText(part.statusItem));
    Enable(Name(part, "Few").c_str(), damaged && !(level == 2 && part.detailsBit == 4));
    Enable(Name(part, "All").c_str(), damaged);
    Enable(Name(part, "Nothing").c_str(), damaged);
    Enable(part.details, damaged);
    SelectChoice(part, choice);
  }
  // The structure's status comes from its register: what its first entry
  // says was damaged, else the general text.
  std::string StructureStatus() {
    RefusedStructureRegister scope(c_);
    StructureDamageEntry first;
    const int32_t n = ReadStructureDamageRegister(&first, 1, nullptr);
    if (n < 1 || first.name[0] == 0) return WindowText(kStructureStatus);
    return FourCC(first.type) + ": " +
           std::string(reinterpret_cast<const char*>(first.name + 1), first.name[0]);
  }
  void EnableRepair() {
    Enable("bRepair", c_->structureChoice != 0 || c_->recordChoice != 0 || c_->indexChoice != 0);
  }

  MaintenanceContext* c_;
  CheckReport report_;
};

}  // namespace

std::string TableLabel(int32_t table) {
  unsigned char name[32] = {};
  StructureTableName(int16_t(table), name);
  return name[0] ? std::string(reinterpret_cast<const char*>(name + 1), name[0])
                 : std::to_string(table);
}

std::string IndexLabel(int32_t index) {
  IndexDescriptor d;
  if (!GetIndexDescriptor(int16_t(index), &d)) return std::to_string(index);
  const DescriptorView view(EngineTableDescriptor(d.table));
  unsigned char field[32] = {};
  if (view.Valid() && d.field >= 1 && d.field <= view.FieldCount()) view.FieldName(d.field, field);
  return "[" + TableLabel(d.table) + "]" +
         std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

int32_t InitialRepairChoice(int32_t level) {
  return level == 1 || level == 2 || level == kNotClosedCleanly ? level : 0;
}

std::string DetailsText(int32_t details) {
  std::string text;
  if (details & kDetailsStructure) text += StructurePart();
  if (details & kDetailsRecordsPart) text += RecordsPart();
  if (details & kDetailsIndexesPart) text += IndexesPart();
  return text;
}

bool ShowDetailsDialog(int32_t details, bool secondPage) {
  ADetailsDial dialog(details, secondPage);
  return dialog.RunModal();
}

int32_t RunDamagesDialog(MaintenanceContext* context) {
  context->damagesResult = 0;
  AToolsShowDamagesDial dialog(context);
  if (!dialog.RunModal() && context->damagesResult == 0) {
    // Closed without going on (nobody answered, the frame closed): the
    // program ends, as with "Quit".
    QuitRequested = 1;
    return 0;
  }
  if (context->damagesResult != 1) return context->damagesResult;
  int16_t structure = 0, records = 0, indexes = 0;
  ReadDamageRegisters(&structure, &records, &indexes);
  const bool structureCounts = context->compiled == 0 && context->cleared == 0;
  return (structureCounts && structure != 0) || records != 0 || indexes != 0 ? 1 : 2;
}

bool RunStructureDamagesDialog(const TbxFileSpec& structure) {
  MaintenanceContext context;
  context.structureAlone = 1;
  context.structureFile = structure;
  int32_t registered = 0;
  {
    RefusedStructureRegister scope(&context);
    registered = ReadStructureDamageRegister(nullptr, 0, nullptr);
  }
  // The opening registered what it met; a register it could not write (or
  // one that lists more than it can) leaves the whole structure to repair.
  context.structureLevel = registered >= 1 && registered <= kMostStructureEntries ? 1 : 2;
  AToolsShowDamagesDial dialog(&context);
  if (!dialog.RunModal() && context.damagesResult == 0) QuitRequested = 1;
  return QuitRequested == 0;
}

namespace {

void RepairStructure(MaintenanceContext* c, CheckReport* report) {
  report->AppendLine(WindowText(kRepairTitle) + WindowText(kStructureTitle));
  std::vector<StructureDamageEntry> entries(kMostStructureEntries);
  int32_t n = 0;
  {
    RefusedStructureRegister scope(c);
    n = ReadStructureDamageRegister(entries.data(), kMostStructureEntries, nullptr);
  }
  std::vector<StructureCheckTypeEntry> types;
  if (c->structureChoice == 1 && n >= 1 && n <= kMostStructureEntries)
    for (int32_t i = 0; i < n; ++i)
      types.push_back(StructureCheckTypeEntry{entries[size_t(i)].type, entries[size_t(i)].value});
  StructureCheckRequest request;
  request.runAtOnce = 1;
  request.logInFirst = 1;
  request.kind = kStructureRepairKind;
  request.types = types.empty() ? nullptr : types.data();
  request.typeCount = int32_t(types.size());
  CheckReportSink sink(report);
  request.reportSink = &sink;
  // A refused structure is repaired from its file alone: the new structure
  // is written under the name the person chooses, the refused one is read.
  if (c->structureAlone) CallCheckRepairStructureFile(c->structureFile, request);
  else CallCheckRepairStructure(request);
}

void RepairDataFromTags(CheckReport* report) {
  report->AppendLine(WindowText(kRepairTitle) + WindowText(kTagsTitle));
  // The rebuild may renumber the records of tables with deleted records:
  // the person is told and decides.
  if (!ConfirmInWindow(WindowText(kAskTagRebuild))) return;
  EngineClearError();
  OperationInterrupted = 0;
  std::vector<std::string> lines;
  SetRepairRunning(true);
  RepairDataByTags(&lines);
  SetRepairRunning(false);
  for (const std::string& line : lines) report->AppendLine(line);
}

void RepairData(MaintenanceContext* c, CheckReport* report) {
  CheckDataParams params;
  params.repair = 1;
  params.toReport = 1;
  std::string title = WindowText(kRepairTitle);
  if (c->recordChoice != 0) {
    title += WindowText(kTablesTitle);
    params.records.checkRecords = 1;
    params.records.allTables = c->recordChoice == 2 ? 1 : 0;
    if (!params.records.allTables) {
      std::vector<int32_t> pairs(2 * kMostRecordEntries, -1);
      int32_t total = 0;
      ReadAllRecordDamageRegisters(EngineTableCount(), pairs.data(), kMostRecordEntries, &total);
      for (int32_t i = 0; i < std::min(total, kMostRecordEntries); ++i)
        params.records.items.push_back(
            CheckSelectionItem{pairs[size_t(2 * i)], pairs[size_t(2 * i + 1)]});
    }
  }
  if (c->indexChoice != 0) {
    if (c->recordChoice != 0) title += ", ";
    title += WindowText(kIndexesTitle);
    params.checkIndexes = 1;
    params.allIndexes = c->indexChoice == 2 ? 1 : 0;
    if (!params.allIndexes) {
      std::vector<int32_t> indexes(kMostIndexEntries, -1);
      const int32_t n = ReadIndexDamageRegister(indexes.data(), kMostIndexEntries, nullptr);
      for (int32_t i = 0; i < std::min(n, kMostIndexEntries); ++i)
        params.indexSelection.indexes.push_back(indexes[size_t(i)]);
    }
  }
  report->AppendLine(title);
  OperationInterrupted = 0;
  SetRepairRunning(true);
  CheckDataFile(params);
  SetRepairRunning(false);
}

}  // namespace

void RunChosenRepairs(MaintenanceContext* context, CheckReport* report) {
  if (context->structureChoice != 0) RepairStructure(context, report);
  if (context->recordChoice == 0 && context->indexChoice == 0) return;
  if (context->recordChoice == kNotClosedCleanly || context->indexChoice == kNotClosedCleanly)
    RepairDataFromTags(report);
  else RepairData(context, report);
}
