// The request of a compaction, filled by its caller (the maintenance dialog's
// buttons or the command line) and read by CompactDatabase and
// CompactDataFile.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

// What is known of a new data file before it exists.  The callers leave it
// empty: the data compaction creates the new file itself.
struct NewDataFileState {
  uint8_t nativeOrder = 0;
  TbxHandle segmentTable{};
  uint8_t header[64] = {};
  TbxHandle tableHeaderBlock{};
  TbxHandle indexDescriptors{};
  TbxFileSpec fileSpec;
  int16_t companion = 0;
};

// What the data copy did.
struct CompactDataCounts {
  int32_t recordsCopied = 0;   // records written to the new file
  int32_t recordsSkipped = 0;  // address slots whose block was damaged or did not match
  int64_t bytesCopied = 0;     // record blocks written (headers included)
  int32_t indexPagesCopied = 0;
  int32_t indexPagesLeftOut = 0;  // pages that could not be read or did not decode
  int32_t recordsFromTags = 0;    // records behind unreadable address pages, found by their tags
  int32_t indexesRebuilt = 0;     // indexes made again from the new file's records
};

struct CompactionParams {
  void* dialog = nullptr;  // the calling dialog, null from the command line
  uint8_t compiled = 0;    // the new structure is a compiled one ('BASY', "QzC")
  uint8_t compactStructure = 0;
  TbxFileSpec newStructure;  // empty name: asked for (or made up when not asking)
  int16_t newStructureCompanion = 0;
  uint8_t compactData = 0;
  uint8_t dropCompiledCode = 0;
  NewDataFileState newData;
  uint8_t fromCommandLine = 0;  // two bytes the command-line caller sets; nothing reads them
  uint8_t fromCommandLineToo = 0;
  uint8_t structureCopyFailed = 0;  // a resource could not be read or written
  uint8_t clearedAtStart = 0;
  // Filled by the data part for the caller's report.
  CompactDataCounts dataCounts;
};
