// Help files looked for by format, then location, in the help folders, and
// handed to their viewers through argument vectors; paths outside the help
// folders are never handed over.
#include "shell/dialogs/help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/shell_open.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "shell/app/special_folders.h"

namespace {

namespace fs = std::filesystem;

struct PStr {
  unsigned char b[256];
  explicit PStr(const std::string& s) {
    b[0] = uint8_t(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
  operator const unsigned char*() const { return b; }
};

class HelpTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "qz_help_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    fs::create_directory(dir_ + "/WinQzX");
    TbxFileSpec structure;
    int32_t folder = 0;
    ASSERT_EQ(TbxFolderIdOfPath(dir_, &folder), kNoErr);
    structure.folder = folder;
    structure.volume = kTbxVolume;
    std::memcpy(structure.name, PStr("Base.QzB").b, 9);
    SetDatabaseLocations(&structure, nullptr);
    tbx::SetShellOpenRecording(true);
  }
  void TearDown() override {
    SetHelpMenuTable(TbxHandle());
    tbx::SetShellOpenRecording(false);
    SetDatabaseLocations(nullptr, nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A file in location 2 (the structure's folder) or 3 (its "WinQzX").
  std::string Put(int16_t location, const std::string& name) {
    const std::string path = dir_ + (location == 3 ? "/WinQzX/" : "/") + name;
    std::ofstream(path) << "help";
    return fs::weakly_canonical(path).string();
  }
  std::string dir_;
};

TEST_F(HelpTest, FormatsAreTriedBeforeLocations) {
  Put(2, "Guide.chm");
  Put(3, "Guide.htm");
  int16_t location = 0, format = 0;
  ASSERT_TRUE(OpenHelp(PStr("Guide.txt"), &location, &format, 0, true));
  EXPECT_EQ(format, kHelpFormatHtm) << ".htm comes before .chm, whatever the folder";
  EXPECT_EQ(location, 3);
  EXPECT_TRUE(tbx::ShellOpenCalls().empty()) << "check only opens nothing";

  Put(3, "Guide.hlp");
  location = format = 0;
  ASSERT_TRUE(OpenHelp(PStr("Guide.txt"), &location, &format, 0, false));
  EXPECT_EQ(format, kHelpFormatHlp);
  EXPECT_TRUE(tbx::ShellOpenCalls().empty()) << ".hlp has no viewer here";

  // A given format or location is kept and searched alone.
  location = 2;
  format = 0;
  ASSERT_TRUE(OpenHelp(PStr("Guide"), &location, &format, 0, true));
  EXPECT_EQ(format, kHelpFormatChm);
  location = 0;
  format = kHelpFormatHtm;
  ASSERT_TRUE(OpenHelp(PStr("Guide"), &location, &format, 0, true));
  EXPECT_EQ(location, 3);
  location = 1;
  format = 0;
  EXPECT_FALSE(OpenHelp(PStr("Guide"), &location, &format, 0, true));
}

TEST_F(HelpTest, OnlyTheFirstThreeLocationsHaveAFolder) {
  EXPECT_NE(HelpFilePath(PStr("Guide.txt"), 1), "");
  EXPECT_EQ(HelpFilePath(PStr("Guide.txt"), 2), dir_ + "/Guide");
  EXPECT_EQ(HelpFilePath(PStr("Guide.txt"), 3), dir_ + "/WinQzX/Guide");
  EXPECT_EQ(HelpFilePath(PStr("Guide.txt"), 4), "");
  EXPECT_EQ(HelpFilePath(PStr("Guide.txt"), 5), "");
  EXPECT_EQ(HelpFilePath(PStr("Guide.longext"), 2), dir_ + "/Guide.longext")
      << "a '.' further back is part of the name";
}

TEST_F(HelpTest, ViewersGetTheTopicAndThePathAsArguments) {
  const std::string chm = Put(2, "Book.chm");
  int16_t location = 0, format = 0;
  ASSERT_TRUE(OpenHelp(PStr("Book"), &location, &format, 120, false));
  ASSERT_EQ(tbx::ShellOpenCalls().size(), 1u);
  const std::vector<std::string> want{"xchm", "-mapid", "120", dir_ + "/Book.chm"};
  EXPECT_EQ(tbx::ShellOpenCalls()[0].argv, want);

  Put(2, "Page one.htm");
  location = format = 0;
  ASSERT_TRUE(OpenHelp(PStr("Page one"), &location, &format, 7, false));
  ASSERT_EQ(tbx::ShellOpenCalls().size(), 2u);
  const std::vector<std::string>& htm = tbx::ShellOpenCalls()[1].argv;
  ASSERT_EQ(htm.size(), 2u);
  EXPECT_EQ(htm[1], "file:///" + dir_.substr(1) + "/Page%20one.htm#7");
  (void)chm;
}

TEST_F(HelpTest, AHelpMenuPathOutsideTheHelpFoldersIsNotOpened) {
  const std::string inside = Put(2, "Menu.chm");
  const std::string script = Put(2, "run.sh");
  fs::create_directory(dir_ + "/elsewhere");
  const std::string outside = dir_ + "/elsewhere/Menu.chm";
  std::ofstream(outside) << "x";
  EXPECT_FALSE(OpenHelpFile(script, kHelpFormatChm)) << "not a help file";
  EXPECT_FALSE(OpenHelpFile(outside, kHelpFormatChm)) << "not in a help folder";
  EXPECT_FALSE(OpenHelpFile(dir_ + "/WinQzX/../elsewhere/Menu.chm", kHelpFormatChm));
  EXPECT_FALSE(OpenHelpFile(inside, kHelpFormatHtm)) << "the extension is the format's";
  EXPECT_TRUE(tbx::ShellOpenCalls().empty());

  // The menu's kind 7 record names the inside file in the stored form.
  const TbxHandle table = TbxHandleNew(2 * kHelpMenuRecordWords * 4);
  auto* words = static_cast<int32_t*>(TbxHandleDeref(table));
  std::memset(words, 0, size_t(TbxHandleGetSize(table)));
  int32_t* second = words + kHelpMenuRecordWords;
  second[0] = 7;
  second[1] = kHelpFormatChm;
  const std::string stored = "C:" + inside;
  auto* text = reinterpret_cast<unsigned char*>(second + 11);
  text[0] = uint8_t(stored.size());
  std::memcpy(text + 1, stored.data(), stored.size());
  SetHelpMenuTable(table);
  EXPECT_FALSE(HelpMenuCommand((kHelpMenuId << 16) | 1)) << "kind 0 is not handled";
  EXPECT_FALSE(HelpMenuCommand((1 << 16) | 2)) << "another menu";
  EXPECT_FALSE(HelpMenuCommand((kHelpMenuId << 16) | 3)) << "past the table";
  EXPECT_TRUE(HelpMenuCommand((kHelpMenuId << 16) | 2));
  ASSERT_EQ(tbx::ShellOpenCalls().size(), 1u);
  EXPECT_EQ(tbx::ShellOpenCalls()[0].argv.back(), inside);
  SetHelpMenuTable(TbxHandle());
  TbxHandleDispose(table);
}

}  // namespace
