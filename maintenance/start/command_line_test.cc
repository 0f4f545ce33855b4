#include "maintenance/start/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

struct Case {
  std::vector<std::string> args;
  int16_t result;
  int32_t segments;
};

class CommandLineTest : public testing::Test {
 protected:
  void TearDown() override {
    gCommandLine = CommandLineState{};
    SetProcessArguments(0, nullptr);
  }
  static void Use(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    SetProcessArguments(int(argv.size()), argv.data());
  }
};

std::vector<std::string> Compdata(int paths) {
  std::vector<std::string> a = {"qztools", "-compdata"};
  for (int i = 0; i < paths; ++i) a.push_back("p" + std::to_string(i));
  return a;
}

TEST_F(CommandLineTest, TableOfCommandLines) {
  const Case cases[] = {
      {{"qztools"}, -1, 0},
      {{"qztools", "-h"}, -3, 0},
      {{"qztools", "-Help"}, -3, 0},
      {{"qztools", "-H", "x"}, -3, 0},
      {{"qztools", "other"}, -1, 0},
      {Compdata(2), -3, 0},
      {Compdata(3), 0, 0},
      {Compdata(4), 0, 1},
      {Compdata(68), 0, 64},
      {Compdata(80), 0, 64},
      {{"qztools", "-compdataX", "a", "b", "c"}, 0, 0},
  };
  for (const Case& c : cases) {
    Use(c.args);
    CommandLineParams p;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseCommandLine(&p), c.result) << c.args.size() << " " << c.args.back();
    const std::string out = testing::internal::GetCapturedStdout();
    const bool usage =
        c.args.size() > 1 && (c.args[1].rfind("-h", 0) == 0 || c.args[1].rfind("-H", 0) == 0);
    EXPECT_EQ(out, usage ? kUsageLine : "");
    EXPECT_EQ(p.segmentCount, c.segments);
    if (c.result == 0) {
      EXPECT_EQ(p.compaction, 1);
      EXPECT_EQ(p.newDataPath, c.args[4]);
      if (c.segments) {
        EXPECT_EQ(p.segmentPaths[c.segments - 1], c.args[size_t(4 + c.segments)]);
      }
    }
  }
}

TEST_F(CommandLineTest, CompdataNamesTheMissingFile) {
  std::string templ = (std::filesystem::temp_directory_path() / "qz_cl_XXXXXX").string();
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  std::ofstream(templ + "/S.QzB") << "x";
  Use({"qztools", "-compdata", templ + "/S.QzB", templ + "/D.QzD", templ + "/N.QzD"});
  TbxFileSpec structure;
  EXPECT_FALSE(PrepareCommandLineFiles(&structure));
  EXPECT_EQ(gCommandLine.unattended, 1);
  EXPECT_EQ(gCommandLine.missingFile, templ + "/D.QzD");
  std::ofstream(templ + "/D.QzD") << "x";
  gCommandLine = CommandLineState{};
  EXPECT_TRUE(PrepareCommandLineFiles(&structure));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(structure.name) + 1, structure.name[0]), "S.QzB");
  EXPECT_EQ(gCommandLine.newData.name[0], 5);
  std::filesystem::remove_all(templ);
}

// Every path of "-compdata" is checked before anything opens: the target may
// replace a file of exactly its name only; a segment path names a new file
// that no other path of the run names.
TEST_F(CommandLineTest, CompdataRefusesPathsThatCannotBeMade) {
  std::string dir = (std::filesystem::temp_directory_path() / "qz_cl_XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  for (const char* name : {"S.QzB", "D.QzD", "notes.QzD", "\xE6\x97\xA5\xE6\x9C\xAC.QzD"})
    std::ofstream(dir + "/" + name) << "x";
  struct PathCase {
    const char* name;
    std::string data, target;
    std::vector<std::string> segments;
    const char* refusal;  // "" accepted
  };
  const std::string emoji = "\xF0\x9F\x98\x80.QzS";
  // clang-format off
  const PathCase cases[] = {
      {"new target and segments", "D.QzD", "N.QzD", {"S1.QzS", "S2.QzS"}, ""},
      {"target of exactly an existing name", "D.QzD", "notes.QzD", {}, ""},
      {"target differing only in case", "D.QzD", "NOTES.qzd", {}, "NOTES.qzd: another file, notes.QzD, has this name but for case"},
      {"target in a missing folder", "D.QzD", "no/N.QzD", {}, "no/N.QzD: no such folder"},
      {"segment naming the data file", "D.QzD", "N.QzD", {"D.QzD"}, "D.QzD: the file exists"},
      {"segment naming the structure", "D.QzD", "N.QzD", {"S.QzB"}, "S.QzB: the file exists"},
      {"segment differing in case from the data file", "D.QzD", "N.QzD", {"d.qzd"}, "d.qzd: another file, D.QzD"},
      {"segment naming the data file's companion", "D.QzD", "N.QzD", {"D.QzR"}, "names a file of the open database"},
      {"segment naming the structure's resource file", "D.QzD", "N.QzD", {"S.RSR"}, "names a file of the open database"},
      {"segment naming the target", "D.QzD", "N.QzD", {"n.QzD"}, "names the new data file"},
      {"segment naming the target's companion", "D.QzD", "N.QzD", {"N.QzR"}, "new data file's companion"},
      {"segment named twice", "D.QzD", "N.QzD", {"S1.QzS", "s1.qzs"}, "s1.qzs: the segment path is named twice"},
      {"segment in a missing folder", "D.QzD", "N.QzD", {"no/S1.QzS"}, "no such folder"},
      {"segment name outside Mac Roman", "D.QzD", "N.QzD", {emoji}, "only Mac Roman characters"},
      {"existing data file named outside Mac Roman", "\xE6\x97\xA5\xE6\x9C\xAC.QzD", "N.QzD", {},
       "only Mac Roman characters"},
  };
  // clang-format on
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"qztools", "-compdata", dir + "/S.QzB", dir + "/" + c.data,
                                     dir + "/" + c.target};
    for (const std::string& seg : c.segments) args.push_back(dir + "/" + seg);
    Use(args);
    gCommandLine = CommandLineState{};
    TbxFileSpec structure;
    const bool ok = PrepareCommandLineFiles(&structure);
    EXPECT_EQ(ok, c.refusal[0] == 0) << gCommandLine.refusal;
    EXPECT_TRUE(gCommandLine.missingFile.empty()) << "a file that exists is never missing";
    if (c.refusal[0] != 0) {
      EXPECT_NE(gCommandLine.refusal.find(c.refusal), std::string::npos) << gCommandLine.refusal;
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 4) << "nothing made";
  std::filesystem::remove_all(dir);
}

}  // namespace
