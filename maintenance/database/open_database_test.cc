// Opening a database: the structure, the version checks, the data file, the
// engine's tables, the missing tables, and what a failed opening leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/index/index_create.h"
#include "engine/index/index_pending.h"
#include "engine/datafile/address_table.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/records/table_states.h"
#include "engine/select/selection_temp_folder.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/database/indexed_fields.h"
#include "maintenance/registers/companion_files.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/shell_glue.h"
#include "tests/fixtures/foreign_twin.h"

namespace {

using database_test::DatabaseTest;
using database_test::Field;
using database_test::OpenAccessHooks;
using database_test::Table;

class OpenDatabaseTest : public DatabaseTest {
 protected:
  // Every record of every table reads back as the builder wrote it.
  void ExpectRecords(int32_t records) {
    for (int16_t t = 1; t <= EngineTableCount(); ++t) {
      for (int32_t r = 0; r < records; ++r) {
        SCOPED_TRACE("table " + std::to_string(t) + " record " + std::to_string(r));
        GotoRecord(t, r, true, nullptr);
        TableState* s = CurrentTableState(t);
        ASSERT_TRUE(s->record.id);
        EXPECT_EQ(fixtures::CompareWithExpected(EngineTableDescriptor(t), s->record, r), "");
        TableReleaseCurrent(t);
      }
    }
  }
};

TEST_F(OpenDatabaseTest, NativeAndBigEndianDataFilesOpenWithTheirTablesAndFields) {
  fixtures::DataBuildOptions o;
  o.records = 6;
  BuildDatabase(fixtures::EveryTypeTables(), o);
  // The big-endian twin of the data file beside a copy of the structure.
  std::filesystem::create_directory(PathOf("twin"));
  std::string error;
  ASSERT_TRUE(fixtures::WriteForeignTwin({PathOf("Base.QzD")}, PathOf("twin"), &error)) << error;
  std::filesystem::copy_file(PathOf("Base.QzB"), PathOf("twin/Base.QzB"));

  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "big-endian");
    ASSERT_EQ(OpenDatabase(0, Structure(native ? "Base.QzB" : "twin/Base.QzB")), 0)
        << testing::PrintToString(questions_.asked);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(gDataFile.native, native);
    EXPECT_GT(gDatabaseFiles.structureRef, 0);
    EXPECT_EQ(PseudoCurResFile(), gDatabaseFiles.structureRef);
    EXPECT_EQ(gDatabaseFiles.dataSpec.name[0], 8);  // "Base.QzD"
    ASSERT_EQ(EngineTableCount(), 2);
    EXPECT_EQ(TableBlockCount(), 2);
    // The first table's fields, the subtable's included, are the engine's.
    const DescriptorView first(EngineTableDescriptor(1));
    ASSERT_TRUE(first.Valid());
    EXPECT_EQ(first.FieldCount(), 12);
    TbxHandle fields;
    EXPECT_EQ(LoadTableFields(&fields, EngineTable(1)->descriptorId), 0);
    EXPECT_EQ(fields, EngineTableDescriptor(1));
    for (int16_t f = 1; f <= first.FieldCount(); ++f)
      if (first.FieldType(f) == kFieldSubtable) {
        EXPECT_TRUE(EngineSubtableDescriptor(first.SubtableId(f)));
      }
    ExpectRecords(o.records);
    CloseDatabase();
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_TRUE(gDataFile.segments.empty());
    EXPECT_EQ(gDatabaseFiles.structureRef, 0);
  }
  EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(questions_.asked);
}

TEST_F(OpenDatabaseTest, StructureVersionsAndFormatMarks) {
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
    int16_t want;
    bool reported;  // an alert with the code
  };
  const int16_t mark = 4443;
  const Case cases[] = {
      {"version 15 opens", 4, {15}, 0, false},
      {"version 9 is an old structure", 4, {9}, kOpenOldVersion, true},
      {"version 14 is refused", 4, {14}, kOpenRefused, false},
      {"version 16 is refused", 4, {16}, kOpenRefused, false},
      {"format mark 4443", 10, {uint8_t(mark), uint8_t(mark >> 8)}, kOpenBadFormatMark, true},
  };
  fixtures::DataBuildOptions o;
  o.records = 2;
  BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  const std::vector<uint8_t> structure = ReadBytes("Base.QzB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("Base.QzB", structure);
    PatchResource(TbxFourCC("PRQz"), 0, c.at, c.bytes);
    questions_.asked.clear();
    EXPECT_EQ(OpenDatabase(0, Structure()), c.want);
    EXPECT_EQ(DatabaseOpen, c.want == 0 ? 1 : 0);
    const std::vector<std::string> alerts = Alerts();
    if (c.reported) {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_NE(alerts[0].find("error " + std::to_string(c.want)), std::string::npos) << alerts[0];
    } else {
      EXPECT_TRUE(alerts.empty()) << testing::PrintToString(alerts);
    }
    if (c.want == 0) CloseDatabase();
    ExpectNothingOpen();
  }
}

