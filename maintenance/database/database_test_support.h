// Test fixture of the database opening: a private folder with a structure
// ("Base.QzB", the fixture builders' two tables of every field type) and its
// data file ("Base.QzD") with records, the pseudo resource manager running,
// scripted questions, the answers of a database without users in place of the
// security layer (OpenAccessHooks), and every global put back after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/cache/cache_manager.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/lock_areas.h"
#include "engine/records/record_buffer.h"
#include "engine/datafile/table_list.h"
#include "engine/context/write_section.h"
#include "engine/start/engine_start.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/system/xml_prefs_library.h"
#include "maintenance/database/database_open_hooks.h"
#include "maintenance/database/login_for_database.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"
#include "tests/fixtures/without_users.h"

namespace database_test {

inline fixtures::FieldDef Field(const char* name, uint8_t type) {
  fixtures::FieldDef f;
  f.name = name;
  f.type = type;
  return f;
}
inline fixtures::TableDef Table(const char* name, std::vector<fixtures::FieldDef> fields) {
  fixtures::TableDef t;
  t.name = name;
  t.fields = std::move(fields);
  return t;
}

// What the security layer answers for a database without users (the Designer
// logs in without a password, holds a token and is the super user).  A test of
// the security steps starts from it and changes what it tests.
inline DatabaseOpenHooks OpenAccessHooks() { return fixtures::WithoutUsersOpenHooks(); }

class DatabaseTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ASSERT_TRUE(XmlLibraryStart());
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    EngineClearError();
    ::unsetenv(kPasswordEnvironmentVariable);
    gCommandLine = CommandLineState{};
    gDatabaseFiles = DatabaseFiles{};
    SetDatabaseOpenHooks(OpenAccessHooks());
    SetUserAccessProc(&EveryAccessGroupOpen);
    // The engine's own tables, as the program installs them at its start.
    EngineStart();
    SetMaintenanceQuestions(&questions_);
  }
  void TearDown() override {
    if (DatabaseOpen || gDatabaseFiles.structureRef) CloseDatabaseAfterFailure();
    SetMaintenanceQuestions(nullptr);
    SetDatabaseOpenHooks(DatabaseOpenHooks{});
    SetUserAccessProc(nullptr);
    ::unsetenv(kPasswordEnvironmentVariable);
    gCommandLine = CommandLineState{};
    gDatabaseFiles = DatabaseFiles{};
    DisposeDataPrefs();
    ResetEngine();
    ReleaseIntlMgrs();
    DeleteGlobalMemoryMgr();
    PseudoTest::TearDown();
  }

  static void ResetEngine() {
    ResetDataFileForTests();
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    EngineFreeLockAreas();
    IndexPageCacheReset();
    ResetWriteSectionForTests();
    ResetCacheFlushForTests();
    ResetRecordBuffersForTests();
    EngineClearError();
    // The resets above clear the engine's own tables: installed again, as the
    // program has them.
    EngineStart();
  }

  // Builds the structure and its data file in folder (relative to the test's
  // folder, "" for the folder itself) and closes both.
  void BuildDatabase(const std::vector<fixtures::TableDef>& tables,
                     const fixtures::DataBuildOptions& options, const std::string& folder = "") {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    const int16_t ref = fixtures::BuildStructure(Structure(prefix + "Base.QzB"), tables);
    ASSERT_GT(ref, 0);
    TbxFileSpec data;
    TbxPathToFileSpec(PathOf(prefix + "Base.QzD"), &data);
    ASSERT_EQ(fixtures::BuildDataFile(ref, {data}, options), 0);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    ResetEngine();
  }

  TbxFileSpec Structure(const std::string& path = "Base.QzB") const {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(PathOf(path), &fileSpec);
    return fileSpec;
  }

  // Changes bytes of a resource of the closed structure and writes it.
  void PatchResource(TbxResType type, int16_t id, size_t at, const std::vector<uint8_t>& bytes) {
    const int16_t ref = Open("Base.QzB");
    ASSERT_GT(ref, 0);
    TbxHandle h = PseudoGet1Resource(type, id);
    ASSERT_TRUE(h);
    ASSERT_GE(size_t(TbxHandleGetSize(h)), at + bytes.size());
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(h)) + at, bytes.data(), bytes.size());
    ASSERT_EQ(PseudoWriteResource(h), kNoErr);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }

  // Whether a question or message beginning with prefix was asked.
  bool Asked(const std::string& prefix) const {
    for (const std::string& a : questions_.asked)
      if (a.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Every alert shown so far.
  std::vector<std::string> Alerts() const {
    std::vector<std::string> out;
    for (const std::string& a : questions_.asked)
      if (a.rfind("alert:", 0) == 0) out.push_back(a.substr(6));
    return out;
  }

  // Nothing of the database is left open.
  void ExpectNothingOpen() const {
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_EQ(gDatabaseFiles.structureRef, 0);
    EXPECT_EQ(gDatabaseFiles.structureCompanionRef, -1);
    EXPECT_TRUE(gDataFile.segments.empty());
    EXPECT_EQ(EngineTableCount(), 0);
    EXPECT_EQ(PseudoCurResFile(), 0);
  }

  ScriptedQuestions questions_;
};

}  // namespace database_test
