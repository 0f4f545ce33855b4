// The check log: appending, the header, the error limit, the on-screen list
// and the cut of long lines.
#include "maintenance/check/check_log.h"

#include <gtest/gtest.h>

#include <string>

#include "maintenance/check/check_test_support.h"
#include "maintenance/open/database_files.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

class CheckLogTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    texts_.Open();
    gDatabaseFiles = DatabaseFiles{};
    gDatabaseFiles.structureSpec = FileSpecOf("Base.QzB");
    check_test::ResetCheckLog();
  }
  void TearDown() override {
    check_test::ResetCheckLog();
    gDatabaseFiles = DatabaseFiles{};
    texts_.Close();
    PseudoTest::TearDown();
  }
  std::string LogName() const { return check_test::Item(8006, 1); }
  std::string LogText() const {
    const std::vector<uint8_t> b = ReadBytes(LogName());
    return std::string(b.begin(), b.end());
  }
  static void Write(const std::string& s) {
    unsigned char p[256] = {uint8_t(s.size())};
    std::memcpy(p + 1, s.data(), s.size());
    CheckLogWriteLine(p);
  }

  check_test::AppTexts texts_;
};

TEST_F(CheckLogTest, EachOpeningAppendsAHeaderAndKeepsWhatWasThere) {
  ASSERT_FALSE(LogName().empty());
  ASSERT_EQ(OpenCheckLog(), 0);
  EXPECT_TRUE(CheckLogIsOpen());
  Write("first run");
  CloseCheckLog();
  EXPECT_FALSE(CheckLogIsOpen());
  ASSERT_EQ(OpenCheckLog(), 0);
  Write("second run");
  CloseCheckLog();
  const std::string text = LogText();
  const std::string header = "\r\n\r\n" + check_test::Item(8006, 2) + "Base.QzB, ";
  const size_t first = text.find(header);
  ASSERT_EQ(first, 0u) << text;
  const size_t second = text.find(header, first + 1);
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(text.find("first run\r\n"), second);
  EXPECT_GT(text.find("second run\r\n"), second);
  // The header lines are not problems.
  EXPECT_EQ(CheckLogErrorCount(), 2);
}

TEST_F(CheckLogTest, LimitOfTwoWritesTwoLinesThenTheNoticeThenNothing) {
  gToolPreferences.errorLimit = 2;
  CheckLogStartRun();
  ASSERT_EQ(OpenCheckLog(), 0);
  CheckLogBeginList();
  for (const char* s : {"one", "two", "three", "four", "five"}) Write(s);
  EXPECT_EQ(OperationInterrupted, 1);
  const std::string notice = check_test::Item(8021, 45);
  ASSERT_FALSE(notice.empty());
  EXPECT_EQ(CheckLogEndList(), "one\rtwo\r" + notice + "\r");
  CloseCheckLog();
  const std::string text = LogText();
  EXPECT_NE(text.find("one\r\ntwo\r\n" + notice + "\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("three"), std::string::npos);
  EXPECT_EQ(text.find("four"), std::string::npos);
  // A new run counts from 0 again.
  OperationInterrupted = 0;
  CheckLogStartRun();
  Write("again");
  EXPECT_EQ(OperationInterrupted, 0);
  EXPECT_EQ(CheckLogErrorCount(), 1);
}

TEST_F(CheckLogTest, ListStopsAt255LinesWhileTheFileGetsEveryLine) {
  ASSERT_EQ(OpenCheckLog(), 0);
  CheckLogBeginList();
  for (int i = 1; i <= 300; ++i) Write("line " + std::to_string(i));
  const std::string list = CheckLogEndList();
  EXPECT_NE(list.find("line 255\r...\r"), std::string::npos);
  EXPECT_EQ(list.find("line 256"), std::string::npos);
  EXPECT_EQ(list.substr(list.size() - 4), "...\r");
  CloseCheckLog();
  const std::string text = LogText();
  EXPECT_NE(text.find("line 256\r\n"), std::string::npos);
  EXPECT_NE(text.find("line 300\r\n"), std::string::npos);
}

TEST_F(CheckLogTest, LongLinesAreCutInTheFileOnlyAndNeverInsideACharacter) {
  ASSERT_EQ(OpenCheckLog(), 0);
  CheckLogBeginList();
  Write(std::string(255, 'a'));
  // 252 plain characters then one that takes two bytes in UTF-8 (0x8A is
  // a-diaeresis in Mac Roman): 254 bytes, cut before the character.
  Write(std::string(252, 'b') + "\x8a" + "c");
  const std::string list = CheckLogEndList();
  EXPECT_EQ(list.substr(0, 256), std::string(255, 'a') + "\r");
  CloseCheckLog();
  const std::string text = LogText();
  EXPECT_NE(text.find(std::string(253, 'a') + "\r\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(254, 'a')), std::string::npos);
  EXPECT_NE(text.find(std::string(252, 'b') + "\r\n"), std::string::npos);
}

TEST_F(CheckLogTest, AFolderThatCannotTakeTheLogLeavesItClosed) {
  gDatabaseFiles.structureSpec.folder = 0x7ffffff0;  // no such folder
  EXPECT_NE(OpenCheckLog(), 0);
  EXPECT_FALSE(CheckLogIsOpen());
  EXPECT_NE(LastOSError, 0);
  Write("still counted");
  EXPECT_EQ(CheckLogErrorCount(), 1);
}

TEST_F(CheckLogTest, PreferencesDefaultWithoutTheResource) {
  gToolPreferences.errorLimit = 9;
  LoadToolPreferences();
  EXPECT_EQ(gToolPreferences.word, 1618);
  EXPECT_EQ(gToolPreferences.openingCheck, 1);
  EXPECT_EQ(gToolPreferences.errorLimit, 0);
}

// The program's resource file holds the preferences with their defaults, so
// that the opening check and the error limit can be set in it, and the text
// of the structure check's failed login.
TEST_F(CheckLogTest, TheProgramsResourceFileHoldsThePreferencesAndTheLoginAlert) {
  const TbxHandle h = TbxResourceGet(kToolPreferencesType, kToolPreferencesId);
  ASSERT_TRUE(h);
  EXPECT_EQ(TbxHandleGetSize(h), kToolPreferencesBytes);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  EXPECT_EQ(std::vector<uint8_t>(p + 10, p + 26), std::vector<uint8_t>(16, 0));
  gToolPreferences.openingCheck = 2;
  LoadToolPreferences();
  EXPECT_EQ(gToolPreferences.word, 1618);
  EXPECT_EQ(gToolPreferences.openingCheck, 1);
  EXPECT_EQ(gToolPreferences.errorLimit, 0);
  EXPECT_NE(check_test::Item(91, 7), "");
}

}  // namespace
