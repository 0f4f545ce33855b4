// Fuzz target: the input bytes become a data file with a second segment file
// beside it; when the engine opens it, the data check runs over all of it
// (records, deleted chains and indexes, no repair).  A damaged file gives
// log lines and a summary, never a read outside the files or a grown file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "maintenance/check/data_check.h"

namespace {

const std::string& FolderPath() {
  static const fuzz_support::Folder folder("qz_fuzz_datacheck_");
  return folder.path;
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_support::DataFileInputs inputs(FolderPath(), data, size);
  const fuzz_support::QuietMaintenance quiet;
  TbxFileSpec fileSpec;
  if (inputs.Open(&fileSpec)) {
    const int64_t before[2] = {FileSize(inputs.path), FileSize(inputs.second)};
    CheckDataParams params;
    params.records.checkRecords = 1;
    params.records.allTables = 1;
    params.checkIndexes = 1;
    params.allIndexes = 1;
    params.toReport = 1;
    CheckDataFile(params);
    // The check writes the header's clean state at most: no file grows.
    if (FileSize(inputs.path) > before[0] || FileSize(inputs.second) > before[1]) std::abort();
  }
  return 0;
}
