// Fuzz target: the input bytes become a data file with a second segment file
// beside it; when the engine opens it, the data check runs over all of it
// (records, deleted chains and indexes, no repair).  A damaged file gives
// log lines and a summary, never a read outside the files or a grown file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/lock_areas.h"
#include "engine/records/table_list.h"
#include "maintenance/check/data_check.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

const std::string& FolderPath() {
  static const fuzz_support::Folder folder("qz_fuzz_datacheck_");
  return folder.path;
}

using fuzz_support::WriteFile;

int64_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FolderPath() + "/input.QzD";
  const std::string second = FolderPath() + "/input2.QzS";
  WriteFile(path, data, size);
  const bool bigEndian = size > 0 && data[0] == 0xfe;
  const uint8_t segment2[2] = {uint8_t(bigEndian ? 0 : 2), uint8_t(bigEndian ? 2 : 0)};
  WriteFile(second, segment2, sizeof segment2);
  tbx::SetMemoryLimit(int64_t(256) << 20);
  std::vector<std::string> said;
  UnattendedQuestions quiet(&said);
  SetMaintenanceQuestions(&quiet);
  SetProgressFactory([](TbxConstPString, uint8_t, uint32_t, uint8_t) -> ACadran* { return nullptr; });

  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(path, &fileSpec) != kNoErr) std::abort();
  if (OpenDataFileAndHeader(fileSpec) == 0) {
    uint8_t failed = 0, changed = 0;
    if (OpenDataSegments(fileSpec, false, &failed, &changed) == 0 && LoadTableHeaderBlock() == 0) {
      const int16_t tables = std::min<int16_t>(std::max<int16_t>(TableBlockCount(), 0), 8);
      EngineSetTableCount(tables);
      EngineSizeLockAreas(tables, 16, kMaxSegments);
      const int64_t before[2] = {FileSize(path), FileSize(second)};
      CheckDataParams params;
      params.records.checkRecords = 1;
      params.records.allTables = 1;
      params.checkIndexes = 1;
      params.allIndexes = 1;
      params.toReport = 1;
      CheckDataFile(params);
      // The check writes the header's clean state at most: no file grows.
      if (FileSize(path) > before[0] || FileSize(second) > before[1]) std::abort();
    }
  }
  CloseDataFile();
  EngineClearTables();
  EngineFreeLockAreas();
  EngineClearError();
  SetProgressFactory(nullptr);
  SetMaintenanceQuestions(nullptr);
  tbx::SetMemoryLimit(0);
  std::remove(path.c_str());
  std::remove(second.c_str());
  return 0;
}