TEST_F(OpenDatabaseTest, AnotherVersionOpenedByAnOrdinaryUserIsExplained) {
  fixtures::DataBuildOptions o;
  o.records = 1;
  BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  PatchResource(TbxFourCC("PRQz"), 0, 4, {14});
  DatabaseOpenHooks hooks = OpenAccessHooks();
  hooks.is_super_user = [] { return false; };
  SetDatabaseOpenHooks(hooks);
  EXPECT_EQ(OpenDatabase(0, Structure()), kOpenRefused);
  EXPECT_EQ(Alerts().size(), 1u) << "'STR#' 1012 item 23";
  ExpectNothingOpen();
}

TEST_F(OpenDatabaseTest, ACompanionOutsideItsVersionRangeRefusesTheStructure) {
  fixtures::DataBuildOptions o;
  o.records = 1;
  BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  TbxFileSpec companion;
  TbxPathToFileSpec(PathOf("Base.RSR"), &companion);
  TbxResourceFileCreateSpec(companion, kQzCreator, TbxFourCC("BAS5"), -1);
  const int16_t rsr = TbxResourceFileOpenSpec(companion, kTbxReadWritePerm);
  ASSERT_GT(rsr, 0);
  const int16_t range[2] = {kApplicationVersionNumber + 1, 0x7fff};
  TbxHandle h = TbxHandleNew(4);
  std::memcpy(TbxHandleDeref(h), range, 4);
  TbxResourceAdd(h, TbxFourCC("VEQz"), 128, reinterpret_cast<const unsigned char*>(""));
  TbxResourceFileClose(rsr);

  EXPECT_EQ(OpenDatabase(0, Structure()), kOpenOldFormat);
  EXPECT_EQ(Alerts().size(), 1u) << "'STR#' 400 item 10";
  ExpectNothingOpen();
}

// A structure without its description or its names is refused, and the
// alert names the file, so that a person with several databases knows which.
TEST_F(OpenDatabaseTest, AStructureWithoutItsDescriptionIsRefusedByName) {
  fixtures::DataBuildOptions o;
  o.records = 1;
  BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  {
    const int16_t ref = Open("Base.QzB");
    PseudoRemoveResourceByID(TbxFourCC("PRQz"), 0, true);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }
  const std::vector<uint8_t> before = ReadBytes("Base.QzB");
  EXPECT_EQ(OpenDatabase(0, Structure()), kOpenRefused);
  const std::vector<std::string> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  // 'STR#' 400 item 1 (not among this test's resources), then the name.
  EXPECT_TRUE(alerts[0].ends_with(" Base.QzB")) << alerts[0];
  ExpectNothingOpen();
  EXPECT_EQ(ReadBytes("Base.QzB"), before);
}

