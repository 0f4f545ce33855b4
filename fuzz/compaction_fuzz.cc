// Fuzz target: the input bytes become a data file with a second segment file
// beside it (the first byte 0xfe makes the second segment's number
// big-endian, as for a file written on a big-endian machine); when the engine
// opens it, the compaction copies it into a new data file.  Whatever the
// bytes, the old files stay byte for byte as they were, a failed run leaves
// no file behind, and nothing crashes or reads outside the files.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/cache/index_page_cache.h"
#include "engine/cache/record_cache.h"
#include "fuzz/fuzz_support.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/open/database_files.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_files.h"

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
  const fuzz_support::DataFileInputs inputs(FolderPath(), data, size);
  const std::vector<char> before[2] = {Bytes(inputs.path), Bytes(inputs.second)};
  {
    const fuzz_support::QuietMaintenance quiet;
    TbxFileSpec fileSpec;
    if (inputs.Open(&fileSpec)) {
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
    CloseDataFile();
    IndexPageCacheReset();
  }
  // Only read.
  if (Bytes(inputs.path) != before[0] || Bytes(inputs.second) != before[1]) std::abort();
  RemoveMade();
  gCommandLine = CommandLineState{};
  gDatabaseFiles = DatabaseFiles{};
  return 0;
}
