// Fuzz target: the input bytes become a data file with a second segment file
// beside it (the first byte 0xfe makes the second segment's number
// big-endian, as for a file written on a big-endian machine); when the engine
// opens it, the compaction copies it into a new data file.  Whatever the
// bytes, the old files stay byte for byte as they were, a failed run leaves
// no file behind, and nothing crashes or reads outside the files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/lock_areas.h"
#include "engine/cache/record_cache.h"
#include "engine/records/table_list.h"
#include "fuzz/fuzz_support.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

const std::string& FolderPath() {
  static const fuzz_support::Folder folder("qz_fuzz_compaction_");
  return folder.path;
}

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Everything in the folder but the two input files.
std::vector<std::string> Made() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(FolderPath())) {
    const std::string name = e.path().filename().string();
    if (name != "input.QzD" && name != "input2.QzS") out.push_back(name);
  }
  return out;
}

void RemoveMade() {
  for (const std::string& name : Made()) std::filesystem::remove(FolderPath() + "/" + name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FolderPath() + "/input.QzD";
  const std::string second = FolderPath() + "/input2.QzS";
  fuzz_support::WriteFile(path, data, size);
  const bool bigEndian = size > 0 && data[0] == 0xfe;
  const uint8_t segment2[2] = {uint8_t(bigEndian ? 0 : 2), uint8_t(bigEndian ? 2 : 0)};
  fuzz_support::WriteFile(second, segment2, sizeof segment2);
  const std::vector<char> before[2] = {Bytes(path), Bytes(second)};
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
      gDatabaseFiles.dataSpec = fileSpec;
      gCommandLine.unattended = 1;
      TbxPathToFileSpec(FolderPath() + "/New.QzD", &gCommandLine.newData);
      SavedDataFileState saved;
      CompactDataCounts counts;
      const int16_t err = CompactDataFile(CompactionParams{}, &saved, &counts);

      // A failed run leaves nothing; a successful one its data file and
      // companion only.
      for (const std::string& name : Made())
        if (err != 0 || (name != "New.QzD" && name != "New.QzR")) std::abort();
      for (int16_t t = 1; t <= EngineTableCount(); ++t) RecordCacheReleaseTable(t);
    }
  }
  CloseDataFile();
  IndexPageCacheReset();
  if (Bytes(path) != before[0] || Bytes(second) != before[1]) std::abort();  // only read
  RemoveMade();
  gCommandLine = CommandLineState{};
  gDatabaseFiles = DatabaseFiles{};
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
