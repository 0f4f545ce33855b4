// The data file rewrite session (data_file_rewrite.h).
#include "maintenance/rewrite/data_file_rewrite.h"

#include <algorithm>

#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/cache/index_page_cache.h"
#include "engine/cache/record_cache.h"
#include "engine/datafile/table_list.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/damage_registers.h"

namespace {

// Releases what the engine caches of the open data file's tables and
// indexes (written or not).
void ReleaseCaches() {
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    ReleaseTableAddressCaches(t);
    RecordCacheReleaseTable(t);
  }
  IndexPageCacheDiscard();
}

}  // namespace

DataFileRewrite::~DataFileRewrite() {
  Abandon();
  ResumeFlush();
}

int16_t DataFileRewrite::Detach(const DetachOptions& options) {
  // Registrations met so far belong to the old file's companion.
  WriteDamageRegisters();
  CacheFlushPauseProcess(true);
  flushPaused_ = true;
  if (options.writeCaches)
    if (int16_t err = WriteAllDirtyCaches(); err != 0) return err;
  const int16_t tables = TableBlockCount();
  for (int16_t t = 1; t <= tables; ++t) {
    DataTableEntry e;
    if (!GetTableEntry(t, &e)) break;
    oldTables.push_back(e);
  }
  ReleaseCaches();
  oldDataSpec = gDatabaseFiles.dataSpec;
  old = std::move(gDataFile);
  gDataFile = DataFileState{};
  detached_ = true;
  for (const SegmentRecord& s : old.segments) {
    const int32_t bytes = options.readerBytes > 0
                              ? options.readerBytes
                              : options.readerBlocks * std::max<int32_t>(s.blockSize, 64);
    readers.push_back(s.ref > 0 && s.open ? std::make_unique<AFastRead>(s.ref, bytes) : nullptr);
  }
  return 0;
}

int16_t DataFileRewrite::CreateNew(const NewDataFileRequest& request) {
  const int16_t err = InitNewDataFileStaged(request, &pending);
  created_ = err == 0;
  return err;
}

void DataFileRewrite::OpenAppenders() {
  for (size_t i = 0; i < gDataFile.segments.size() && i < size_t(kMaxSegments); ++i) {
    const SegmentRecord& s = gDataFile.segments[i];
    appenders[i] = MakeCopyAppender(s);
  }
}

void DataFileRewrite::ResumeFlush() {
  if (flushPaused_) CacheFlushPauseProcess(false);
  flushPaused_ = false;
}

int16_t DataFileRewrite::Commit() {
  if (done_ || !detached_ || !created_) return kEngineErrNotDataFile;
  if (int16_t err = CloseCopyAppenders(appenders, true); err != 0) return err;
  if (int16_t err = CommitNewDataFile(pending); err != 0) {
    // The new files are gone (the commit abandoned them): nothing of them
    // is left to delete.
    created_ = false;
    return err;
  }
  readers.clear();
  DataFileState fresh = std::move(gDataFile);
  gDataFile = std::move(old);
  CloseDataFile();
  gDataFile = std::move(fresh);
  done_ = true;
  return 0;
}

void DataFileRewrite::Abandon() {
  if (done_) return;
  done_ = true;
  readers.clear();
  CloseCopyAppenders(appenders, false);
  if (detached_) {
    std::vector<TbxFileSpec> made;
    for (const SegmentRecord& s : gDataFile.segments) made.push_back(s.fileSpec);
    ReleaseCaches();
    CloseDataFile();
    IndexPageCacheReset();
    if (created_) made.push_back(pending.companionWorking);
    for (const TbxFileSpec& f : made)
      if (f.name[0] != 0) TbxFileDelete(f);
    // The new data file itself goes with the file written beside its name.
    if (created_ && pending.beside) pending.beside->Abandon();
    gDataFile = std::move(old);
    gDatabaseFiles.dataSpec = oldDataSpec;
  }
  ResumeFlush();
}