TEST_F(OpenDatabaseTest, AStructureWithoutItsLookGetsOneThatItKeeps) {
  fixtures::DataBuildOptions o;
  o.records = 1;
  BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  {
    const int16_t ref = Open("Base.QzB");
    PseudoRemoveResourceByID(TbxFourCC("Look"), 128, true);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  CloseDatabase();
  const int16_t ref = Open("Base.QzB");
  const TbxHandle look = PseudoGet1Resource(TbxFourCC("Look"), 128);
  ASSERT_TRUE(look);
  ASSERT_EQ(TbxHandleGetSize(look), 1);
  EXPECT_EQ(*static_cast<const uint8_t*>(TbxHandleDeref(look)), 3);
  PseudoCloseResFile(ref, false);
}

// The engine's table-state word and the language's strict conditions follow
// the description's option bit (the conditions strict when it is clear); the
// appearance comes from the structure's companion, which gets a 'Look' 128 of
// 255 when it has none; 'offs' -1 gives the off-screen mode.
TEST_F(OpenDatabaseTest, TheOpeningSetsTheTableStatesTheAppearanceAndTheOffscreenMode) {
  struct Case {
    const char* name;
    uint8_t optionsHigh;  // byte 3 of 'PRQz' 0 (6414 has 0x19)
    bool companion;
    int look;           // the companion's 'Look' 128 before; -1 none
    int32_t offscreen;  // 'offs' -1; -1 none
    int16_t wantWord;
    uint8_t wantLook;
  };
  const Case kCases[] = {
      {"as built, no companion", 0x19, false, -1, -1, 50, 255},
      {"option clear, companion without a look", 0x18, true, -1, 1, 0, 255},
      {"companion with look 2", 0x19, true, 2, 3, 50, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(PathOf("")))
      std::filesystem::remove_all(entry.path());
    fixtures::DataBuildOptions o;
    o.records = 1;
    BuildDatabase({Table("T", {Field("a", kFieldAlpha)}), Table("U", {Field("b", kFieldAlpha)})},
                  o);
    PatchResource(TbxFourCC("PRQz"), 0, 3, {c.optionsHigh});
    if (c.offscreen >= 0) {
      const int16_t ref = Open("Base.QzB");
      ASSERT_EQ(ResPutLong(TbxFourCC("offs"), -1, c.offscreen), 0);
      ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    }
    TbxFileSpec companion;
    TbxPathToFileSpec(PathOf("Base.RSR"), &companion);
    if (c.companion) {
      TbxResourceFileCreateSpec(companion, kQzCreator, TbxFourCC("BAS5"), -1);
      const int16_t rsr = TbxResourceFileOpenSpec(companion, kTbxReadWritePerm);
      ASSERT_GT(rsr, 0);
      if (c.look >= 0) {
        TbxHandle h = TbxHandleNew(1);
        *static_cast<uint8_t*>(TbxHandleDeref(h)) = uint8_t(c.look);
        TbxResourceAdd(h, TbxFourCC("Look"), 128, reinterpret_cast<const unsigned char*>(""));
      }
      TbxResourceFileClose(rsr);
    }
    EngineTableStateWord = -1;
    SetCurrentAppearance(77);
    SetOffscreenMode(-5);

    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
    EXPECT_EQ(EngineTableStateWord, c.wantWord);
    EXPECT_EQ(gDatabaseFiles.strictConditions, (c.optionsHigh & 1) == 0 ? 1 : 0);
    EXPECT_EQ(CurrentEngineProcess()->tables.size(), 3u);
    EXPECT_EQ(CurrentAppearance(), c.wantLook);
    EXPECT_EQ(OffscreenMode(), c.offscreen >= 0 ? c.offscreen : 0);
    CloseDatabase();

    // The companion keeps its look, or the new one; none is made without it.
    EXPECT_EQ(std::filesystem::exists(PathOf("Base.RSR")), c.companion);
    if (c.companion) {
      const int16_t rsr = TbxResourceFileOpenSpec(companion, kTbxReadPerm);
      ASSERT_GT(rsr, 0);
      const TbxHandle look = TbxResourceGetLocal(TbxFourCC("Look"), 128);
      ASSERT_TRUE(look);
      EXPECT_EQ(*static_cast<const uint8_t*>(TbxHandleDeref(look)), c.wantLook);
      TbxResourceFileClose(rsr);
    }
    EXPECT_EQ(gDatabaseFiles.strictConditions, 0) << "closed: no structure's option";
    ResetEngine();
  }
}

// The database properties choose where the engine's temporary files go: the
// system's folder without 'tmpm' -1, else the folder 'tmpf' -1 names, or the
// structure's own folder when it names none that exists.
TEST_F(OpenDatabaseTest, TheDatabasePropertiesChooseTheEnginesTemporaryFolder) {
  fixtures::DataBuildOptions o;
  o.records = 1;
  BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  std::filesystem::create_directory(PathOf("scratch"));
  int32_t scratch = 0, structureFolder = 0;
  ASSERT_EQ(TbxFolderIdOfPath(PathOf("scratch"), &scratch), kNoErr);
  ASSERT_EQ(TbxFolderIdOfPath(PathOf(""), &structureFolder), kNoErr);
  struct Case {
    const char* name;
    int32_t mode;        // 'tmpm' -1; -1 none
    std::string folder;  // 'tmpf' -1; "" none
    int16_t wantVolume;
    int32_t wantFolder;
  };
  const Case kCases[] = {
      {"no setting", -1, "", kSystemTempVolume, kSystemTempFolder},
      {"mode 0", 0, PathOf("scratch") + "/", kSystemTempVolume, kSystemTempFolder},
      {"a folder named", 1, PathOf("scratch") + "/", kTbxVolume, scratch},
      {"a missing folder", 1, PathOf("gone") + "/", Structure().volume, structureFolder},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      const int16_t ref = Open("Base.QzB");
      PseudoRemoveResourceByID(TbxFourCC("tmpm"), -1, true);
      PseudoRemoveResourceByID(TbxFourCC("tmpf"), -1, true);
      if (c.mode >= 0) {
        ASSERT_EQ(ResPutLong(TbxFourCC("tmpm"), -1, c.mode), 0);
      }
      if (!c.folder.empty()) {
        unsigned char text[256] = {uint8_t(c.folder.size())};
        std::memcpy(text + 1, c.folder.data(), c.folder.size());
        ASSERT_EQ(ResPutPString(TbxFourCC("tmpf"), -1, text), 0);
      }
      ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    }
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
    int16_t volume = 0;
    int32_t folder = 0;
    EngineTemporaryParent(&volume, &folder);
    EXPECT_EQ(volume, c.wantVolume);
    EXPECT_EQ(folder, c.wantFolder);
    CloseDatabase();
    ResetEngine();
  }
}

