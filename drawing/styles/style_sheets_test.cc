#include "drawing/styles/style_sheets.h"

#include <gtest/gtest.h>

#include "platform/tbx_fonts.h"

TEST(StyleSheets, GroupIsRestoredAndLookupsAnswerNone) {
  const StyleSheetState outer = LoadStyleSheets(3000);
  EXPECT_EQ(CurrentStyleSheetGroup(), 3000);
  const StyleSheetState inner = LoadStyleSheets(6000);
  EXPECT_EQ(inner.group, 3000);
  SetStyleSheetResource(inner);
  EXPECT_EQ(CurrentStyleSheetGroup(), 3000);
  SetStyleSheetResource(outer);
  EXPECT_EQ(CurrentStyleSheetGroup(), outer.group);

  StyleSheetEntry entry{1, 2, 3};
  EXPECT_FALSE(StyleSheetLookup(5, &entry));
  EXPECT_EQ(entry.font, 0);
  const TbxFontMetrics m = TbxFontMetricsOf(0, 12, 0);
  EXPECT_EQ(StyleSheetLineHeight(5, 0, 12, 0), m.ascent + m.descent + m.leading);
}
