#include "maintenance/open/open_data_file.h"
#include "maintenance/registers/damage_registers.h"

#include <gtest/gtest.h>

#include "maintenance/open/data_paths.h"
#include "maintenance/open/open_test_support.h"
#include "kernel/values/vstring_kinds.h"
#include "resources/runtime/handle_wrappers.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/resource_access.h"

namespace {

uint16_t BE16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

using open_test::OpenTest;
using pseudo_test::LE16;
using pseudo_test::LE32;

TEST_F(OpenTest, NativeAndBigEndianDatabasesOpen) {
  for (const bool twin : {false, true}) {
    SCOPED_TRACE(twin ? "big-endian twin" : "native");
    const TbxFileSpec data = BuildData(2, twin);
    uint8_t reindex = 9;
    ASSERT_EQ(Open(data, &reindex), 0);
    EXPECT_EQ(LastOSError, 0);
    EXPECT_EQ(gDataFile.native, !twin);
    EXPECT_EQ(gDataFile.segments.size(), 2u);
    EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 0);
    EXPECT_EQ(gDatabaseFiles.openedDamaged, 0);
    EXPECT_EQ(reindex, 0);
    EXPECT_EQ(TableBlockCount(), EngineTableCount());
    EXPECT_EQ(PString(gDatabaseFiles.dataSpec.name), "Base.QzD");
    CloseDataFile();
    std::filesystem::remove_all(PathOf("twin"));
    std::filesystem::remove(PathOf("Base.QzD"));
    std::filesystem::remove(PathOf("Base2.QzS"));
  }
}

TEST_F(OpenTest, AFileThatIsNoDataFileIsWorkedOnWithANewEmptyHeader) {
  // A positive first word: not a data file's header.
  WriteBytes("Base.QzD", std::vector<uint8_t>(1000, 0x11));
  questions_.Push(true);  // the segments are defined
  ASSERT_EQ(Open(FileSpecOf("Base.QzD")), 0);
  EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 1);
  // Opened in a damaged state: records and indexes at level 3.
  EXPECT_EQ(gDatabaseFiles.openedDamaged, 1);
  int16_t structureLevel = 0, recordLevel = 0, indexLevel = 0;
  EXPECT_TRUE(ReadDamageRegisters(&structureLevel, &recordLevel, &indexLevel));
  EXPECT_EQ(recordLevel, 3);
  EXPECT_EQ(indexLevel, 3);
  EXPECT_TRUE(Asked("alert:"));
  EXPECT_TRUE(Asked("confirm:"));
  ASSERT_EQ(gDataFile.segments.size(), 1u);
  EXPECT_EQ(gDataFile.segments[0].blockSize, 64);
  EXPECT_EQ(gDataFile.segments[0].shift, 6);
  EXPECT_GT(gDataFile.segments[0].ref, 0);
  const DataFileHeader& h = gDataFile.header;
  EXPECT_EQ(h.mark, -1);
  EXPECT_EQ(h.tableBlock, -1);
  EXPECT_EQ(h.segmentTable, -1);
  EXPECT_EQ(h.xmlAddress, -1);
  EXPECT_EQ(h.xmlLength, 0);
  EXPECT_EQ(h.layoutWord, 1);
  EXPECT_EQ(h.version, 3);
  EXPECT_EQ(TableBlockCount(), EngineTableCount());
  for (int16_t t = 1; t <= TableBlockCount(); ++t) {
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(t, &e));
    EXPECT_EQ(e.recordCount, 0);
    EXPECT_EQ(e.deletedHead, kDeletedChainEnd);
  }
  EXPECT_EQ(gDataFile.indexCount, 0);
  // Nothing is written into the file, preferences neither.
  const auto text = P("pair");
  EXPECT_FALSE(SetPrefWEDD(text.data()));
  EXPECT_EQ(ReadBytes("Base.QzD"), std::vector<uint8_t>(1000, 0x11));
  CloseDataFile();

  // Declining to define the segments refuses the file.
  questions_.asked.clear();
  gDatabaseFiles.dataFileUnusable = 0;
  EXPECT_EQ(Open(FileSpecOf("Base.QzD")), 3);
  EXPECT_TRUE(gDataFile.segments.empty() || gDataFile.segments[0].ref <= 0);
}

