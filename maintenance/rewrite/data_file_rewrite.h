// One rewrite of the open data file into a new one, shared by the operations
// that copy it (the compaction, the repair by record tags).
//
// The engine holds one open data file (gDataFile).  A rewrite moves the old
// file's state out of the engine (its segment files stay open and are only
// read, through one AFastRead per segment), creates the new file under a
// working name beside its final one, and lets the operation fill it through
// one AFastAppend per new segment while the flush process is paused.  Then:
//
//   DataFileRewrite rewrite;
//   int16_t err = rewrite.Detach(options);          // old state out, readers open
//   if (err == 0) err = rewrite.CreateNew(request);  // new file, working name
//   if (err == 0) rewrite.OpenAppenders();
//   ... copy through rewrite.readers and rewrite.appenders ...
//   if (err == 0) err = rewrite.Commit();           // both files in place, old closed
//   // not committed (a failure, a stop, an exception): the destructor abandons
//
// Abandon closes and deletes the new data file and its companion (whatever
// names they have by then) and gives the engine the old file back as it was,
// with no cached address page, record or index page of the new one.  Commit
// puts the new data file and its companion in place both or neither (see
// CommitNewDataFile) and closes the old file; on failure the session is as
// before the call and still abandons.  Neither yields.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/datafile/data_file.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/files/fast_read.h"
#include "maintenance/segments/new_data_file.h"

class DataFileRewrite {
 public:
  struct DetachOptions {
    // Write the engine's changed caches of the old file first (not for a file
    // opened damaged: what the engine holds then describes nothing on disk).
    bool writeCaches = true;
    // Bytes of each old segment's reader: a fixed size, or (when 0) this
    // many allocation blocks of the segment.
    int32_t readerBytes = 0;
    int32_t readerBlocks = 256;
  };

  DataFileRewrite() = default;
  DataFileRewrite(const DataFileRewrite&) = delete;
  DataFileRewrite& operator=(const DataFileRewrite&) = delete;
  ~DataFileRewrite();

  // Pauses the flush process (until ResumeFlush, Abandon or the end of the
  // session: what follows a commit still runs paused), writes
  // the old file's caches as asked and releases them, takes its table entries
  // and moves its state out of the engine.  On failure the engine keeps the
  // old file (nothing was moved).  0 or the engine's code.
  int16_t Detach(const DetachOptions& options);
  // Creates the new data file for the request under its working name; the
  // engine is then on it.  On failure nothing is made.  0 or the code.
  int16_t CreateNew(const NewDataFileRequest& request);
  // One appender per segment of the new file.
  void OpenAppenders();
  // Lets the flush process run again (the copy then goes through the engine).
  void ResumeFlush();
  // Flushes and closes the appenders, puts the new files in place and closes
  // the old file; the engine stays on the new one.  0 or the code; on
  // failure the new files are gone and Abandon gives the old file back.
  int16_t Commit();
  // Undoes everything (see above); nothing once committed or abandoned.
  void Abandon();

  bool detached() const { return detached_; }

  // The old file, as moved out of the engine, and what it was called.
  DataFileState old;
  TbxFileSpec oldDataSpec;
  std::vector<DataTableEntry> oldTables;            // host order
  std::vector<std::unique_ptr<AFastRead>> readers;  // per old segment
  CopyAppenders appenders;                          // per new segment
  PendingNewDataFile pending;                       // the new file's names

 private:
  bool detached_ = false;
  bool created_ = false;
  bool done_ = false;
  bool flushPaused_ = false;
};
