// Test support of the checks: the program's own resource file (the check's
// texts) opened for the test, the check log's state put back after, and the
// steps the data check's tests share on the fixture database (its index on
// "Big", the check run, damage written into a file).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/cache/cache_flush.h"
#include "engine/index/index_create.h"
#include "engine/index/index_pending.h"
#include "engine/records/field_descriptors.h"
#include "maintenance/check/check_log.h"
#include "maintenance/check/data_check.h"
#include "maintenance/progress/thermo.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/string_lists.h"

namespace check_test {

// Opens the compiled resource file of the program (read only); closes it.
class AppTexts {
 public:
  void Open() {
    TbxFileSpec fileSpec;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &fileSpec), kNoErr)
        << "the compiled resource file is missing";
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
    ASSERT_GT(ref_, 0);
    StringListCacheReset();
  }
  void Close() {
    if (ref_ > 0) TbxResourceFileClose(ref_);
    ref_ = 0;
    StringListCacheReset();
  }

 private:
  int16_t ref_ = 0;
};

inline std::string Item(int16_t list, int16_t item) {
  unsigned char text[256] = {0};
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

inline void ResetCheckLog() {
  CloseCheckLog();
  CheckLogEndList();
  gToolPreferences = ToolPreferences{};
  CheckLogStartRun();
  OperationInterrupted = 0;
}

// The fixture's tables (fixtures::EveryTypeTables).
constexpr int16_t kBig = 1;    // "Everything": records of every field type
constexpr int16_t kSmall = 2;  // "Small": short records of two fields

// Gives table kBig of the open fixture database an index (number 1) on its
// field "Big", a long integer, built from its records and flushed.
inline void IndexFieldBig() {
  IndexDefinition def;
  def.table = kBig;
  def.field = 9;  // "Big"
  ASSERT_EQ(CreateIndexDescriptor(kFieldLongInteger, def, 0), 1);
  QueueAllIndexesForRebuild();
  CacheFlushNow(true);
  ASSERT_EQ(CacheFlushLastResult(), 0);
}

// Checks every record, deleted chain and index of the open data file (and
// repairs what it finds, when asked); the parameters with the result.
inline CheckDataParams RunDataCheck(bool repair) {
  CheckDataParams p;
  p.repair = repair;
  p.records.checkRecords = 1;
  p.records.allTables = 1;
  p.checkIndexes = 1;
  p.allIndexes = 1;
  p.toReport = 1;
  CheckDataFile(p);
  return p;
}

// Writes bytes at offset `at` of the file at path (a closed fixture file).
inline void PatchFile(const std::string& path, int64_t at, const std::vector<uint8_t>& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace check_test
