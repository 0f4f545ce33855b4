// Shared fixture of the data-file opening tests: a structure of every field
// type, its data file built through the engine (two segments), scripted
// questions, and the state of the engine and the opening put back after
// each case.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/lock_areas.h"
#include "engine/records/record_buffer.h"
#include "engine/datafile/table_list.h"
#include "engine/context/write_section.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/system/xml_prefs_library.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/foreign_twin.h"
#include "tests/fixtures/structure_builder.h"

namespace open_test {

class OpenTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ASSERT_TRUE(XmlLibraryStart());
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    EngineClearError();
    SetMaintenanceQuestions(&questions_);
    structure_ = fixtures::BuildStructure(FileSpecOf("Base.QzB"), fixtures::EveryTypeTables());
    ASSERT_GT(structure_, 0);
    gDatabaseFiles.structureSpec = FileSpecOf("Base.QzB");
    gDatabaseFiles.structureRef = structure_;
    EngineMaintenanceServices engine;
    engine.locate_missing_segment = &LocateMissingSegment;
    SetEngineMaintenanceServices(engine);
  }
  void TearDown() override {
    DisposeDataPrefs();
    ResetDataFileForTests();
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    EngineFreeLockAreas();
    IndexPageCacheReset();
    ResetWriteSectionForTests();
    ResetCacheFlushForTests();
    ResetRecordBuffersForTests();
    EngineClearError();
    SetEngineMaintenanceServices(EngineMaintenanceServices{});
    SetPairingHooks(PairingHooks{});
    SetOpenDataFileHooks(OpenDataFileHooks{});
    SetMaintenanceQuestions(nullptr);
    SetAppResourceFileSpec(TbxFileSpec{});
    gDatabaseFiles = DatabaseFiles{};
    gCommandLine = CommandLineState{};
    ReleaseIntlMgrs();
    DeleteGlobalMemoryMgr();
    PseudoTest::TearDown();
  }

  std::vector<TbxFileSpec> Segments(const std::string& folder, int count) const {
    std::vector<TbxFileSpec> out;
    for (int s = 1; s <= count; ++s) {
      const std::string name = s == 1 ? "Base.QzD" : "Base" + std::to_string(s) + ".QzS";
      TbxFileSpec fileSpec;
      TbxPathToFileSpec(folder + "/" + name, &fileSpec);
      out.push_back(fileSpec);
    }
    return out;
  }

  // Builds the data file (count segments) in dir_, closes it, and, with
  // twin, writes its big-endian twin into dir_/twin.  The first segment.
  TbxFileSpec BuildData(int count = 2, bool twin = false) {
    fixtures::DataBuildOptions o;
    o.records = 5;
    const auto segments = Segments(dir_, count);
    EXPECT_EQ(fixtures::BuildDataFile(structure_, segments, o), 0);
    CloseDataFile();
    if (!twin) return segments[0];
    std::vector<std::string> paths;
    for (int s = 1; s <= count; ++s)
      paths.push_back(PathOf(s == 1 ? "Base.QzD" : "Base" + std::to_string(s) + ".QzS"));
    std::filesystem::create_directory(PathOf("twin"));
    std::string error;
    EXPECT_TRUE(fixtures::WriteForeignTwin(paths, PathOf("twin"), &error)) << error;
    return Segments(PathOf("twin"), count)[0];
  }

  int16_t Open(const TbxFileSpec& data, uint8_t* reindex = nullptr) {
    uint8_t ignored = 0;
    return OpenDataFile(data, 0, reindex ? reindex : &ignored, nullptr);
  }

  static std::string PString(TbxConstPString p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
  }
  static std::vector<uint8_t> P(const std::string& s) {
    std::vector<uint8_t> out(1, uint8_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return out;
  }
  bool Asked(const std::string& prefix) const {
    for (const auto& a : questions_.asked)
      if (a.rfind(prefix, 0) == 0) return true;
    return false;
  }

  ScriptedQuestions questions_;
  int16_t structure_ = 0;
};

}  // namespace open_test
