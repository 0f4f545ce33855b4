// Element texts, numbers and comments.
#include <string>

#include "kernel/system/xml_prefs_test_support.h"

namespace {

using XmlPrefsTextTest = XmlPrefsTest;

TEST_F(XmlPrefsTextTest, GetTextReadsOnlyATextFirstChild) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs,
                        "<r><empty/><commented><!--c-->x</commented><nested><i>1</i></nested>"
                        "<t>plain &amp; simple</t></r>"));
  struct Case {
    const char* path;
    const char* want;
  };
  const Case kCases[] = {
      {"r/empty", ""},      // found, no children: true and empty
      {"r/commented", ""},  // first child a comment
      {"r/nested", ""},     // first child an element
      {"r/t", "plain & simple"}, {"r/missing", "<absent>"},
  };
  for (const Case& c : kCases) EXPECT_EQ(TextAt(prefs, c.path), c.want) << c.path;
}

TEST_F(XmlPrefsTextTest, SetTextReplacesTheFirstChildWhateverItIs) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<r><a><b>old</b><c/></a><e/></r>"));
  ASSERT_TRUE(prefs.SetTextAtCPath("r/a", T("new")));
  EXPECT_EQ(Tree(prefs), "<r><a>new<c/></a><e/></r>");
  ASSERT_TRUE(prefs.SetTextAtCPath("r/e", T("")));
  EXPECT_EQ(TextAt(prefs, "r/e"), "");
  ASSERT_TRUE(prefs.SetTextAtCPath("r/e", T("1 < 2")));
  EXPECT_EQ(TextAt(prefs, "r/e"), "1 < 2");
  EXPECT_EQ(Tree(prefs), "<r><a>new<c/></a><e>1 &lt; 2</e></r>");
}

TEST_F(XmlPrefsTextTest, TextKeepsCharactersOutsideAnsi) {
  VXmlPrefs prefs;
  VText text;
  const UniChar units[] = {0x00E9, 0x20AC, 0x4E2D, 0xD83D, 0xDE00};
  text.FromUniBlock(units, 0, 5);
  ASSERT_TRUE(prefs.SetTextAtCPath("r/u", text));
  VText back;
  ASSERT_TRUE(prefs.GetTextAtCPath("r/u", &back));
  EXPECT_EQ(VString::CompareText(back, text, true), 0);
  EXPECT_EQ(back.GetLength(), 5);
}

TEST_F(XmlPrefsTextTest, LongsAsDecimalText) {
  VXmlPrefs prefs;
  struct Case {
    int32_t value;
    const char* text;
  };
  const Case kCases[] = {
      {0, "0"}, {-42, "-42"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : kCases) {
    ASSERT_TRUE(prefs.SetLong("Root/n", c.value));
    EXPECT_EQ(TextAt(prefs, "Root/n"), c.text);
    int32_t back = 1;
    ASSERT_TRUE(prefs.GetLong("Root/n", &back));
    EXPECT_EQ(back, c.value) << c.text;
  }
  int32_t missing = 5;
  EXPECT_FALSE(prefs.GetLong(T("Root/none"), &missing));
  EXPECT_EQ(missing, 0);
}

TEST_F(XmlPrefsTextTest, SetCommentReplacesEveryCommentAndLeadsTheChildren) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<r><a><!--one-->x<!--two--><b/></a></r>"));
  ASSERT_TRUE(prefs.SetComment(T("r/a"), T("new")));
  EXPECT_EQ(Tree(prefs), "<r><a><!--new-->x<b/></a></r>");
  // A new element gets the comment as its only child.
  ASSERT_TRUE(prefs.SetComment(T("r/c"), T("made")));
  EXPECT_EQ(Tree(prefs), "<r><a><!--new-->x<b/></a><c><!--made--></c></r>");
  // A later text replaces the leading comment, as any first child.
  ASSERT_TRUE(prefs.SetTextAtCPath("r/c", T("t")));
  EXPECT_EQ(TextAt(prefs, "r/c"), "t");
}

}  // namespace
