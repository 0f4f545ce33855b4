// Test fixture of the storage layer: a fresh data file with the given tables
// in a private folder, the engine's table list set up with descriptors from
// engine_test::MakeDescriptor, the lock areas sized, a fake clock and every
// access group open.
//
//   class MyTest : public engine_test::EngineFileTest {};
//   TEST_F(MyTest, X) {
//     ASSERT_EQ(CreateDataFile({{{"name", kFieldAlpha}}}), 0);   // table 1
//     ...
//     ASSERT_EQ(ReopenDataFile(), 0);   // closed and opened again from disk
//   }
//
// TearDown closes the data file and puts the lead's globals back (table list,
// lock areas, process state, errors, reporter); a test adds the resets of the
// other layers it uses in its own TearDown before calling this one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/context/engine_test_support.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_files.h"
#include "platform/tbx_time.h"

namespace engine_test {

using TableFields = std::vector<FieldSpecForTest>;

class EngineFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_engine_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    ASSERT_EQ(TbxFolderIdOfPath(dir_, &folder_), kNoErr);
    tbx::SetClock(&clock_);
    EngineClearError();
    // A database without users: every access group is open, as the security
    // manager answers then.  A test of the access checks sets its own.
    SetUserAccessProc(&EveryAccessGroupOpen);
  }

  void TearDown() override {
    SetUserAccessProc(nullptr);
    ResetDataFileForTests();
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    EngineFreeLockAreas();
    EngineClearError();
    tbx::CloseAllFiles();
    tbx::SetClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  TbxFileSpec FileSpecOf(const std::string& name) const {
    TbxFileSpec fileSpec;
    fileSpec.volume = kTbxVolume;
    fileSpec.folder = folder_;
    fileSpec.name[0] = uint8_t(name.size());
    std::memcpy(fileSpec.name + 1, name.data(), name.size());
    return fileSpec;
  }

  // Creates "Test.QzD" (first segment of blockSize-byte blocks) with one
  // table per entry of tables, numbered from 1, and gives the engine's table
  // list their descriptors (tableFlags for every table).  0 or the code.
  int16_t CreateDataFile(const std::vector<TableFields>& tables, int32_t blockSize = 128,
                         uint8_t tableFlags = 0) {
    const int16_t made = DataFileCreate(FileSpecOf("Test.QzD"), blockSize, {});
    if (made != 0) return made;
    const auto count = int16_t(tables.size());
    EngineSetTableCount(count);
    EngineSizeLockAreas(count, 16, kMaxSegments);
    for (int16_t t = 1; t <= count; ++t) {
      const int16_t added = DataFileAddTable();
      if (added != 0) return added;
      TableListEntry* entry = EngineTable(t);
      entry->descriptor = MakeDescriptor(t, tables[size_t(t - 1)], tableFlags);
      entry->descriptorId = int16_t(1000 + t);
    }
    return 0;
  }

  // Closes the data file (writing nothing more) and opens it again from disk:
  // header, segments and table header block.  The engine's table list keeps
  // its descriptors; its address caches are dropped with the file.
  int16_t ReopenDataFile() {
    CloseDataFile();
    const TbxFileSpec fileSpec = FileSpecOf("Test.QzD");
    int16_t e = OpenDataFileAndHeader(fileSpec);
    if (e != 0) return e;
    uint8_t segmentFailed = 0, tableChanged = 0;
    e = OpenDataSegments(fileSpec, false, &segmentFailed, &tableChanged);
    if (e != 0) return e;
    return LoadTableHeaderBlock();
  }

  DataTableEntry TableEntry(int16_t table) const {
    DataTableEntry entry;
    GetTableEntry(table, &entry);
    return entry;
  }

  std::string dir_;
  int32_t folder_ = 0;
  tbx::FakeClock clock_;
};

}  // namespace engine_test