TEST_F(OpenDatabaseTest, ADataFileWithFewerTablesGetsTheMissingOnes) {
  fixtures::DataBuildOptions o;
  o.records = 5;
  BuildDatabase({Table("Old", {Field("key", kFieldAlpha), Field("n", kFieldLongInteger)})}, o);
  // Two tables added to the structure after its data file was made.
  {
    const int16_t ref = Open("Base.QzB");
    ASSERT_GT(ref, 0);
    int16_t number = 0;
    const unsigned char second[] = "\x06Second", third[] = "\x05Third";
    ASSERT_EQ(AddStructureTable(ref, second, false, true, 0, 0, &number), kNoErr);
    ASSERT_EQ(AddStructureTable(ref, third, false, true, 0, 0, &number), kNoErr);
    ASSERT_EQ(number, 3);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }

  ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
  ASSERT_EQ(TableBlockCount(), 3);
  for (int32_t r = 0; r < o.records; ++r) {
    GotoRecord(1, r, true, nullptr);
    ASSERT_TRUE(CurrentTableState(1)->record.id);
    EXPECT_EQ(
        fixtures::CompareWithExpected(EngineTableDescriptor(1), CurrentTableState(1)->record, r),
        "");
    TableReleaseCurrent(1);
  }
  CloseDatabase();

  // On disk: the new entries are empty tables with their own directories.
  ResetEngine();
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  ASSERT_EQ(TableBlockCount(), 3);
  DataTableEntry entries[3];
  for (int16_t t = 1; t <= 3; ++t) ASSERT_TRUE(GetTableEntry(t, &entries[t - 1]));
  EXPECT_EQ(entries[0].recordCount, o.records);
  for (int16_t t = 2; t <= 3; ++t) {
    SCOPED_TRACE("table " + std::to_string(t));
    EXPECT_EQ(entries[t - 1].recordCount, 0);
    EXPECT_EQ(entries[t - 1].pageCount, 0);
    EXPECT_EQ(entries[t - 1].deletedHead, kDeletedChainEnd);
    EXPECT_GT(entries[t - 1].directory, 0);
    EXPECT_EQ(RecordsInTable(t), 0);
  }
  EXPECT_NE(entries[1].directory, entries[2].directory);
  EXPECT_NE(entries[1].directory, entries[0].directory);
  CloseDatabase();
}

