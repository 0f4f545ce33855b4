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
    const bool usage = c.args.size() > 1 && (c.args[1].rfind("-h", 0) == 0 || c.args[1].rfind("-H", 0) == 0);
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

}  // namespace
