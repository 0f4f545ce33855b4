// Node paths: segments, lookup by name and index, creation, the root rule.
#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

#include "kernel/system/xml_prefs_test_support.h"

namespace {

using XmlPrefsPathTest = XmlPrefsTest;

TEST_F(XmlPrefsPathTest, SegmentsOfAPath) {
  struct Case {
    const char* path;
    std::vector<std::string> segments;
  };
  const Case kCases[] = {
      {"/Root/a/b[3]", {"Root", "a", "b[3]"}},
      {"Root/a", {"Root", "a"}},  // the leading '/' is optional
      {"a//b", {"a", "b"}},       // two slashes count as one
      {"a///b", {"a", "", "b"}},  // three give an empty segment
      {"//a", {"", "a"}},         // so do two at the start
      {"a/b/", {"a", "b"}},       // a trailing '/' adds nothing
      {"a", {"a"}},
      {"/", {}},
      {"", {}},
  };
  for (const Case& c : kCases) {
    VXmlNodePath path(T(c.path));
    std::vector<std::string> got;
    VText segment;
    while (path.NextSegment(&segment)) got.push_back(Utf8(segment));
    EXPECT_EQ(got, c.segments) << c.path;
    // The call that finds nothing counts too.
    EXPECT_EQ(path.GetSegmentCount(), int32_t(c.segments.size()) + 1) << c.path;
  }
}

TEST_F(XmlPrefsPathTest, DoubleSlashWalksOnAndTripleSlashFindsNothing) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<a><b>x</b></a>"));
  EXPECT_EQ(TextAt(prefs, "a//b"), "x");
  EXPECT_EQ(TextAt(prefs, "/a/b/"), "x");
  EXPECT_EQ(TextAt(prefs, "a///b"), "<absent>");
  EXPECT_EQ(TextAt(prefs, "//a/b"), "<absent>");
  EXPECT_EQ(TextAt(prefs, ""), "<absent>");
}

TEST_F(XmlPrefsPathTest, IndexedWriteCreatesTheMissingElementsInOrder) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<Root/>"));
  ASSERT_TRUE(prefs.SetTextAtCPath("/Root/a/b[3]", T("v")));
  EXPECT_EQ(Tree(prefs), "<Root><a><b/><b/><b>v</b></a></Root>");
  // An existing element is reused; a higher index adds only what is missing.
  ASSERT_TRUE(prefs.SetTextAtCPath("/Root/a/b[2]", T("w")));
  ASSERT_TRUE(prefs.SetTextAtCPath("/Root/a/b[5]", T("z")));
  EXPECT_EQ(Tree(prefs), "<Root><a><b/><b>w</b><b>v</b><b/><b>z</b></a></Root>");
  EXPECT_EQ(TextAt(prefs, "/Root/a/b"), "") << "b[1] exists, without a child";
  EXPECT_EQ(TextAt(prefs, "/Root/a/b[3]"), "v");
  EXPECT_EQ(TextAt(prefs, "/Root/a/b[6]"), "<absent>");
  EXPECT_EQ(TextAt(prefs, "/Root/a/b[0]"), "<absent>");
}

TEST_F(XmlPrefsPathTest, APathThatDoesNotNameTheRootFailsAndChangesNothing) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<Root><x>1</x></Root>"));
  const std::string before = Tree(prefs);
  EXPECT_FALSE(prefs.SetTextAtCPath("/Other/x", T("2")));
  EXPECT_FALSE(prefs.SetLong("/Other/x", 2));
  EXPECT_FALSE(prefs.SetComment(T("/Other/x"), T("c")));
  EXPECT_EQ(TextAt(prefs, "/Other/x"), "<absent>");
  // The root takes no index, even a matching one.
  EXPECT_FALSE(prefs.SetTextAtCPath("/Root[1]/x", T("2")));
  EXPECT_EQ(TextAt(prefs, "/Root[1]/x"), "<absent>");
  EXPECT_EQ(Tree(prefs), before);
}

TEST_F(XmlPrefsPathTest, FirstWriteCreatesTheDocumentInTheGivenNamespace) {
  VXmlPrefs plain;
  ASSERT_TRUE(plain.SetTextAtCPath("/PreferencesQz/PreferencesDatabase/StructurePath", T("a")));
  xercesc::DOMElement* root = plain.GetDocument()->getDocumentElement();
  EXPECT_EQ(std::u16string(root->getTagName()), u"PreferencesQz");
  EXPECT_EQ(root->getNamespaceURI(), nullptr);
  EXPECT_EQ(TextAt(plain, "/PreferencesQz/PreferencesDatabase/StructurePath"), "a");

  VXmlPrefs spaced("urn:qz:prefs");
  ASSERT_TRUE(spaced.SetTextAtCPath("Keys/Key", T("k")));
  root = spaced.GetDocument()->getDocumentElement();
  ASSERT_NE(root->getNamespaceURI(), nullptr);
  EXPECT_EQ(std::u16string(root->getNamespaceURI()), u"urn:qz:prefs");
  EXPECT_EQ(TextAt(spaced, "Keys/Key"), "k");
}

TEST_F(XmlPrefsPathTest, WritesThatCannotNameAnElementFail) {
  struct Case {
    const char* path;
  };
  const Case kCases[] = {{""}, {"/"}, {"Root[1]/a"}, {"//a"}, {"bad name/a"}};
  for (const Case& c : kCases) {
    VXmlPrefs prefs;
    EXPECT_FALSE(prefs.SetTextAtCPath(c.path, T("v"))) << c.path;
    EXPECT_EQ(prefs.GetDocument(), nullptr) << c.path;
  }
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<r/>"));
  EXPECT_FALSE(prefs.SetTextAtCPath("r///a", T("v")));
  EXPECT_FALSE(prefs.SetTextAtCPath("r/a b", T("v")));
  EXPECT_EQ(Tree(prefs), "<r/>");
}

TEST_F(XmlPrefsPathTest, NamesCompareLocalOrQualifiedAndWithCase) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<r xmlns:p='urn:p'><p:item>1</p:item><item>2</item></r>"));
  EXPECT_EQ(TextAt(prefs, "r/item"), "1") << "no ':': local names, p:item first";
  EXPECT_EQ(TextAt(prefs, "r/item[2]"), "2");
  EXPECT_EQ(TextAt(prefs, "r/p:item"), "1");
  EXPECT_EQ(TextAt(prefs, "r/p:item[2]"), "<absent>");
  EXPECT_EQ(TextAt(prefs, "r/q:item"), "<absent>");
  EXPECT_EQ(TextAt(prefs, "r/ITEM"), "<absent>") << "exact mode keeps case";
  // Elements made by a write have no local name: always by qualified name.
  ASSERT_TRUE(prefs.SetTextAtCPath("r/x:y", T("3")));
  EXPECT_EQ(TextAt(prefs, "r/x:y"), "3");
  EXPECT_EQ(TextAt(prefs, "r/y"), "<absent>");
}

TEST_F(XmlPrefsPathTest, LookupsWithoutADocumentFail) {
  VXmlPrefs prefs;
  int32_t value = 7;
  EXPECT_FALSE(prefs.GetLong("a/b", &value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(TextAt(prefs, "a"), "<absent>");
  VText text = T("left");
  EXPECT_FALSE(prefs.GetTextAtCPath(nullptr, &text));
  EXPECT_EQ(text.GetLength(), 0) << "the string is cleared first";
  EXPECT_EQ(prefs.GetDocument(), nullptr);
}

}  // namespace
