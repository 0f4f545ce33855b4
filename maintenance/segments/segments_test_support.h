// Shared fixture of the segment and new-data-file tests: a private folder, a
// small structure open as the current pseudo resource file (for the settings
// 'SGAN', 'SGGA', 'TRI2' and 'WEDD'), scripted questions, and every global of
// the engine and of these operations put back after each case.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/system/xml_prefs_library.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/segments/data_segments.h"
#include "maintenance/segments/new_data_file.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access.h"
#include "tests/fixtures/structure_builder.h"

namespace segments_test {

using pseudo_test::BE32;
using pseudo_test::LE16;
using pseudo_test::LE32;

class SegmentsTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ASSERT_TRUE(XmlLibraryStart());
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    EngineClearError();
    SetMaintenanceQuestions(&questions_);
    fixtures::TableDef table{"T", {fixtures::FieldDef{"a", 0, 20, false, false, {}}}};
    structure_ = fixtures::BuildStructure(FileSpecOf("Base.QzB"), {table});
    ASSERT_GT(structure_, 0);
    gDatabaseFiles.structureSpec = FileSpecOf("Base.QzB");
    gDatabaseFiles.structureRef = structure_;
  }
  void TearDown() override {
    DisposeDataPrefs();
    ResetDataFileForTests();
    EngineClearTables();
    EngineFreeLockAreas();
    EngineClearError();
    SetEngineMaintenanceServices(EngineMaintenanceServices{});
    SetMaintenanceQuestions(nullptr);
    gDatabaseFiles = DatabaseFiles{};
    gCommandLine = CommandLineState{};
    gSegmentBaseName[0] = 0;
    gNewDataFileMode = 0;
    ReleaseIntlMgrs();
    DeleteGlobalMemoryMgr();
    PseudoTest::TearDown();
  }

  // The names in the test folder.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.insert(e.path().filename().string());
    return names;
  }
  bool Asked(const std::string& prefix) const {
    for (const auto& a : questions_.asked)
      if (a.rfind(prefix, 0) == 0) return true;
    return false;
  }
  static std::vector<uint8_t> P(const std::string& s) {
    std::vector<uint8_t> out(1, uint8_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return out;
  }
  // A data file of `segments` segments made by the engine ("base.QzD",
  // "base2.QzS", ...), left open.
  void CreateData(int segments, bool native = true, int32_t blockSize = 128) {
    std::vector<TbxFileSpec> further;
    for (int s = 2; s <= segments; ++s) further.push_back(FileSpecOf(SegmentName(s)));
    ASSERT_EQ(DataFileCreate(FileSpecOf("base.QzD"), blockSize, further, native), 0);
  }
  static std::string SegmentName(int s) {
    return s == 1 ? std::string("base.QzD") : "base" + std::to_string(s) + ".QzS";
  }
  // Places the segment table anew (it grew from oldCount records), writes
  // what the caches hold, closes and opens the data file again through the
  // engine's open.  0 or the engine's code.
  int16_t SaveCloseReopen(int32_t oldCount, const std::string& name = "base.QzD") {
    if (oldCount > 0) FreeDataBlocks(gDataFile.header.segmentTable, oldCount * kSavedSegmentBytes);
    gDataFile.header.segmentTable = -1;
    if (int16_t err = SaveSegmentTable()) return err;
    if (int16_t err = WriteAllDirtyCaches()) return err;
    CloseDataFile();
    const TbxFileSpec fileSpec = FileSpecOf(name);
    if (int16_t err = OpenDataFileAndHeader(fileSpec)) return err;
    uint8_t failed = 0, changed = 0;
    if (int16_t err = OpenDataSegments(fileSpec, false, &failed, &changed)) return err;
    return LoadTableHeaderBlock();
  }
  static std::string PString(TbxConstPString p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
  }

  int16_t structure_ = 0;
  ScriptedQuestions questions_;
};

}  // namespace segments_test
