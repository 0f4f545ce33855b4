// The opening at start: the command line, the launch documents, the choice
// of a structure, and the structure remembered by a data file.
#include <gtest/gtest.h>

#include <cstring>

#include "maintenance/database/database_test_support.h"
#include "maintenance/database/open_at_start.h"
#include "maintenance/open/prefs_xml_data.h"

namespace {

using database_test::DatabaseTest;
using database_test::Field;
using database_test::Table;

class OpenAtStartTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    StartCounter() = 0;
    Arguments({});
    fixtures::DataBuildOptions o;
    o.records = 2;
    BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  }
  void TearDown() override {
    StartCounter() = 0;
    Arguments({});
    DatabaseTest::TearDown();
  }
  void Arguments(std::vector<std::string> args) {
    args.insert(args.begin(), "qztools");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    SetProcessArguments(int(argv.size()), argv.data());
  }
  static bool SameFile(const TbxFileSpec& a, const TbxFileSpec& b) {
    return a.volume == b.volume && int32_t(a.folder) == int32_t(b.folder) &&
           std::memcmp(a.name, b.name, size_t(a.name[0]) + 1) == 0;
  }
  int FileQuestions() const {
    int n = 0;
    for (const std::string& a : questions_.asked) n += a.rfind("file:", 0) == 0;
    return n;
  }
};

TEST_F(OpenAtStartTest, UnattendedWithNothingNamedOpensNothing) {
  StartCounter() = 1;  // a later start: the command line is not read again
  gCommandLine.unattended = 1;
  EXPECT_FALSE(OpenDatabaseAtStart());
  EXPECT_EQ(FileQuestions(), 0);
  ExpectNothingOpen();
}

TEST_F(OpenAtStartTest, TheChoiceComesBackUntilADatabaseOpensOrItIsCancelled) {
  TbxFileSpec notAStructure;
  TbxPathToFileSpec(PathOf("Base.QzD"), &notAStructure);
  questions_.PushFile(notAStructure);
  questions_.PushFile(Structure());
  EXPECT_TRUE(OpenDatabaseAtStart());
  EXPECT_EQ(FileQuestions(), 2);
  EXPECT_EQ(DatabaseOpen, 1);
  CloseDatabase();

  questions_.asked.clear();
  EXPECT_FALSE(OpenDatabaseAtStart()) << "cancelled";
  EXPECT_EQ(FileQuestions(), 1);
  ExpectNothingOpen();
}

TEST_F(OpenAtStartTest, TheCommandLineNamesTheStructureAndTheDataFile) {
  std::filesystem::copy_file(PathOf("Base.QzD"), PathOf("Other.QzD"));
  Arguments({"-compdata", PathOf("Base.QzB"), PathOf("Other.QzD"), PathOf("New.QzD")});
  EXPECT_TRUE(OpenDatabaseAtStart()) << testing::PrintToString(questions_.asked);
  EXPECT_EQ(gCommandLine.unattended, 1);
  TbxFileSpec other;
  TbxPathToFileSpec(PathOf("Other.QzD"), &other);
  EXPECT_TRUE(SameFile(gDatabaseFiles.dataSpec, other));
  EXPECT_EQ(gCommandLine.chosenData.name[0], 0) << "emptied once used";
  EXPECT_EQ(FileQuestions(), 0);
  CloseDatabase();
}

TEST_F(OpenAtStartTest, AMissingCommandLineFileEndsTheRunSilently) {
  Arguments({"-compdata", PathOf("Base.QzB"), PathOf("Gone.QzD"), PathOf("New.QzD")});
  EXPECT_FALSE(OpenDatabaseAtStart());
  EXPECT_EQ(FileQuestions(), 0);
  ExpectNothingOpen();
}

TEST_F(OpenAtStartTest, ADataFileFindsTheStructureItRemembers) {
  TbxFileSpec data;
  TbxPathToFileSpec(PathOf("Base.QzD"), &data);
  TbxFileSpec fileSpec = data;
  EXPECT_FALSE(FindStructureOfDataFile(&fileSpec)) << "nothing remembered yet";
  EXPECT_TRUE(SameFile(fileSpec, data));

  // Remember a structure path: first the data file itself (no structure),
  // then the structure.
  for (const std::string& remembered : {PathOf("Base.QzD"), PathOf("Base.QzB")}) {
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
    unsigned char path[256];
    path[0] = uint8_t(remembered.size());
    std::memcpy(path + 1, remembered.data(), remembered.size());
    ASSERT_TRUE(SetPrefStructurePath(path));
    CloseDatabase();
    ResetEngine();
    fileSpec = data;
    const bool found = FindStructureOfDataFile(&fileSpec);
    EXPECT_EQ(found, remembered == PathOf("Base.QzB")) << remembered;
    EXPECT_TRUE(SameFile(fileSpec, found ? Structure() : data));
    EXPECT_TRUE(gDataFile.segments.empty()) << "the data file is closed again";
    EXPECT_EQ(DataPrefs(), nullptr);
  }

  TbxFileSpec structure = Structure();
  EXPECT_FALSE(FindStructureOfDataFile(&structure)) << "a structure is no data file";
}

TEST_F(OpenAtStartTest, ADocumentArgumentNamesTheStructureOrADataFileThatLeadsToIt) {
  TbxFileSpec data;
  TbxPathToFileSpec(PathOf("Base.QzD"), &data);
  TbxFileSpec got;
  Arguments({PathOf("Base.QzB")});
  EXPECT_TRUE(GetLaunchDocument(&got));
  EXPECT_TRUE(SameFile(got, Structure()));

  // A data file whose preferences remember nothing leads nowhere.
  Arguments({PathOf("Base.QzD")});
  EXPECT_FALSE(GetLaunchDocument(&got));

  // Once the structure's path is remembered, the data file leads to it and
  // becomes the chosen data file.
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  const std::string remembered = PathOf("Base.QzB");
  unsigned char path[256];
  path[0] = uint8_t(remembered.size());
  std::memcpy(path + 1, remembered.data(), remembered.size());
  ASSERT_TRUE(SetPrefStructurePath(path));
  CloseDatabase();
  ResetEngine();
  EXPECT_TRUE(GetLaunchDocument(&got));
  EXPECT_TRUE(SameFile(got, Structure()));
  EXPECT_TRUE(SameFile(gCommandLine.chosenData, data));
}

}  // namespace
