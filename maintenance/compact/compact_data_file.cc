// The data file compaction's driver: choosing and creating the new data file,
// the table and index skeleton, the pairing link, the copy loops
// (compact_copy.cc), and putting the engine on the new file or back on the
// old one.
//
// The engine holds one open data file (gDataFile).  For the run the old
// file's state is moved out of it (its segment files stay open and are only
// read, through AFastRead), the new file is created in its place, and at the
// end the old state is either closed (success) or moved back (failure, after
// the new files are closed and deleted).
#include "maintenance/compact/compact_data_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/index/index_pending.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/datafile/deferred_syncs.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/cache/index_page_cache.h"
#include "engine/cache/record_cache.h"
#include "engine/datafile/table_list.h"
#include "maintenance/compact/old_index_pages.h"
#include "maintenance/compact/compact_int.h"
#include "maintenance/compact/compact_read_ahead.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/reindex/index_reconcile.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/segments/new_data_file.h"
#include "maintenance/segments/working_files.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "platform/memory_guard.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

using namespace compact_detail;

namespace {

// 'RegA' id of the data compaction's date.
constexpr int16_t kCompactionDateId = 5;
// The code of a run stopped through OperationInterrupted.
constexpr int16_t kCompactionStopped = -128;

std::string Text(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The new file is built front to back for the guard's lifetime.
class FrontToBack {
 public:
  FrontToBack() { SetFrontToBackAllocation(true); }
  ~FrontToBack() { SetFrontToBackAllocation(false); }
  FrontToBack(const FrontToBack&) = delete;
  FrontToBack& operator=(const FrontToBack&) = delete;
};

// The new file's syncs are deferred for the guard's lifetime (or until its
// state is written and synced, or given up).
class DeferredSyncs {
 public:
  DeferredSyncs() { SetDataFileSyncsDeferred(true); }
  ~DeferredSyncs() { SetDataFileSyncsDeferred(false); }
  DeferredSyncs(const DeferredSyncs&) = delete;
  DeferredSyncs& operator=(const DeferredSyncs&) = delete;
};

// The proposed name: the structure's name without its extension, then "2".
void ProposeBaseName(unsigned char out[256]) {
  std::string name = Text(gDatabaseFiles.structureSpec.name);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot + 4 >= name.size()) name.resize(dot);
  name = name.substr(0, 250) + "2";
  out[0] = uint8_t(name.size());
  std::memcpy(out + 1, name.data(), name.size());
}

// Flushes the engine's changes now; the flush's result, or 0 when nothing
// was modified (no flush ran: the last result is an earlier flush's, of a
// file that may be gone).
int16_t FlushNow() {
  const int32_t flushes = gCacheFlush.flushCount;
  CacheFlushNow(true);
  return gCacheFlush.flushCount != flushes ? CacheFlushLastResult() : int16_t(0);
}

int16_t Failed(SavedDataFileState* saved, int16_t err) {
  saved->failed = 1;
  return LastOSError = err;
}

// Copies the old file's descriptors and moves its state out of the engine
// (the session writes and releases its caches first).
int16_t DetachOld(CompactRun& run) {
  const int32_t count = std::max<int32_t>(gDataFile.indexCount, 0);
  if (count > 0 && gDataFile.indexDescriptors &&
      TbxHandleGetSize(gDataFile.indexDescriptors) >= count * kIndexDescriptorBytes) {
    const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors));
    run.oldDescriptors.assign(d, d + size_t(count) * kIndexDescriptorBytes);
  }
  DataFileRewrite::DetachOptions options;
  options.readerBytes = kReaderBytes;
  if (int16_t err = run.Detach(options); err != 0) return err;
  // The records are read in the order of their numbers, mostly from the
  // file's start to its end.
  for (const SegmentRecord& s : run.old.segments)
    if (s.ref > 0 && s.open) TbxFileAdviseSequential(s.ref);
  return 0;
}

