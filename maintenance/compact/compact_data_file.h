// The compaction of the open data file: a new data file that holds every live
// record of every table, renumbered without gaps in the order of the old
// numbers, with fresh record address tables and copies of the index pages
// whose record numbers are translated to the new numbers.  Deleted records,
// free space and empty address slots stay behind.
//
// The old data file is only read (through AFastRead on its open segments);
// every record of the new file is written with the tag 0x5555 in host order
// through one AFastAppend per new segment.  On success the engine works on the
// new data file (gDataFile, gDatabaseFiles.dataSpec) and the old one is
// closed, unchanged on disk.  On failure the new files are deleted and the
// engine works on the old data file again, as it was.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/datafile/data_file.h"
#include "maintenance/compact/compaction_params.h"
#include "maintenance/files/fast_append.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// Filled at the start of CompactDataFile for the caller: the old data file,
// the failure flag, and the old index descriptor count (its table is copied
// into the new file; the old handle is released with the old file).
struct SavedDataFileState {
  TbxFileSpec dataSpec;
  uint8_t failed = 0;
  int16_t indexCount = 0;
};

// One appender per segment of the new data file (segment index 0-63).
using CopyAppenders = std::array<std::unique_ptr<AFastAppend>, kMaxSegments>;
// The appender of a new segment's file.  The file is written from its start
// to its end while it has one: its growth is filled with 0xFF only where
// nothing is written over it (TbxFileDeferFill) by the time the appender goes.
std::unique_ptr<AFastAppend> MakeCopyAppender(const SegmentRecord& segment);
// Flushes (when asked) and deletes every appender, and writes the growth of
// their files not written over; the first failure.
int16_t CloseCopyAppenders(CopyAppenders& appenders, bool flush);
// Writes what the engine holds of a data file built beside the old one
// (address and index tables, bitmaps, the table header block, the segment
// table, the header) and, when sync is set, syncs its files.  0 or the first
// failure.  The last write before the file takes its name syncs.
int16_t WriteNewDataFileState(bool sync = true);
// Writes length bytes at a new data address + extra through the appender of
// its segment (or the segment file itself when it has none).  0 or the code.
int16_t WriteThroughAppenders(CopyAppenders& appenders, DataAddress address, int32_t extra,
                              const void* data, int32_t length);

// Space for size bytes in the new data file (AllocateDataSpace).  When no
// segment has room and either 'SGGA' is set or the command line gave segment
// paths, a segment is added (CheckSegmentSizeLimit), given an appender when
// appenders are passed, and the allocation is tried once more.  The address,
// or -1.
DataAddress AllocateCopySpace(int32_t size, int32_t flag, int32_t preferredSegment,
                              CopyAppenders* appenders);

// Compacts the open data file into a new one.  The target is the unattended
// run's new data path (gCommandLine.newData) or the file chosen through
// Questions().ChooseNewFile under the structure's name followed by "2".  A
// target that names any file of the open database is refused (kDupFNErr,
// reported, nothing changed); a cancelled choice returns
// kNewDataFileCancelled.  Stops through OperationInterrupted.  0 on success,
// with *counts filled when given and the compaction date stored as 'RegA' 5
// in the new data file's companion; otherwise the code (also in
// saved->failed as 1) and no new file is left.  Never writes the old files.
// May yield: yes (progress, flushes).
int16_t CompactDataFile(const CompactionParams& params, SavedDataFileState* saved,
                        CompactDataCounts* counts = nullptr);