// A data file made for another structure is refused with a message naming it,
// before anything is written to it: one with more tables (holding records),
// one whose records have other fields, one whose records have more fields.
// Its own structure, or a structure that only gained tables or fields since,
// still opens it.
TEST_F(OpenDatabaseTest, ADataFileOfAnotherDatabaseIsRefusedAndLeftAsItWas) {
  const std::vector<fixtures::TableDef> mine = {
      Table("People", {Field("name", kFieldAlpha), Field("age", kFieldLongInteger)})};
  struct Case {
    const char* name;
    std::vector<fixtures::TableDef> theirs;
    bool refused;
  };
  const Case kCases[] = {
      {"more tables", {mine[0], Table("Orders", {Field("n", kFieldLongInteger)})}, true},
      {"other fields", {Table("Parts", {Field("n", kFieldReal), Field("d", kFieldDate)})}, true},
      {"more fields",
       {Table("People", {Field("name", kFieldAlpha), Field("age", kFieldLongInteger),
                         Field("town", kFieldAlpha)})},
       true},
      {"fewer fields", {Table("People", {Field("name", kFieldAlpha)})}, false},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "other" + std::to_string(n++);
    std::filesystem::create_directories(PathOf(folder + "/theirs"));
    fixtures::DataBuildOptions o;
    o.records = 6;
    o.external = false;
    o.subrecords = 0;
    BuildDatabase(mine, o, folder);
    BuildDatabase(c.theirs, o, folder + "/theirs");
    std::filesystem::copy_file(PathOf(folder + "/theirs/Base.QzD"), PathOf(folder + "/Base.QzD"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::vector<uint8_t> before = ReadBytes(folder + "/Base.QzD");
    questions_.asked.clear();
    const int16_t err = OpenDatabase(0, Structure(folder + "/Base.QzB"));
    if (!c.refused) {
      EXPECT_EQ(err, 0) << testing::PrintToString(questions_.asked);
      CloseDatabase();
      ResetEngine();
      continue;
    }
    EXPECT_EQ(err, 1);
    EXPECT_TRUE(Asked("alert:The data file \"Base.QzD\" belongs to another database"))
        << testing::PrintToString(questions_.asked);
    ExpectNothingOpen();
    EXPECT_EQ(ReadBytes(folder + "/Base.QzD"), before);
    EXPECT_FALSE(std::filesystem::exists(PathOf(folder + "/Base.QzR")));
    ResetEngine();
  }
}

TEST_F(OpenDatabaseTest, IndexedFieldsAreMarkedBesideTheDescriptors) {
  fixtures::DataBuildOptions o;
  o.records = 1;
  BuildDatabase(fixtures::EveryTypeTables(), o);
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  const TbxHandle table1 = EngineTableDescriptor(1);
  const DescriptorView d(table1);
  int16_t subField = 0;
  for (int16_t f = 1; f <= d.FieldCount(); ++f)
    if (d.FieldType(f) == kFieldSubtable) subField = f;
  ASSERT_GT(subField, 0);
  const TbxHandle sub = EngineSubtableDescriptor(d.SubtableId(subField));
  ASSERT_TRUE(sub);
  const std::vector<uint8_t> descriptorBefore = [&] {
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(table1));
    return std::vector<uint8_t>(p, p + TbxHandleGetSize(table1));
  }();

  // Index descriptors: field 2 of table 1; field 1 of the subtable with the
  // flag that marks byte 13; a free slot naming field 3; a path that leads
  // through a field that is no subtable.
  struct Index {
    uint8_t state, flags;
    int16_t field, table;
    std::vector<int16_t> path;
  };
  const Index indexes[] = {
      {0, 0, 2, 1, {}}, {0, 0x10, 1, 1, {subField}}, {5, 0, 3, 1, {}}, {0, 0, 1, 1, {1}}};
  std::vector<uint8_t> bytes(44 * std::size(indexes), 0);
  for (size_t i = 0; i < std::size(indexes); ++i) {
    uint8_t* p = bytes.data() + 44 * i;
    p[12] = indexes[i].state;
    p[26] = indexes[i].flags;
    std::memcpy(p + 28, &indexes[i].field, 2);
    std::memcpy(p + 30, &indexes[i].table, 2);
    const auto depth = int16_t(indexes[i].path.size());
    std::memcpy(p + 32, &depth, 2);
    for (size_t k = 0; k < indexes[i].path.size(); ++k)
      std::memcpy(p + 34 + 2 * k, &indexes[i].path[k], 2);
  }
  if (gDataFile.indexDescriptors) TbxHandleDispose(gDataFile.indexDescriptors);
  gDataFile.indexDescriptors = TbxHandleNew(int32_t(bytes.size()));
  std::memcpy(TbxHandleDeref(gDataFile.indexDescriptors), bytes.data(), bytes.size());
  gDataFile.indexCount = int16_t(std::size(indexes));
  MarkIndexedFields();

  EXPECT_EQ(GetFieldRunFlags(table1, 2).flags12, kFieldRunIndexed);
  EXPECT_EQ(GetFieldRunFlags(table1, 2).flags13, 0);
  EXPECT_EQ(GetFieldRunFlags(table1, 1).flags12, 0) << "the bad path marks nothing";
  EXPECT_EQ(GetFieldRunFlags(table1, 3).flags12, 0) << "a free slot marks nothing";
  EXPECT_EQ(GetFieldRunFlags(sub, 1).flags12, kFieldRunIndexed);
  EXPECT_EQ(GetFieldRunFlags(sub, 1).flags13, kFieldRunIndexFlag40);
  EXPECT_EQ(GetFieldRunFlags(table1, 999).flags12, 0);
  // The descriptor's own bytes (the field names) are untouched.
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(table1));
  EXPECT_EQ(std::vector<uint8_t>(p, p + TbxHandleGetSize(table1)), descriptorBefore);
  CloseDatabase();
  EXPECT_EQ(GetFieldRunFlags(table1, 2).flags12, 0) << "forgotten at the close";
}