// One table entry per table, each carrying the old entry's value at 16.
int16_t AddTables(const CompactRun& run) {
  const int16_t tables =
      int16_t(std::max<size_t>(run.oldTables.size(), size_t(EngineTableCount())));
  for (int16_t t = 1; t <= tables; ++t) {
    if (int16_t err = DataFileAddTable(); err != 0) return err;
    if (size_t(t) > run.oldTables.size()) continue;
    DataTableEntry e;
    if (!GetTableEntry(t, &e)) return kEngineErrNotDataFile;
    e.sequenceCounter = run.oldTables[size_t(t) - 1].sequenceCounter;
    PutTableEntry(t, e);
  }
  return 0;
}

// The new descriptor table: a copy of the old one with the page count, the
// directory address and the run-time values at 18 and 22 cleared and no
// free page (the root stays, so the copied pages remain one tree), a zero page
// directory for each live descriptor, and room for the array.  Only for an
// old file in host order with indexes.
int16_t MakeIndexSkeleton(CompactRun& run) {
  const int32_t count = int32_t(run.oldDescriptors.size() / kIndexDescriptorBytes);
  if (count == 0 || !run.old.native) {
    run.oldDescriptors.clear();
    return 0;
  }
  const int32_t bytes = count * kIndexDescriptorBytes;
  const DataAddress array = AllocateCopySpace(
      (bytes + kIndexDescriptorRounding - 1) / kIndexDescriptorRounding * kIndexDescriptorRounding,
      0, 0, nullptr);
  if (array == -1) return kCopyDiskFull;
  TbxHandle h = TbxHandleNew(bytes);
  if (!h) return kEngineErrMemory;
  auto* d = static_cast<uint8_t*>(TbxHandleDeref(h));
  std::memcpy(d, run.oldDescriptors.data(), size_t(bytes));
  static const uint8_t zeros[kIndexPageDirectoryBytes] = {};
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* di = d + size_t(i) * kIndexDescriptorBytes;
    std::memset(di, 0, 4);
    std::memset(di + 14, 0, 12);
    // Freed pages are not copied (they hold no entries), so their chain
    // would name pages without an address: the new index starts with none,
    // and the numbers of the freed pages are simply never used again.
    std::memset(di + 8, 0xFF, 4);
    if (di[12] == kIndexFreeSlotKind) continue;
    const DataAddress dir = AllocateCopySpace(kIndexPageDirectoryBytes, 0, 0, nullptr);
    if (dir == -1) {
      TbxHandleDispose(h);
      return kCopyDiskFull;
    }
    // Written directly, before any appender holds a window of the file.
    if (int16_t err = WriteAtDataAddress(zeros, kIndexPageDirectoryBytes, dir, 0); err != 0) {
      TbxHandleDispose(h);
      return err;
    }
    d = static_cast<uint8_t*>(TbxHandleDeref(h));
    std::memcpy(d + size_t(i) * kIndexDescriptorBytes + 14, &dir, 4);
  }
  gDataFile.indexDescriptors = h;
  gDataFile.indexCount = int16_t(count);
  auto* block = static_cast<uint8_t*>(TbxHandleDeref(gDataFile.tableBlock));
  const int16_t count16 = int16_t(count);
  std::memcpy(block + 2, &array, 4);
  std::memcpy(block + 6, &count16, 2);
  gDataFile.headerChanged = 1;
  return 0;
}

// Writes the new descriptor array at the address the table header block names.
int16_t WriteDescriptors() {
  if (gDataFile.indexCount <= 0 || !gDataFile.indexDescriptors) return 0;
  DataAddress array;
  std::memcpy(&array, static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.tableBlock)) + 2, 4);
  return WriteAtDataAddress(TbxHandleDeref(gDataFile.indexDescriptors),
                            gDataFile.indexCount * kIndexDescriptorBytes, array, 0);
}

// Writes what the engine holds of the new file: descriptors, address and
// index tables, bitmaps, the table header block, the segment table, and the
// header.  Not synced yet: the bookkeeping writes into the file again, and
// the one sync before the rename follows it.
int16_t FinishNew() {
  if (int16_t err = WriteDescriptors(); err != 0) return err;
  return WriteNewDataFileState(false);
}