TEST_F(OpenTest, ABlockSizeNotAllowedMakesTheFileUnusable) {
  BuildData(1);
  auto bytes = ReadBytes("Base.QzD");
  const size_t table = LE32(bytes, 16) & ~63u;
  pseudo_test::PutLE32(bytes, table + 300, 256);
  WriteBytes("Base.QzD", bytes);
  questions_.Push(true);
  ASSERT_EQ(Open(FileSpecOf("Base.QzD")), 0);
  EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 1);
  EXPECT_EQ(gDataFile.segments.size(), 1u);
  EXPECT_EQ(gDataFile.header.mark, -1);
  EXPECT_EQ(ReadBytes("Base.QzD"), bytes) << "the file itself is not changed";
}

TEST_F(OpenTest, ASegmentThatIsNotItsNumberIsGivenUpWhenNoneIsChosen) {
  BuildData(2);
  auto segment = ReadBytes("Base2.QzS");
  pseudo_test::PutLE16(segment, 0, 9);
  WriteBytes("Base2.QzS", segment);
  // The search is given up: the segment is marked missing, the error cleared,
  // the data file unusable (kept for a repair) and the other segments open.
  EXPECT_EQ(Open(FileSpecOf("Base.QzD")), 0);
  EXPECT_TRUE(Asked("confirm:missing-segment:"));
  EXPECT_EQ(MissingSegments(), std::vector<int32_t>{2});
  EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 1);
  EXPECT_EQ(gDatabaseFiles.openedDamaged, 1);
  ASSERT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(gDataFile.segments[0].open, 1);
  EXPECT_EQ(gDataFile.segments[1].missing, 1);
}

TEST_F(OpenTest, AChosenFileReplacesAMissingSegment) {
  BuildData(2);
  std::filesystem::create_directory(PathOf("moved"));
  std::filesystem::rename(PathOf("Base2.QzS"), PathOf("moved/Base2.QzS"));
  TbxFileSpec moved;
  ASSERT_EQ(TbxPathToFileSpec(PathOf("moved/Base2.QzS"), &moved), kNoErr);
  questions_.Push(true);
  questions_.PushFile(moved);
  ASSERT_EQ(Open(FileSpecOf("Base.QzD")), 0);
  EXPECT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_TRUE(MissingSegments().empty());
  EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 0);
  CloseDataFile();
  // The chosen file is stored with its path: the next opening finds it
  // without asking.
  questions_.asked.clear();
  ASSERT_EQ(Open(FileSpecOf("Base.QzD")), 0);
  EXPECT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_FALSE(Asked("confirm:missing-segment:")) << testing::PrintToString(questions_.asked);
  EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 0);
}

TEST_F(OpenTest, TheLayoutWordIsCorrectedInTheFilesOrder) {
  for (const bool twin : {false, true}) {
    SCOPED_TRACE(twin ? "big-endian twin" : "native");
    const TbxFileSpec data = BuildData(1, twin);
    const std::string name = twin ? "twin/Base.QzD" : "Base.QzD";
    auto bytes = ReadBytes(name);
    if (twin) pseudo_test::PutBE16(bytes, 20, 5);
    else pseudo_test::PutLE16(bytes, 20, 5);
    WriteBytes(name, bytes);
    uint8_t reindex = 0;
    ASSERT_EQ(Open(data, &reindex), 0);
    EXPECT_EQ(reindex, 1);
    EXPECT_EQ(gDataFile.header.layoutWord, 1);
    CloseDataFile();
    bytes = ReadBytes(name);
    EXPECT_EQ(twin ? BE16(bytes, 20) : LE16(bytes, 20), 1);
    EXPECT_EQ(twin ? BE16(bytes, 22) : LE16(bytes, 22), 3) << "the version stays in place";
    std::filesystem::remove_all(PathOf("twin"));
    std::filesystem::remove(PathOf("Base.QzD"));
  }
}