TEST_F(OpenDatabaseTest, AFailedOpeningLeavesNothingOpenAndTheFilesAsTheyWere) {
  fixtures::DataBuildOptions o;
  o.records = 3;
  BuildDatabase(
      {Table("T", {Field("a", kFieldAlpha)}), Table("U", {Field("b", kFieldLongInteger)})}, o);
  const std::vector<uint8_t> structure = ReadBytes("Base.QzB");

  struct Case {
    const char* name;
    std::function<void()> damage;
    int16_t notWant;
  };
  const Case cases[] = {
      {"version 9", [this] { PatchResource(TbxFourCC("PRQz"), 0, 4, {9}); }, 0},
      // After the data file is open: the second table's descriptor is gone.
      {"a table descriptor missing",
       [this] {
         const int16_t ref = Open("Base.QzB");
         TbxHandle dir = PseudoGet1Resource(TbxFourCC("PRQz"), 0);
         int16_t id;
         std::memcpy(&id, static_cast<uint8_t*>(TbxHandleDeref(dir)) + 78 + 14, 2);
         ASSERT_EQ(PseudoRemoveResourceByID(TbxFourCC("FIQz"), id, true), kNoErr);
         ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
       },
       0},
      {"unattended, the Designer's password not given",
       [] {
         gCommandLine.unattended = 1;
         DatabaseOpenHooks hooks = OpenAccessHooks();
         hooks.designer_has_password = [] { return true; };
         SetDatabaseOpenHooks(hooks);
       },
       0},
      {"no security token",
       [] {
         DatabaseOpenHooks hooks = OpenAccessHooks();
         hooks.has_token = [] { return false; };
         SetDatabaseOpenHooks(hooks);
       },
       0},
      // Nothing installed: no login, token or super user is available.
      {"no security layer", [] { SetDatabaseOpenHooks(DatabaseOpenHooks{}); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("Base.QzB", structure);
    SetDatabaseOpenHooks(OpenAccessHooks());
    gCommandLine.unattended = 0;
    c.damage();
    const std::vector<uint8_t> structureBefore = ReadBytes("Base.QzB");
    const std::vector<uint8_t> dataBefore = ReadBytes("Base.QzD");
    EXPECT_NE(OpenDatabase(0, Structure()), c.notWant);
    ExpectNothingOpen();
    EXPECT_EQ(ReadBytes("Base.QzB"), structureBefore);
    const std::vector<uint8_t> dataAfter = ReadBytes("Base.QzD");
    EXPECT_EQ(dataAfter.size(), dataBefore.size());
    for (size_t i = 0; i < std::min(dataAfter.size(), dataBefore.size()); ++i)
      if (dataAfter[i] != dataBefore[i]) {
        ADD_FAILURE() << "data file byte " << i << ": " << int(dataBefore[i]) << " -> "
                      << int(dataAfter[i]);
        break;
      }
    EXPECT_FALSE(Exists("Base.QzA")) << "no companion made";
  }
}

// A file of the database that another run holds (a lock taken through
// another reference, which conflicts as another process's does) refuses the
// opening before anything is read or written: the message names the file,
// nothing stays open, the files are as they were.  Then the opening goes on.
TEST_F(OpenDatabaseTest, AFileAnotherRunHoldsRefusesTheOpeningWithItsName) {
  const int16_t built =
      fixtures::BuildStructure(Structure(), {Table("T", {Field("a", kFieldAlpha)})});
  ASSERT_GT(built, 0);
  TbxFileSpec data, segment;
  TbxPathToFileSpec(PathOf("Base.QzD"), &data);
  TbxPathToFileSpec(PathOf("Base2.QzS"), &segment);
  fixtures::DataBuildOptions o;
  o.records = 3;
  ASSERT_EQ(fixtures::BuildDataFile(built, {data, segment}, o), 0);
  ASSERT_EQ(PseudoCloseResFile(built, true), kNoErr);
  ResetEngine();
  ASSERT_EQ(OpenDatabase(0, Structure()), 0) << "settings completed once";
  CloseDatabase();

  for (const char* held : {"Base.QzB", "Base.QzD", "Base2.QzS"}) {
    SCOPED_TRACE(held);
    questions_.asked.clear();
    const std::vector<uint8_t> structureBefore = ReadBytes("Base.QzB");
    const std::vector<uint8_t> dataBefore = ReadBytes("Base.QzD");
    int16_t other = 0;
    // A reader's lock: this process may hold only one writing reference.
    ASSERT_EQ(TbxFileOpenSpec(Structure(held), kTbxReadPerm, &other), kNoErr);
    ASSERT_EQ(TbxFileLock(other), kNoErr);
    EXPECT_EQ(OpenDatabase(0, Structure()), kFBsyErr);
    ExpectNothingOpen();
    ASSERT_EQ(Alerts().size(), 1u) << testing::PrintToString(questions_.asked);
    EXPECT_NE(Alerts()[0].find(std::string("\"") + held + "\" is in use by another run"),
              std::string::npos)
        << Alerts()[0];
    TbxFileClose(other);
    EXPECT_EQ(ReadBytes("Base.QzB"), structureBefore);
    EXPECT_EQ(ReadBytes("Base.QzD"), dataBefore);
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << "the files are free again";
    CloseDatabase();
  }
}

}  // namespace

namespace {

// The comparison setting the indexes were built with ('cmps' -1) differs from
// the current one (-2): the re-index question comes; a yes asks for the
// rebuild and the current setting becomes the indexes' one, so the next
// opening asks nothing.
TEST_F(OpenDatabaseTest, AChangedComparisonSettingAsksToRebuildTheIndexes) {
  fixtures::DataBuildOptions o;
  o.records = 2;
  BuildDatabase(fixtures::EveryTypeTables(), o);
  // An index on the first table's long integer field.
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  {
    const DescriptorView d(EngineTableDescriptor(1));
    IndexDefinition def;
    def.table = 1;
    for (int16_t f = 1; f <= d.FieldCount() && def.field == 0; ++f)
      if (d.FieldType(f) == kFieldLongInteger) def.field = f;
    ASSERT_GT(def.field, 0);
    ASSERT_EQ(CreateIndexDescriptor(kFieldLongInteger, def, 0), 1);
    QueueAllIndexesForRebuild();
  }
  CloseDatabase();
  ResetEngine();
  {
    const int16_t ref = Open("Base.QzB");
    ASSERT_GT(ref, 0);
    ASSERT_EQ(ResPutLong(TbxFourCC("cmps"), -1, 1), 0);
    ASSERT_EQ(ResPutLong(TbxFourCC("cmps"), -2, 2), 0);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    ResetEngine();
  }
  questions_.Push(true);
  ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
  EXPECT_TRUE(Asked("confirm:reindex:"));
  EXPECT_TRUE(DatabaseIndexesToRebuild());
  EXPECT_EQ(ResGetLong(TbxFourCC("cmps"), -1, 0), 2);
  CloseDatabase();

  questions_.asked.clear();
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  EXPECT_FALSE(Asked("confirm:reindex:"));
  EXPECT_FALSE(DatabaseIndexesToRebuild());
}

// A close brings both files up to date or says which one it could not: the
// data file when its cache cannot be written, else the structure when its
// changes cannot be; everything is closed either way, and the structure keeps
// what it held at its last update.
TEST_F(OpenDatabaseTest, ACloseThatCannotWriteNamesTheFileAndClosesEverything) {
  fixtures::DataBuildOptions o;
  o.records = 2;
  BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  ClearDatabaseCloseFailures();

  // Nothing fails: nothing is reported.
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  ASSERT_EQ(ResPutLong(TbxFourCC("tsCl"), -101, 7), 0);
  EXPECT_EQ(CloseDatabase().code, 0);
  EXPECT_TRUE(DatabaseCloseFailures().empty());

  // clang-format off
  struct Case { const char* name; bool newRecord; const char* file; bool structure; };
  const Case cases[] = {
      {"a new record in the cache", true,  "Base.QzD", false},
      {"a structure change only",   false, "Base.QzB", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDatabaseCloseFailures();
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
    if (c.newRecord) {
      GotoRecord(1, -3, true, nullptr);
      ASSERT_EQ(SaveNewRecord(1, -1), 0);
    }
    // A change the structure holds until its close.
    const TbxHandle change = TbxHandleNew(4);
    ASSERT_TRUE(change);
    ASSERT_EQ(PseudoAddResource(change, TbxFourCC("tsCl"), -102), kNoErr);
    tbx::FailFileWrite(1, kDskFulErr, true);
    const DatabaseCloseFailure failure = CloseDatabase();
    tbx::ResetFileControls();
    EXPECT_EQ(failure.code, kDskFulErr);
    EXPECT_EQ(failure.structure, c.structure);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(failure.file.name + 1), failure.file.name[0]),
        c.file);
    ASSERT_EQ(DatabaseCloseFailures().size(), 1u);
    EXPECT_EQ(DatabaseCloseFailures()[0].code, kDskFulErr);
    ExpectNothingOpen();
  }
  // The structure kept what it held at its last update, and opens.
  ClearDatabaseCloseFailures();
  const int16_t ref = Open("Base.QzB");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(ResGetLong(TbxFourCC("tsCl"), -101, 0), 7);
  EXPECT_EQ(ResGetLong(TbxFourCC("tsCl"), -102, -1), -1);
  PseudoCloseResFile(ref, false);
}

}  // namespace

