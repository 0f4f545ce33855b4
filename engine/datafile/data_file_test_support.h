// Test fixture of the data file's tests: a private folder, a fake clock, a
// recording reporter, and every engine global put back after each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/data_file_int.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_test_support.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"

namespace data_file_test {

using data_file_internal::LockedHandle;

class DataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_datafile_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    tbx::SetClock(&clock_);
  }
  void TearDown() override {
    ResetDataFileForTests();
    EngineClearTables();
    EngineFreeLockAreas();
    CurrentEngineProcess()->transactionActive = 0;
    CurrentEngineProcess()->committing = 0;
    EngineClearError();
    tbx::ResetMemoryControls();
    tbx::ResetFileControls();
    tbx::CloseAllFiles();
    tbx::SetClock(nullptr);
    std::filesystem::remove_all(dir_);
  }

  TbxFileSpec FileSpecOf(const std::string& name) const {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/" + name, &fileSpec);
    return fileSpec;
  }
  std::string Name(int segment) const {
    return segment == 1 ? std::string("base.QzD") : "base" + std::to_string(segment) + ".QzS";
  }
  // A new data file of `segments` segments, left open.
  void Create(int32_t blockSize, int segments, bool native = true, const std::string& prefix = "") {
    std::vector<TbxFileSpec> further;
    for (int s = 2; s <= segments; ++s) further.push_back(FileSpecOf(prefix + Name(s)));
    ASSERT_EQ(DataFileCreate(FileSpecOf(prefix + Name(1)), blockSize, further, native), 0);
  }
  // Writes what the caches hold and closes.
  void WriteAndClose() {
    ASSERT_EQ(WriteAllDirtyCaches(), 0);
    CloseDataFile();
  }
  int16_t Reopen(const std::string& prefix = "") {
    const TbxFileSpec fileSpec = FileSpecOf(prefix + Name(1));
    if (int16_t err = OpenDataFileAndHeader(fileSpec)) return err;
    uint8_t failed = 0, changed = 0;
    if (int16_t err = OpenDataSegments(fileSpec, false, &failed, &changed)) return err;
    return LoadTableHeaderBlock();
  }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void Patch(const std::string& name, int64_t offset, const void* data, size_t n) const {
    std::fstream f(dir_ + "/" + name, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(static_cast<const char*>(data), std::streamsize(n));
  }
  int64_t FileLength(const std::string& name) const {
    return int64_t(std::filesystem::file_size(dir_ + "/" + name));
  }
  DataTableEntry Entry(int16_t table) const {
    DataTableEntry e;
    EXPECT_TRUE(GetTableEntry(table, &e));
    return e;
  }
  void SetRecordCount(int16_t table, int32_t count) {
    DataTableEntry e = Entry(table);
    e.recordCount = count;
    PutTableEntry(table, e);
  }

  std::string dir_;
  tbx::FakeClock clock_;
  engine_test::RecordingReporter reporter_;
};

}  // namespace data_file_test
