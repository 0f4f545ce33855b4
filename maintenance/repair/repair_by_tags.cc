// The repair by record tags' driver: the question, moving the old data file
// out of the engine, creating the new one beside its final name, its tables,
// the two passes (repair_passes.cc), and either putting the new file in
// place and renaming the old one, or deleting what was made and putting the
// engine back on the old file.
#include "maintenance/repair/repair_by_tags.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/index/index_pending.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/records/field_descriptors.h"
#include "engine/cache/index_page_cache.h"
#include "engine/cache/record_cache.h"
#include "engine/datafile/table_list.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/reindex/index_reconcile.h"
#include "maintenance/repair/repair_int.h"
#include "maintenance/segments/working_files.h"
#include "maintenance/ui/questions.h"
#include "platform/memory_guard.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

using namespace repair_detail;

namespace {

// 'RegA' ids stored after a repair by tags, and the compaction's date (a
// renumbered table makes the file as new as a compacted one).
constexpr int16_t kRepairDateId = 10;
constexpr int16_t kDataRepairDateId = 4;
constexpr int16_t kRenumberDateId = 5;
// The structure companion's remembered path of older versions.
constexpr TbxResType kOldDataPathType = TbxFourCC("STR ");
constexpr int16_t kOldDataPathId = 13000;
constexpr int32_t kMostNameSuffixes = 99;

std::string Message(int16_t list, int16_t item) {
  unsigned char text[256];
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void Say(std::vector<std::string>* report, const std::string& text) {
  if (report) report->push_back(text);
  else Questions().Alert(text);
}

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void ToPString(const std::string& s, unsigned char out[256]) {
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(out + 1, s.data(), out[0]);
}

// Moves the old data file's state out of the engine (its segment files stay
// open for the readers); its caches are released, written first unless the
// file is damaged.
int16_t DetachOld(RepairRun& run, bool damaged) {
  DataFileRewrite::DetachOptions options;
  options.writeCaches = !damaged;
  options.readerBlocks = kReaderBlocks;
  return run.Detach(options);
}

// Table entries for the structure's tables: record counts from the survey,
// the old value at 16, and, for a table that keeps its numbers, every
// address page made now (renumbered tables grow theirs as they fill).
int16_t MakeTables(RepairRun& run) {
  const int16_t tables = int16_t(run.tables.size());
  for (int16_t t = 1; t <= tables; ++t)
    if (int16_t err = DataFileAddTable(); err != 0) return err;
  for (int16_t t = 1; t <= tables; ++t) {
    TableSurvey& s = run.tables[size_t(t - 1)];
    DataTableEntry e;
    if (!GetTableEntry(t, &e)) return kEngineErrNotDataFile;
    if (size_t(t) <= run.oldTables.size())
      e.sequenceCounter = run.oldTables[size_t(t - 1)].sequenceCounter;
    e.deletedHead = kDeletedChainEnd;
    s.keepNumbers = s.found == 0 || int64_t(s.found) >= int64_t(s.highest) * 3 / 10;
    if (!s.keepNumbers) {
      s.renumber.assign(size_t(s.highest) + 1, -1);
      run.counts.tablesRenumbered += 1;
    }
    e.recordCount = s.keepNumbers ? s.highest + 1 : 0;
    if (s.keepNumbers) s.written.assign(size_t(e.recordCount), false);
    PutTableEntry(t, e);
    TableMarkModified(t);
    if (!s.keepNumbers) continue;
    // An empty entry at the first number of each page makes the page.
    for (int32_t first = 0; first < e.recordCount; first += 4096)
      if (SetRecordAddress(first, t, 0, 0) != 0) return kNoSpaceForPage;
  }
  return 0;
}

// Every number of a kept table that no record was copied to goes on its
// deleted chain (a renumbered table has none).
void RebuildDeletedChain(int16_t table, const TableSurvey& s) {
  DataTableEntry e;
  if (!GetTableEntry(table, &e)) return;
  int32_t head = kDeletedChainEnd;
  for (int32_t n = 0; n < e.recordCount && size_t(n) < s.written.size(); ++n) {
    if (s.written[size_t(n)]) continue;
    if (SetRecordAddress(n, table, ~head, 0) != 0) continue;
    head = n;
  }
  GetTableEntry(table, &e);
  e.deletedHead = head;
  PutTableEntry(table, e);
  TableMarkModified(table);
}

// An index for every indexed field of the structure: the new file has none,
// so every field is marked as missing its index and its index made again.
void RebuildIndexes() {
  ReconcileIndexTable(1, 1);
  RunPendingIndexWork();
  CacheFlushNow(true);
}

// What the new file holds of the run besides its records, written while it
// still has its working name (its state is written and synced after): the
// repair's dates in its companion and the structure's path in its
// preferences.  Once the file has its name nothing writes into it.
void WriteBookkeeping(const RepairRun& run) {
  StoreOperationDate(kRepairDateId);
  StoreOperationDate(kDataRepairDateId);
  if (run.counts.tablesRenumbered > 0 || run.counts.recordsGivenNewNumbers > 0)
    StoreOperationDate(kRenumberDateId);
  // The new file is whole even when the old one was opened unusable.
  const uint8_t unusable = gDatabaseFiles.dataFileUnusable;
  gDatabaseFiles.dataFileUnusable = 0;
  UpdateStructurePathPref();
  gDatabaseFiles.dataFileUnusable = unusable;
  CacheFlushNow(true);
}

// The records are in: chains, the file's own structures, indexes, and the
// new file in place.
int16_t CompleteNewFile(RepairRun& run) {
  if (int16_t err = CloseCopyAppenders(run.appenders, true); err != 0) return err;
  unsigned char title[256];
  GetIndString(title, 8004, 3);
  for (int16_t t = 1; t <= int16_t(run.tables.size()); ++t) {
    ThermoStart(title, 0, 0, 1);
    RebuildDeletedChain(t, run.tables[size_t(t - 1)]);
    ThermoEnd();
  }
  if (::EngineFailed && LastEngineError != 0) return LastEngineError;
  // Synced once, at the end, before the rename.
  if (int16_t err = WriteNewDataFileState(false); err != 0) return err;
  RebuildIndexes();
  WriteBookkeeping(run);
  if (int16_t err = WriteNewDataFileState(); err != 0) return err;
  return run.Commit();
}

// Failure: the new files are closed and deleted, the old file comes back
// (without the further segments found beside a lost header).
void RestoreOld(RepairRun& run) {
  ForgetLostSegments(run);
  run.Abandon();
}

void RemoveOldDataPath() {
  const int16_t ref = gDatabaseFiles.structureCompanionRef;
  if (ref <= 0) return;
  const int16_t current = TbxResourceFileCurrent();
  TbxResourceFileUse(ref);
  if (TbxHandle h = TbxResourceGetLocal(kOldDataPathType, kOldDataPathId); h) {
    TbxResourceRemove(h);
    if (TbxResourceError() == 0) TbxHandleDispose(h);
    TbxResourceFileUpdate(ref);
  }
  TbxResourceFileUse(current);
}

// Renames the closed old data file to a name that replaces nothing.  The
// new name, or "" with *failure set when it could not be renamed.
std::string RenameOld(const TbxFileSpec& old, OSErr* failure) {
  unsigned char wanted[256];
  RepairedOldDataFileName(old.name, wanted);
  if (Text(wanted) == Text(old.name)) return Text(old.name);
  std::string base = Text(wanted);
  base.resize(base.size() - 4);  // ".QzD"
  OSErr err = kDupFNErr;
  for (int32_t k = 1; k <= kMostNameSuffixes && err == kDupFNErr; ++k) {
    unsigned char name[256];
    ToPString(k == 1 ? base + ".QzD" : base + std::to_string(k) + ".QzD", name);
    TbxFileSpec target;
    err = TbxMakeFileSpec(old.volume, int32_t(old.folder), name, &target);
    if (err == kNoErr) {
      err = kDupFNErr;  // taken by another file
      continue;
    }
    if (err != kFnfErr) break;
    err = TbxFileRenameReplace(old, target);
    if (err == kNoErr) return Text(target.name);
  }
  *failure = err;
  return "";
}

// The cache-flush process stays paused while the old file's state is moved
// out and the new file's tables are made; any way out resumes it.

// Runs everything between the question and the outcome.  0 or the code.
int16_t Run(RepairRun& run, bool damaged) {
  // The target is chosen and checked while the engine is still on the old
  // file, so that every one of its segments counts.
  NewDataFileRequest request;
  request.namingMode = kRepairNewDataFileMode;
  if (int16_t err = ChooseNewDataFileTarget(&request); err != 0) return err;
  if (int16_t err = DetachOld(run, damaged); err != 0) return err;
  // A lost header took the segment table with it: the other segments' records
  // are found only when their files are.
  if (damaged) FindLostSegments(run);
  run.tables.assign(size_t(std::max<int16_t>(EngineTableCount(), 0)), TableSurvey{});
  NoteOldRecordCounts(run);
  const int16_t created = run.CreateNew(request);
  if (created != 0) return created;
  if (!SurveyOldSegments(run)) return kRepairByTagsStopped;
  run.OpenAppenders();
  if (int16_t err = CarryPairingLink(run.oldDataSpec, run.pending.working); err != 0) return err;
  if (int16_t err = MakeTables(run); err != 0) return err;
  run.ResumeFlush();
  if (!CopyTaggedBlocks(run)) return run.error != 0 ? run.error : kRepairByTagsStopped;
  for (TableSurvey& s : run.tables) s.renumber = {};  // the written marks stay for the chains
  return CompleteNewFile(run);
}

}  // namespace

void RepairedOldDataFileName(const unsigned char* name, unsigned char out[256]) {
  std::string base = Text(name);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  if (base.empty()) base = "_";
  else if (base.back() != '_') base.back() = '_';
  ToPString(base.substr(0, 251) + ".QzD", out);
}

namespace {

int16_t RepairDataByTagsBody(std::vector<std::string>* report, RepairByTagsCounts* counts) {
  if (counts) *counts = RepairByTagsCounts{};
  EngineClearError();
  const bool damaged = gDatabaseFiles.dataFileUnusable != 0;
  if (gDataFile.segments.empty() || !gDataFile.tableBlock)
    return LastOSError = kEngineErrNotDataFile;
  if (damaged && !Questions().Confirm(QuestionKind::kConfirm, Message(8010, 2))) {
    Say(report, Message(8010, 3));
    return LastOSError = kRepairByTagsRefused;
  }
  const bool segmentsOpen = DataPrefs() == nullptr || DataPrefs()->SegmentsOpen();
  OperationInterrupted = 0;
  RepairRun run;
  int16_t err = CatchMemoryErrors([&] { return Run(run, damaged); });
  if (err != 0) {
    const TbxFileSpec made = run.pending.final;
    RestoreOld(run);
    // The preferences object belonged to the new file: a fresh one reads the
    // old file's again when first used.
    NewDataPrefs(segmentsOpen);
    EngineClearError();
    if (err != kRepairByTagsStopped && err != 1 && err != 3 && made.name[0] != 0)
      ReportFileFailure(kNewDataFileErrorKind, err, made);
    Say(report, Message(8021, 10));
    if (counts) *counts = run.counts;
    return LastOSError = err;
  }
  RemoveOldDataPath();
  OSErr renameFailure = kNoErr;
  run.counts.oldDataFileName = RenameOld(run.oldDataSpec, &renameFailure);
  gDatabaseFiles.dataFileUnusable = 0;
  gDatabaseFiles.openedDamaged = 0;
  Say(report, Message(8010, 4));
  // The new file is complete and in use; the old one keeps its name, where
  // the next opening looks first, which the person must know.
  if (renameFailure != kNoErr)
    Say(report, Message(8010, 5) + " " + Text(run.oldDataSpec.name) + " (error " +
                    std::to_string(renameFailure) + ")");
  if (damaged) Say(report, Message(8010, 3));
  if (counts) *counts = run.counts;
  return LastOSError = kNoErr;
}

}  // namespace

int16_t RepairDataByTags(std::vector<std::string>* report, RepairByTagsCounts* counts) {
  // The run itself catches memory failures and undoes what it made; this is
  // the line for the steps around it.
  return CatchMemoryErrors([&] { return RepairDataByTagsBody(report, counts); });
}