namespace {

// Every file of the database that cannot be opened or read is named, with
// what is wrong with it: the n-th file opening of the opening fails, for
// each n; a structure file cut short or whose header is zeroed is called
// damaged.  Nothing stays open.
TEST_F(OpenDatabaseTest, AFileThatCannotBeOpenedIsNamedAndADamagedStructureCalledSo) {
  fixtures::DataBuildOptions o;
  o.records = 3;
  BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  ASSERT_EQ(OpenDatabase(0, Structure()), 0) << "settings completed once";
  CloseDatabase();
  tbx::ResetFileControls();
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  const int64_t opens = tbx::FileOpenCount();
  CloseDatabase();
  // By its default name beside the structure, or named on the command line.
  for (const bool named : {false, true}) {
    for (int64_t n = 1; n <= opens; ++n) {
      SCOPED_TRACE(std::string(named ? "named, " : "by default, ") + "opening " +
                   std::to_string(n) + " fails");
      questions_.asked.clear();
      if (named) TbxPathToFileSpec(PathOf("Base.QzD"), &gCommandLine.chosenData);
      tbx::ResetFileControls();
      tbx::FailFileOpen(n, kIOErr);
      const int16_t err = OpenDatabase(0, Structure());
      tbx::ResetFileControls();
      gCommandLine.chosenData = TbxFileSpec{};
      if (err == 0) {
        CloseDatabase();
        continue;
      }
      ExpectNothingOpen();
      for (const std::string& alert : Alerts()) {
        if (alert.find("could not be opened") == std::string::npos) continue;
        EXPECT_TRUE(alert.find("\"Base.QzB\"") != std::string::npos ||
                    alert.find("\"Base.QzD\"") != std::string::npos)
            << alert;
      }
    }
  }

  const std::vector<uint8_t> structure = ReadBytes("Base.QzB");
  const std::vector<uint8_t> zeroed(64, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"cut in half",
       std::vector<uint8_t>(structure.begin(), structure.begin() + structure.size() / 2)},
      {"its header zeroed",
       [&] {
         std::vector<uint8_t> b = structure;
         std::copy(zeroed.begin(), zeroed.end(), b.begin());
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions_.asked.clear();
    WriteBytes("Base.QzB", c.bytes);
    EXPECT_NE(OpenDatabase(0, Structure()), 0);
    ExpectNothingOpen();
    ASSERT_EQ(Alerts().size(), 1u) << testing::PrintToString(questions_.asked);
    EXPECT_EQ(
        Alerts()[0].rfind("The file \"Base.QzB\" is damaged or is not a structure file (error ", 0),
        0u)
        << Alerts()[0];
  }
}

}  // namespace
