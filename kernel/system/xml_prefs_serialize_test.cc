// Serialising: stable bytes, the line ends and byte-order mark asked for, the
// declared encoding, one node alone, and loading back what was saved.
#include <xercesc/dom/DOM.hpp>

#include <string>

#include "kernel/system/xml_prefs_test_support.h"

namespace {

using XmlPrefsSerializeTest = XmlPrefsTest;

// A document as the maintenance operations build one.
void BuildSample(VXmlPrefs& prefs) {
  ASSERT_TRUE(prefs.SetTextAtCPath("/PreferencesQz/PreferencesDatabase/StructurePath",
                                   T("C:\\Bases\\Stock.QzB")));
  ASSERT_TRUE(prefs.SetTextAtCPath("/PreferencesQz/PreferencesDatabase/WEDD", T("pair & <1>")));
  ASSERT_TRUE(prefs.SetComment(T("/PreferencesQz/PreferencesDatabase"), T("kept by the tools")));
  ASSERT_TRUE(prefs.SetLong("/PreferencesQz/Window/Left", -12));
}

TEST_F(XmlPrefsSerializeTest, SuccessiveSavesGiveTheSameBytes) {
  VXmlPrefs prefs;
  BuildSample(prefs);
  const std::string first = Saved(prefs);
  const std::string second = Saved(prefs);
  EXPECT_EQ(first, second);
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with its byte-order mark";
  EXPECT_NE(first.find("encoding=\"UTF-8\""), std::string::npos);
  EXPECT_NE(first.find("\r\n"), std::string::npos);
  for (size_t at = first.find('\n'); at != std::string::npos; at = first.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(first[at - 1], '\r') << "bare line feed at " << at;
  }
  // Without pretty print there are no line breaks between elements.
  prefs.Serialize(false, nullptr);
  EXPECT_EQ(Output(prefs).find('\n'), std::string::npos);
}

TEST_F(XmlPrefsSerializeTest, LoadingWhatWasSavedGivesTheSameTree) {
  VXmlPrefs prefs;
  BuildSample(prefs);
  const std::string saved = Saved(prefs);
  VXmlPrefs loaded;
  ASSERT_TRUE(ParseText(loaded, saved));
  EXPECT_EQ(Tree(loaded), Tree(prefs));
  EXPECT_EQ(TextAt(loaded, "/PreferencesQz/PreferencesDatabase/WEDD"), "pair & <1>");
  // Load, change, save cycles do not grow the text.
  ASSERT_TRUE(loaded.SetLong("/PreferencesQz/Window/Left", -12));
  EXPECT_EQ(Saved(loaded), saved);
  VXmlPrefs again;
  ASSERT_TRUE(ParseText(again, saved));
  EXPECT_EQ(Saved(again), saved);
}

TEST_F(XmlPrefsSerializeTest, AnEmptyTextLoadsBackAsAnEmptyElement) {
  VXmlPrefs prefs;
  ASSERT_TRUE(prefs.SetTextAtCPath("r/e", T("")));
  const std::string saved = Saved(prefs);
  VXmlPrefs loaded;
  ASSERT_TRUE(ParseText(loaded, saved));
  EXPECT_EQ(TextAt(loaded, "r/e"), "");
  // The empty text node is not kept by XML itself: the element loads without
  // a child, and from then on the bytes stay the same.
  const std::string resaved = Saved(loaded);
  VXmlPrefs again;
  ASSERT_TRUE(ParseText(again, resaved));
  EXPECT_EQ(Saved(again), resaved);
}

TEST_F(XmlPrefsSerializeTest, OnlyTextBesideMarkupIsDroppedOnLoad) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<r>\n  <a>  </a>\n  <b>x\n</b>\n  <!--c-->\n</r>"));
  EXPECT_EQ(Tree(prefs), "<r><a>  </a><b>x\n</b><!--c--></r>");
  EXPECT_EQ(TextAt(prefs, "r/a"), "  ");
}

TEST_F(XmlPrefsSerializeTest, Utf16DocumentSavesInUtf16AndLoadsBack) {
  std::string utf16 = "\xFF\xFE";
  for (char16_t c :
       std::u16string(u"<?xml version='1.0' encoding='UTF-16'?><r><a>\u00E9\u4E2D</a></r>")) {
    utf16.push_back(char(c & 0xFF));
    utf16.push_back(char(c >> 8));
  }
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, utf16));
  ASSERT_TRUE(prefs.SetTextAtCPath("r/b", T("2")));
  const std::string saved = Saved(prefs);
  ASSERT_GE(saved.size(), 2u);
  const bool bom = saved.substr(0, 2) == "\xFF\xFE" || saved.substr(0, 2) == "\xFE\xFF";
  EXPECT_TRUE(bom) << "a UTF-16 byte-order mark";
  EXPECT_NE(saved.find('\0'), std::string::npos) << "the text holds zero bytes";
  VXmlPrefs loaded;
  ASSERT_TRUE(ParseText(loaded, saved));
  VText text;
  ASSERT_TRUE(loaded.GetTextAtCPath("r/a", &text));
  EXPECT_EQ(text.GetUniChar(2), 0x4E2D);
  EXPECT_EQ(TextAt(loaded, "r/b"), "2");
  EXPECT_EQ(Saved(loaded), saved);
}

TEST_F(XmlPrefsSerializeTest, DeclaredEncodingIsKept) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<?xml version='1.0' encoding='ISO-8859-1'?><r><a>\xE9</a></r>"));
  const std::string saved = Saved(prefs);
  EXPECT_NE(saved.find("encoding=\"ISO-8859-1\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("<a>\xE9</a>"), std::string::npos) << saved;
}

TEST_F(XmlPrefsSerializeTest, OneNodeAloneOrTheWholeDocumentForTheRoot) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<r><a><b>1</b></a><c/></r>"));
  xercesc::DOMElement* root = prefs.GetDocument()->getDocumentElement();
  auto* a = static_cast<xercesc::DOMNode*>(root->getFirstChild());
  prefs.Serialize(false, a);
  const std::string node = Output(prefs);
  EXPECT_NE(node.find("<a><b>1</b></a>"), std::string::npos) << node;
  EXPECT_EQ(node.find("<r>"), std::string::npos) << node;
  EXPECT_EQ(node.find("<?xml"), std::string::npos) << node;
  prefs.Serialize(false, root);
  EXPECT_NE(Output(prefs).find("<?xml"), std::string::npos);
  EXPECT_NE(Output(prefs).find("<r><a><b>1</b></a><c/></r>"), std::string::npos);
}

TEST_F(XmlPrefsSerializeTest, WithoutADocumentThePreviousOutputStays) {
  VXmlPrefs prefs;
  prefs.Serialize(true, nullptr);
  EXPECT_FALSE(prefs.GetOutput());
  ASSERT_TRUE(ParseText(prefs, "<r/>"));
  const std::string saved = Saved(prefs);
  ASSERT_FALSE(saved.empty());
  prefs.Release();
  prefs.Serialize(true, nullptr);
  EXPECT_EQ(Output(prefs), saved);
}

}  // namespace
