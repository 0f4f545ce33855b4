#include "processes/ini_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class IniProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "qz_ini_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    SetIniFolder(dir_);
  }
  void TearDown() override {
    SetIniFolder("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name) << text;
  }

  std::string dir_;
};

TEST_F(IniProfileTest, ValuesSectionsAndKeys) {
  Write("Test.INI",
        "; a comment\n"
        "[Other]\nKEY=1\n"
        "  [ Main ]  \n"
        "Key = 42 \n"
        "neg=-17\n"
        "plus=+5\n"
        "trail=12abc\n"
        "word=abc\n"
        "empty=\n"
        "noequals\n"
        "key=99\n"
        "[main]\nlater=3\n");
  struct Case {
    const char* section;
    const char* key;
    int32_t want;
  };
  const Case cases[] = {
      {"main", "KEY", 42},  // case does not count; the first key counts
      {"Main", "neg", -17}, {"Main", "plus", 5},      {"Main", "trail", 12},   {"Main", "word", 0},
      {"Main", "empty", 0}, {"Main", "noequals", -1}, {"Main", "missing", -1}, {"Other", "key", 1},
      {"None", "key", -1},  {"main", "later", -1},  // a second section of the name does not count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniGetInt("Test.INI", c.section, c.key, -1), c.want) << c.section << " " << c.key;
  }
}

TEST_F(IniProfileTest, BareNamesAreFoundWithoutRegardToCaseAndPathsDirectly) {
  Write("qz.ini", "[Qz]\nMAXTIME=300\n");
  EXPECT_EQ(IniGetInt("Qz.INI", "Qz", "MAXTIME", 256), 300);
  EXPECT_EQ(IniGetInt((dir_ + "/qz.ini").c_str(), "Qz", "MAXTIME", 256), 300);
  EXPECT_EQ(IniGetInt("Absent.INI", "Qz", "MAXTIME", 256), 256);
}

TEST_F(IniProfileTest, TextValuesKeepWhatLiesBetweenTheBlanks) {
  Write("Qz.INI", "[Serial]\nCOM3 =  /dev/tty USB0 \r\n");
  EXPECT_EQ(IniGetString("Qz.INI", "serial", "com3", "none"), "/dev/tty USB0");
  EXPECT_EQ(IniGetString("Qz.INI", "Serial", "COM4", "none"), "none");
}

TEST_F(IniProfileTest, TheDefaultFolderIsTheSettingsFolder) {
  SetIniFolder("");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = saved != nullptr ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/config/here", 1);
  EXPECT_EQ(IniFolder(), "/config/here/QzTools");
  if (saved != nullptr) {
    ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(IniProfileTest, HugeNumbersWrapAt32Bits) {
  Write("n.ini", "[s]\nk=4294967297\n");
  EXPECT_EQ(IniGetInt("n.ini", "s", "k", 0), 1);
}

}  // namespace
