// Start-up settings: stack sizes, collation tables, fonts, plug-in files, masks.
#include "shell/app/startup_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access.h"

namespace {

class StartupSettingsTest : public pseudo_test::PseudoTest {};

TEST_F(StartupSettingsTest, StackSizesAndFontSettingsFromTheStructure) {
  EXPECT_EQ(GetStackSizeResource(-3), kDefaultStackSize) << "no file";
  ASSERT_GT(Create("S.QzB"), 0);
  EXPECT_EQ(GetStackSizeResource(-3), kDefaultStackSize) << "absent";
  ASSERT_EQ(ResPutLong(kStackSizeType, -3, 0x20000), kNoErr);
  EXPECT_EQ(GetStackSizeResource(-3), 0x20000);
  ASSERT_EQ(ResPutLong(kStackSizeType, -3, -5), kNoErr);
  EXPECT_EQ(GetStackSizeResource(-3), kDefaultStackSize) << "no positive size: the default";

  FontSettings& fonts = DefaultFontSettings();
  EXPECT_EQ(LoadFontSettings(), -2) << "absent: nothing changes";
  fonts = FontSettings{3, 9, 10, 4, 12};
  ASSERT_EQ(SaveFontSettings(), kNoErr);
  fonts = FontSettings{};
  ASSERT_EQ(LoadFontSettings(), kNoErr);
  // Stored with the flag 1: normalised without scaling.
  EXPECT_EQ(fonts.font1, 1);
  EXPECT_EQ(fonts.size1, 9);
  EXPECT_EQ(fonts.size2, 10);
  EXPECT_EQ(fonts.font2, 1);
  EXPECT_EQ(fonts.size3, 12);

  FontSettings scaled{0, 9, 10, 2, 11};
  NormaliseFontSettings(&scaled, 1024);
  EXPECT_EQ(scaled.size1, 12);
  EXPECT_EQ(scaled.size2, 13) << "4/3 truncated toward zero";
  EXPECT_EQ(scaled.size3, 14);
  EXPECT_EQ(scaled.font2, 2);
}

// The default font metrics follow the settings that 'xfon' 0 brings.
TEST_F(StartupSettingsTest, TheDefaultFontMetricsAreThoseOfTheLoadedSettings) {
  ASSERT_GT(Create("S.QzB"), 0);
  FontSettings& fonts = DefaultFontSettings();
  fonts = FontSettings{20, 9, 12, 22, 10};  // Times 9 and 12, Courier 10
  ASSERT_EQ(SaveFontSettings(), kNoErr);
  fonts = FontSettings{};
  ComputeDefaultFontMetrics();
  ASSERT_EQ(LoadFontSettings(), kNoErr);
  struct Want {
    DefaultFontLine line;
    int16_t ascent, descent, leading;
  } wants[] = {{kFont2Size3, 10, 3, 0}, {kFont1Size1, 9, 3, 0}, {kFont1Size2, 12, 3, 0}};
  for (const Want& w : wants) {
    SCOPED_TRACE(int(w.line));
    const FontLineMetrics& m = DefaultFontMetrics(w.line);
    EXPECT_EQ(m.ascent, w.ascent);
    EXPECT_EQ(m.descent, w.descent);
    EXPECT_EQ(m.leading, w.leading);
    EXPECT_EQ(m.height, w.ascent + w.descent + w.leading);
  }
}

TEST(StartupTablesTest, CollationRanksAreAPermutationInCollatedOrder) {
  CollationTables t;
  BuildCollationTables(&t);
  bool seen[256] = {};
  for (int c = 1; c < 256; ++c) {
    ASSERT_GE(t.rank[c], 1);
    EXPECT_FALSE(seen[t.rank[c]]) << c;
    seen[t.rank[c]] = true;
  }
  EXPECT_LT(t.rank['a'], t.rank['b']);
  EXPECT_LT(t.rank['1'], t.rank['a']);
  EXPECT_EQ(t.upcase['q'], 'Q');
  EXPECT_EQ(t.upcase2['q'], 'Q');
  EXPECT_EQ(t.upcase2['Q'], 'Q');
  EXPECT_EQ(t.upcase2['1'], '1');
}

TEST(StartupTablesTest, MaskTables) {
  EXPECT_EQ(LowMask(32), 0xFFFFFFFFu);
  EXPECT_EQ(LowMask(31), 0x7FFFFFFFu);
  EXPECT_EQ(LowMask(1), 1u);
  EXPECT_EQ(HighMask(0), 0u);
  EXPECT_EQ(HighMask(1), 0x80000000u);
  EXPECT_EQ(HighMask(31), 0xFFFFFFFEu);
  EXPECT_EQ(LowMask(0), 0u);
  EXPECT_EQ(HighMask(32), 0u);
}

TEST(StartupPluginsTest, PluginFilesAreListedInOpeningOrder) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(tbx::ProgramFolder()) / "Qz Extensions";
  if (fs::exists(folder)) GTEST_SKIP() << "an extensions folder is there already";
  fs::create_directories(folder / "d.kxr");  // a folder: skipped
  for (const char* name : {"b.kxr", "a.KXR", "c.txt"}) std::ofstream(folder / name) << "x";
  const std::vector<std::string> files = ScanPluginResourceFiles();
  fs::remove_all(folder);
  ASSERT_EQ(files.size(), 2u);
  // Opened in reverse name order: a.KXR last, so its resources are found first.
  EXPECT_EQ(fs::path(files[0]).filename(), "b.kxr");
  EXPECT_EQ(fs::path(files[1]).filename(), "a.KXR");
}

}  // namespace