TEST_F(OpenTest, AnOlderVersionIsRefusedUnchanged) {
  BuildData(1);
  auto bytes = ReadBytes("Base.QzD");
  pseudo_test::PutLE16(bytes, 22, 2);
  WriteBytes("Base.QzD", bytes);
  EXPECT_EQ(Open(FileSpecOf("Base.QzD")), 3);
  EXPECT_TRUE(Asked("confirm:convert:"));
  EXPECT_EQ(ReadBytes("Base.QzD"), bytes);
  EXPECT_TRUE(gDataFile.segments.empty());
}

TEST_F(OpenTest, ReadOnlySegmentsAreRefusedOnlyWhenTheStructureSaysSo) {
  struct Case {
    bool forbid;
    int16_t expected;
  };
  for (const Case c : {Case{false, 0}, Case{true, 3}}) {
    SCOPED_TRACE(c.forbid ? "'RWDB' -1 = 0" : "no 'RWDB'");
    const TbxFileSpec data = BuildData(2);
    if (c.forbid) {
      ASSERT_EQ(ResPutShort(kReadOnlySegmentsType, -1, 0), 0);
    }
    questions_.asked.clear();
    tbx::FailFileWrite(1, kIOErr, true);  // every write fails: read-only segments
    EXPECT_EQ(Open(data), c.expected);
    tbx::ResetFileControls();
    EXPECT_EQ(Asked("alert:"), c.forbid);
    if (!c.forbid) {
      EXPECT_TRUE(gDataFile.segments[1].readOnly);
    }
    CloseDataFile();
    std::filesystem::remove(PathOf("Base.QzD"));
    std::filesystem::remove(PathOf("Base2.QzS"));
  }
}

TEST_F(OpenTest, TheRememberedPathLeadsToTheDataFileUnlessItCannot) {
  const TbxFileSpec data = BuildData(1);
  std::filesystem::create_directory(PathOf("sub"));
  std::filesystem::copy_file(PathOf("Base.QzD"), PathOf("sub/Other.QzD"));
  struct Case {
    const char* remembered;  // null: no resource
    const char* opened;
  };
  const Case cases[] = {
      {nullptr, "Base.QzD"},
      {"", "Base.QzD"},                 // empty counts as none
      {"Base.QzB", "Base.QzD"},         // names the structure itself
      {":sub:Other.QzD", "Other.QzD"},  // relative to the structure's folder
      {"sub/Other.QzD", "Other.QzD"},
      {":sub:Missing.QzD", "Base.QzD"},  // not found: the default name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered ? c.remembered : "none");
    if (c.remembered) {
      VText text;
      text.FromCString(
          std::string(c.remembered) == "Base.QzB" ? PathOf("Base.QzB").c_str() : c.remembered,
          kEncodingUtf8);
      ASSERT_EQ(WriteDataPathResource(text), 0);
      VText back;
      EXPECT_EQ(ReadDataPathResource(&back), text.GetLength() > 0 ? 0 : -1);
    }
    const auto name = P("Base.QzD");
    uint8_t reindex = 0, option = 7;
    ASSERT_EQ(ChooseAndOpenDataFile(name.data(), &reindex, nullptr, &option), 0);
    EXPECT_EQ(option, 0);
    EXPECT_EQ(PString(gDatabaseFiles.dataSpec.name), c.opened);
    CloseDataFile();
  }
  (void)data;
}

