// The parts of the maintenance window that stand without a window: the
// report's text as its page shows it, the shortened paths, the damages
// dialog's first choices.
#include <gtest/gtest.h>

#include <string>

#include "maintenance/window/check_report.h"
#include "maintenance/window/damages_dial.h"
#include "maintenance/window/maintain_dial.h"
#include "maintenance/window/window_test_support.h"
#include "maintenance/window/window_texts.h"

namespace {

class WindowTexts : public testing::Test {
 protected:
  void SetUp() override { window_test::OpenAppResources(); }
  void TearDown() override { window_test::CloseAppResources(); }
};

TEST_F(WindowTexts, AReportThatFitsIsShownWholeAndALongOneByItsStartAndWhereTheRestIs) {
  const std::string line(99, 'x');
  std::string fits;
  while (fits.size() + 101 < CheckReport::kShownLimit) fits += line + "\r\n";
  EXPECT_EQ(CheckReport::ShownText(fits), fits);

  std::string whole = fits;
  while (whole.size() < 3 * CheckReport::kShownLimit) whole += line + "\r\n";
  const std::string shown = CheckReport::ShownText(whole);
  ASSERT_LT(shown.size(), CheckReport::kShownLimit);
  const std::string notice = WindowText(40);
  ASSERT_FALSE(notice.empty());
  EXPECT_NE(shown.find(notice), std::string::npos);
  // The start is the report's own, cut at a line's end, then the notice on
  // a line of its own.
  const size_t at = shown.find("\r\n" + notice + "\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(at + notice.size() + 4, shown.size());
  EXPECT_EQ(whole.compare(0, at, shown, 0, at), 0);
  EXPECT_EQ((at + 2) % (line.size() + 2), 0u);
}

TEST_F(WindowTexts, PathsLoseTheirMiddleFoldersUntilTheyFit) {
  const std::string path = "/home/someone/databases/archive/2026/december/Sample.QzD";
  EXPECT_EQ(ShortenPathForWidth(path, 2000), path);
  const std::string shorter = ShortenPathForWidth(path, 260);
  EXPECT_LT(shorter.size(), path.size());
  EXPECT_NE(shorter.find("/..."), std::string::npos);
  EXPECT_EQ(shorter.compare(0, 5, "/home"), 0);
  EXPECT_EQ(shorter.substr(shorter.size() - 11), "/Sample.QzD");
  // Too narrow for even the first and last: the two are left.
  EXPECT_EQ(ShortenPathForWidth(path, 10), "/home/.../Sample.QzD");
  EXPECT_LE(ShortenPathForWidth(std::string(400, 'a'), 10).size(), 255u);
}

TEST_F(WindowTexts, ACompactionIsOfferedForAFileUsedBelowThreeQuartersOnly) {
  struct Case {
    int32_t usage;
    bool structure, offered;
  };
  for (const Case c : {Case{0, false, true}, Case{40, false, true}, Case{74, false, true},
                       Case{75, false, false}, Case{94, false, false}, Case{40, true, true},
                       Case{74, true, true}, Case{75, true, false}, Case{100, true, false}}) {
    const std::string advice = CompactionAdvice(c.usage, c.structure);
    SCOPED_TRACE(std::to_string(c.usage) + (c.structure ? " structure: " : " data: ") + advice);
    EXPECT_EQ(advice.find("would make it smaller") != std::string::npos, c.offered);
    EXPECT_EQ(advice.find("good shape") != std::string::npos, !c.offered);
    EXPECT_EQ(advice.find("structure") != std::string::npos, c.structure);
  }
}

TEST(DamagesDialog, EachLevelStartsAtItsChoice) {
  struct Case {
    int32_t level, choice;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 0}})
    EXPECT_EQ(InitialRepairChoice(c.level), c.choice) << "level " << c.level;
}

}  // namespace
