// The font lists: which fonts are offered, their families, collated order.
#include "shell/app/font_lists.h"

#include <gtest/gtest.h>

#include "platform/tbx_fonts.h"

namespace {

FontListEntry Font(const char* name, int16_t family) {
  FontListEntry f;
  f.name = name;
  f.family = family;
  return f;
}

std::vector<std::string> Names(const FontLists& lists) {
  std::vector<std::string> out;
  for (int16_t i : lists.fontIndexes) out.push_back(lists.fonts[size_t(i - 1)].name);
  return out;
}

std::vector<std::string> FamilyNames(const FontLists& lists) {
  std::vector<std::string> out;
  for (int16_t i : lists.familyIndexes) out.push_back(lists.familyNames[size_t(i - 1)]);
  return out;
}

TEST(FontListsTest, VerticalAndUnnamedFontsAreLeftOutAndTheRestCollated) {
  FontLists lists;
  BuildFontLists({Font("Times", 2), Font("@Gothic", 1), Font("", 1), Font("arial", 1),
                  Font("Zapf", 9), Font("Courier", 3)},
                 {"Sans", "Serif", "Mono", "Unused"}, &lists);
  SortFontLists(&lists);
  EXPECT_EQ(Names(lists), (std::vector<std::string>{"arial", "Courier", "Times", "Zapf"}))
      << "collated without regard to case";
  EXPECT_FALSE(lists.fonts[1].offered);
  EXPECT_FALSE(lists.fonts[2].offered);
  EXPECT_TRUE(lists.fonts[4].offered) << "a family outside the names keeps the font offered";
  // Only families with offered members are listed; "@Gothic" gives Sans none.
  EXPECT_EQ(FamilyNames(lists), (std::vector<std::string>{"Mono", "Sans", "Serif"}));
  ASSERT_EQ(lists.families[0].count, 1);
  EXPECT_EQ(lists.families[0].members[0], 4);
  EXPECT_EQ(lists.families[3].count, 0);
}

TEST(FontListsTest, AFamilyRecordHoldsFiftyMembers) {
  std::vector<FontListEntry> fonts;
  for (int i = 0; i < kFontFamilyMembers + 3; ++i) fonts.push_back(Font("F", 1));
  FontLists lists;
  BuildFontLists(fonts, {"Sans"}, &lists);
  EXPECT_EQ(lists.fontIndexes.size(), fonts.size()) << "every font stays offered";
  EXPECT_EQ(lists.families[0].count, kFontFamilyMembers);
  EXPECT_EQ(lists.families[0].members[kFontFamilyMembers - 1], kFontFamilyMembers);
}

TEST(FontListsTest, ThePlatformsFontsEachInTheFamilyOfTheirFace) {
  std::vector<FontListEntry> fonts;
  std::vector<std::string> families;
  PlatformFontLists(&fonts, &families);
  FontLists lists;
  BuildFontLists(fonts, families, &lists);
  SortFontLists(&lists);
  bool applicationFontListed = false, courierMono = false;
  for (const FontListEntry& f : lists.fonts) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(f.offered);
    EXPECT_EQ(f.family, int16_t(int(TbxFontFamilyOf(f.number)) + 1));
    applicationFontListed |= f.number == kTbxApplFont;
    courierMono |= f.name == "Courier" && families[size_t(f.family - 1)] == "DejaVu Sans Mono";
  }
  EXPECT_FALSE(applicationFontListed) << "font 1 only names the application font";
  EXPECT_TRUE(courierMono);
  EXPECT_EQ(FamilyNames(lists), (std::vector<std::string>{"Bullets", "DejaVu Sans",
                                                          "DejaVu Sans Mono", "DejaVu Serif"}));
}

}  // namespace