// The new file's indexes made again from its records, when the copied ones
// cannot be whole: an old file in the other byte order (no page was copied:
// the structure's indexed fields are marked missing and their indexes
// created), or a copy that left records or index pages out (each index is
// dropped and built again).  Then the new file's state is written again
// (the bookkeeping's sync follows), so that it is complete and marked clean
// under its working name.
int16_t RebuildNewIndexes(CompactRun& run) {
  const bool foreign = !run.old.native;
  const bool leftOut = RecordsLeftOutOrFound(run.counts) || run.counts.indexPagesLeftOut > 0;
  if (!foreign && (!leftOut || gDataFile.indexCount <= 0)) return 0;
  // The pages were copied around the engine's cache.
  IndexPageCacheReset();
  EngineClearError();
  run.fieldsBeforeReindex.Keep();
  if (foreign) {
    ReconcileIndexTable(1, 1);
    run.counts.indexesRebuilt = RunPendingIndexWork();
  } else {
    run.counts.indexesRebuilt = QueueAllIndexesForRebuild();
  }
  if (OperationInterrupted) return kCompactionStopped;
  if (::EngineFailed || LastEngineError != 0)
    return LastEngineError != 0 ? LastEngineError : int16_t(kEngineErrMemory);
  if (const int16_t flushed = FlushNow()) return flushed;
  return WriteNewDataFileState(false);
}

// What the new file holds of the run besides the copy, written while it
// still has its working name: the compaction's date in its companion and
// the structure's path in its preferences (whose text takes blocks of the
// file).  Then its state is written and every segment synced, once, so that
// a kill at any moment after the rename finds it whole: once it has its
// name, nothing writes into it or its companion.
int16_t WriteBookkeeping() {
  StoreOperationDate(kCompactionDateId);
  UpdateStructurePathPref();
  if (OperationInterrupted) return kCompactionStopped;
  if (const int16_t flushed = FlushNow()) return flushed;
  return WriteNewDataFileState();
}

// The copy proper, once the new file exists.
int16_t CopyAll(CompactRun& run) {
  const FrontToBack frontToBack;
  run.OpenAppenders();
  if (int16_t err = AddTables(run); err != 0) return err;
  if (int16_t err = MakeIndexSkeleton(run); err != 0) return err;
  if (int16_t err = CarryPairingLink(run.oldDataSpec, gDataFile.segments[0].fileSpec); err != 0)
    return err;
  // Records behind address pages that cannot be read are looked for by
  // their tags first.
  if (NoteLostAddressPages(run) && !FindRecordsByTags(run)) return kCompactionStopped;
  run.renumber.assign(run.oldTables.size(), {});
  {
    // The old records are read ahead on a thread of their own.
    RecordReadAhead ahead(run);
    for (int16_t t = 1; size_t(t) <= run.oldTables.size(); ++t) {
      if (OperationInterrupted) return kCompactionStopped;
      CopyTableRecords(run, ahead, t);
      if (run.error != 0) return run.error;
    }
  }
  OldIndexPages indexPages(run);
  CopyIndexes(run, indexPages);
  if (run.error != 0) return run.error;
  if (OperationInterrupted) return kCompactionStopped;
  if (int16_t err = CloseCopyAppenders(run.appenders, true); err != 0) return err;
  return FinishNew();
}

}  // namespace