TEST_F(OpenTest, TheCommandLinesChoiceIsOpenedOnceAndNothingFoundAsksTheUser) {
  BuildData(1);
  std::filesystem::rename(PathOf("Base.QzD"), PathOf("Chosen.QzD"));
  const auto name = P("Base.QzD");
  uint8_t reindex = 0;
  // Neither the remembered nor the default name exists: the user is asked.
  EXPECT_EQ(ChooseAndOpenDataFile(name.data(), &reindex, nullptr, nullptr), 1);
  EXPECT_TRUE(Asked("file:"));

  gCommandLine.chosenData = FileSpecOf("Chosen.QzD");
  ASSERT_EQ(ChooseAndOpenDataFile(name.data(), &reindex, nullptr, nullptr), 0);
  EXPECT_EQ(PString(gDatabaseFiles.dataSpec.name), "Chosen.QzD");
  EXPECT_EQ(gCommandLine.chosenData.name[0], 0);
  CloseDataFile();

  questions_.PushFile(FileSpecOf("Chosen.QzD"));
  ASSERT_EQ(ChooseAndOpenDataFile(name.data(), &reindex, nullptr, nullptr), 0);
  EXPECT_EQ(PString(gDatabaseFiles.dataSpec.name), "Chosen.QzD");
}

TEST_F(OpenTest, TheDefaultNameReplacesTheStructuresExtension) {
  struct Case {
    const char* structure;
    const char* data;
  };
  for (const Case c : {Case{"Base.QzB", "Base.QzD"}, Case{"Base", "Base.QzD"},
                       Case{"My.Base.QzB", "My.Base.QzD"}}) {
    TbxFileSpec out;
    DefaultDataFileSpec(FileSpecOf(c.structure), "QzD", &out);
    EXPECT_EQ(PString(out.name), c.data);
    EXPECT_EQ(int32_t(out.folder), folder_);
  }
}

}  // namespace

namespace {

// The program's own resource file, with 'TRUC' 129 when asked.
void MakeAppResourceFile(const TbxFileSpec& fileSpec, bool byName) {
  TbxResourceFileCreateSpec(fileSpec, TbxFourCC("Qz  "), TbxFourCC("rsrc"), -1);
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  if (byName) {
    TbxHandle h = TbxHandleNew(2);
    const unsigned char noName[1] = {0};
    TbxResourceAdd(h, kSegmentByNameType, 129, noName);
  }
  TbxResourceFileClose(ref);
  SetAppResourceFileSpec(fileSpec);
}

TEST_F(OpenTest, ASegmentMovedIntoTheDataFolderIsFoundByNameWithTRUC) {
  for (const bool byName : {true, false}) {
    SCOPED_TRACE(byName ? "with 'TRUC' 129" : "without");
    BuildData(2);
    // The second segment's stored path names a folder that is not there.
    auto bytes = ReadBytes("Base.QzD");
    const size_t record = (LE32(bytes, 16) & ~63u) + 326;
    const std::string stored = ":old:Base2.QzS";
    bytes[record + 40] = uint8_t(stored.size());
    std::memcpy(&bytes[record + 41], stored.data(), stored.size());
    WriteBytes("Base.QzD", bytes);
    MakeAppResourceFile(FileSpecOf(byName ? "App1.rsrc" : "App2.rsrc"), byName);
    questions_.asked.clear();
    const int16_t err = Open(FileSpecOf("Base.QzD"));
    if (byName) {
      ASSERT_EQ(err, 0);
      EXPECT_EQ(gDataFile.segments.size(), 2u);
      EXPECT_FALSE(Asked("confirm:missing-segment:")) << "found without asking";
      CloseDataFile();
      // The segment table now names the file where it was found.
      const auto after = ReadBytes("Base.QzD");
      const size_t at = (LE32(after, 16) & ~63u) + 326 + 40;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[at + 1]), after[at]), "Base2.QzS");
    } else {
      EXPECT_EQ(err, 0) << "given up: missing, the data file unusable";
      EXPECT_EQ(gDatabaseFiles.dataFileUnusable, 1);
      EXPECT_TRUE(Asked("confirm:missing-segment:"));
      CloseDataFile();
    }
    SetAppResourceFileSpec(TbxFileSpec{});
    std::filesystem::remove(PathOf("Base.QzD"));
    std::filesystem::remove(PathOf("Base2.QzS"));
  }
}

}  // namespace
