// Fuzz target: the input bytes become a data file (the header and what
// follows) with a second segment file beside it; the file is opened as the
// engine opens a data file (header, segment table, further segments, table
// header block, index descriptors), and when that succeeds a few record
// addresses and blocks are looked up and the file is closed.  A damaged file
// may be refused with any code, never read outside what it holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

const std::string& FolderPath() {
  static const fuzz_support::Folder folder("qz_fuzz_datafile_");
  return folder.path;
}

using fuzz_support::WriteFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FolderPath() + "/input.QzD";
  const std::string second = FolderPath() + "/input2.QzS";
  WriteFile(path, data, size);
  // A second segment numbered 2, in the order the mark announces, for tables
  // that list one.
  const bool bigEndian = size > 0 && data[0] == 0xfe;
  const uint8_t segment2[2] = {uint8_t(bigEndian ? 0 : 2), uint8_t(bigEndian ? 2 : 0)};
  WriteFile(second, segment2, sizeof segment2);
  tbx::SetMemoryLimit(int64_t(256) << 20);

  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(path, &fileSpec) != kNoErr) std::abort();
  if (OpenDataFileAndHeader(fileSpec) == 0) {
    uint8_t failed = 0, changed = 0;
    // Reads past a segment's end grow it up to its recorded size + 512 (as
    // the allocator relies on); lookups run only where that stays small.
    bool small = true;
    const bool opened = OpenDataSegments(fileSpec, false, &failed, &changed) == 0;
    for (const auto& s : gDataFile.segments) small = small && s.size <= (1 << 20);
    if (opened && LoadTableHeaderBlock() == 0 && small) {
      for (int16_t t = 1; t <= TableBlockCount() && t <= 4; ++t) {
        int32_t length = 0;
        GetRecordAddress(0, t, &length);
        RecordsInTable(t);
      }
      for (int16_t s = 1; s <= int16_t(gDataFile.segments.size()); ++s) {
        if (PrepareSegmentBitmaps(s) == 0) BlocksAreFree(s - 1 + 0x4000, 64);
      }
    }
  }
  CloseDataFile();
  EngineClearTables();
  EngineFreeLockAreas();
  EngineClearError();
  tbx::SetMemoryLimit(0);
  std::remove(path.c_str());
  std::remove(second.c_str());
  return 0;
}