namespace {

int16_t CompactDataFileBody(const CompactionParams& params, SavedDataFileState* saved,
                            CompactDataCounts* counts) {
  (void)params;  // the proposal is the same whether the structure is compacted too
  SavedDataFileState localSaved;
  if (saved == nullptr) saved = &localSaved;
  *saved = SavedDataFileState{};
  saved->dataSpec = gDatabaseFiles.dataSpec;
  saved->indexCount = gDataFile.indexCount;
  if (counts) *counts = CompactDataCounts{};
  EngineClearError();
  if (gDataFile.segments.empty() || !gDataFile.tableBlock)
    return Failed(saved, kEngineErrNotDataFile);

  // The target is chosen and checked while the engine is still on the old
  // file, so that every one of its segments counts.
  NewDataFileRequest request;
  ProposeBaseName(request.baseName);
  if (int16_t err = ChooseNewDataFileTarget(&request); err != 0) return Failed(saved, err);

  // The old file's changes are written first, so the copy reads all of them;
  // the flush process then stays paused while the copy runs (it writes the
  // new file itself, through its appenders), and runs again however the
  // copy ends.
  if (const int16_t flushed = FlushNow()) return Failed(saved, flushed);
  CompactRun run;
  const bool segmentsOpen = DataPrefs() == nullptr || DataPrefs()->SegmentsOpen();
  if (int16_t err = CatchMemoryErrors([&] { return DetachOld(run); }); err != 0) {
    run.Abandon();
    return Failed(saved, err);
  }
  if (int16_t err = CatchMemoryErrors([&] { return run.CreateNew(request); }); err != 0) {
    run.Abandon();
    NewDataPrefs(segmentsOpen);
    return Failed(saved, err);
  }
  // Until its state is complete the new file is written without a sync at
  // each flush or preferences write: it has a working name, and the one sync
  // of every segment before the rename makes all of it durable.
  const DeferredSyncs deferred;
  OperationInterrupted = 0;
  ThermoStart(reinterpret_cast<const unsigned char*>(""), 0, 0, 1);
  // A memory failure anywhere in the copy (a vector sized by what the old
  // file says, say) is a failure like any other: the new files go.
  int16_t err = CatchMemoryErrors([&] { return CopyAll(run); });
  ThermoEnd();
  // The indexes are whole before the new file takes its name.
  if (err == 0) err = CatchMemoryErrors([&] { return RebuildNewIndexes(run); });
  // So are the compaction's date and the structure's path.
  if (err == 0) err = CatchMemoryErrors(WriteBookkeeping);
  // Synced (or given up): whatever is written from here on, to the new file
  // or back on the old one, is synced as usual.
  SetDataFileSyncsDeferred(false);
  // Complete: the new file and its companion take their names.
  if (err == 0) err = run.Commit();
  if (err != 0) {
    const TbxFileSpec made =
        gDataFile.segments.empty() ? run.pending.final : gDataFile.segments[0].fileSpec;
    run.Abandon();
    // The fields name the old file's indexes again.
    if (run.fieldsBeforeReindex.kept()) run.fieldsBeforeReindex.PutBack();
    // The preferences object now belongs to the new file: a fresh one reads
    // the old file's again when first used, as after an opening.
    NewDataPrefs(segmentsOpen);
    EngineClearError();
    // A stop is the person's own; any other failure is reported (the error
    // dialog's data file line, with the code and the new file's name).
    if (err != kCompactionStopped) ReportFileFailure(kNewDataFileErrorKind, err, made);
    return Failed(saved, err);
  }
  // The index pages were copied around the engine's cache: nothing of them
  // may stay cached.
  IndexPageCacheReset();
  // The structure now leads to the new data file (its own crash-safe
  // update); the new file already leads back to it.
  RememberDatabaseFiles(false);
  if (counts) *counts = run.counts;
  return LastOSError = kNoErr;
}

}  // namespace

int16_t CompactDataFile(const CompactionParams& params, SavedDataFileState* saved,
                        CompactDataCounts* counts) {
  SavedDataFileState localSaved;
  if (saved == nullptr) saved = &localSaved;
  // The steps that make or move files catch memory failures themselves (and
  // undo what they did); this is the line for the others.
  const int16_t err = CatchMemoryErrors([&] { return CompactDataFileBody(params, saved, counts); });
  if (err == kMemFullErr) saved->failed = 1;
  return err;
}

int16_t WriteNewDataFileState(bool sync) {
  gDataFile.headerChanged = 1;
  gDataFile.segmentTableChanged = 1;
  if (int16_t err = WriteAllDirtyCaches(); err != 0) return err;
  if (int16_t err = DataHeaderWrite(); err != 0) return err;
  if (int16_t err = SaveSegmentTable(); err != 0) return err;
  if (int16_t err = SegmentSeekAddress(0, 0); err != 0) return err;
  if (int16_t err = FileWriteHeader64(gDataFile.header, gDataFile.segments[0].ref, true); err != 0)
    return err;
  if (!sync) return 0;
  for (const SegmentRecord& s : gDataFile.segments)
    if (s.ref > 0)
      if (OSErr err = TbxFileFlush(s.ref); err != kNoErr) return err;
  return 0;
}
