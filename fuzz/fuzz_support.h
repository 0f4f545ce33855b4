// What several fuzz targets share: a private folder for the run's files,
// writing the input into one of them, a data file made of the input and
// opened as the engine's, and a maintenance run with no one to ask.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace fuzz_support {

// A private folder, made on first use under /tmp with the prefix given (like
// "qz_fuzz_pseudo_") and removed at exit with whatever an input left in it: a
// run stopped at its time limit would otherwise leave one folder a run.
class Folder {
 public:
  explicit Folder(const char* prefix) {
    std::string templ = std::string("/tmp/") + prefix + "XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    path = templ;
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// The input as the whole content of the file at path.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// The input as a data file "input.QzD" in folder, with a second segment file
// "input2.QzS" beside it holding the segment's number 2 (big-endian when the
// input's first byte is 0xfe, as for a file written on a big-endian
// machine).  Both are removed when it goes.
struct DataFileInputs {
  DataFileInputs(const std::string& folder, const uint8_t* data, size_t size)
      : path(folder + "/input.QzD"), second(folder + "/input2.QzS") {
    WriteFile(path, data, size);
    const bool bigEndian = size > 0 && data[0] == 0xfe;
    const uint8_t segment2[2] = {uint8_t(bigEndian ? 0 : 2), uint8_t(bigEndian ? 2 : 0)};
    WriteFile(second, segment2, sizeof segment2);
  }
  ~DataFileInputs() {
    std::remove(path.c_str());
    std::remove(second.c_str());
  }
  DataFileInputs(const DataFileInputs&) = delete;
  DataFileInputs& operator=(const DataFileInputs&) = delete;

  // Opens the data file as the engine's: its header, its segments and its
  // table header block, with at most 8 tables and room for 16 indexes.
  // False when any of it does not open.
  bool Open(TbxFileSpec* fileSpec) const {
    if (TbxPathToFileSpec(path, fileSpec) != kNoErr) std::abort();
    if (OpenDataFileAndHeader(*fileSpec) != 0) return false;
    uint8_t failed = 0, changed = 0;
    if (OpenDataSegments(*fileSpec, false, &failed, &changed) != 0 || LoadTableHeaderBlock() != 0)
      return false;
    const int16_t tables = std::min<int16_t>(std::max<int16_t>(TableBlockCount(), 0), 8);
    EngineSetTableCount(tables);
    EngineSizeLockAreas(tables, 16, kMaxSegments);
    return true;
  }

  std::string path;
  std::string second;
};

// A maintenance run with no one to ask: a memory limit of 256 MB, questions
// answered as the unattended run answers them, no progress shown, every access
// group open (a database without users).  Ends with
// the engine's data file closed and its tables and errors cleared.
class QuietMaintenance {
 public:
  QuietMaintenance() : questions_(&said_) {
    tbx::SetMemoryLimit(int64_t(256) << 20);
    SetMaintenanceQuestions(&questions_);
    SetProgressFactory(
        [](TbxConstPString, uint8_t, uint32_t, uint8_t) -> ACadran* { return nullptr; });
    SetUserAccessProc(&EveryAccessGroupOpen);
  }
  ~QuietMaintenance() {
    CloseDataFile();
    EngineClearTables();
    EngineFreeLockAreas();
    EngineClearError();
    SetUserAccessProc(nullptr);
    SetProgressFactory(nullptr);
    SetMaintenanceQuestions(nullptr);
    tbx::SetMemoryLimit(0);
  }
  QuietMaintenance(const QuietMaintenance&) = delete;
  QuietMaintenance& operator=(const QuietMaintenance&) = delete;

 private:
  std::vector<std::string> said_;
  UnattendedQuestions questions_;
};

}  // namespace fuzz_support
