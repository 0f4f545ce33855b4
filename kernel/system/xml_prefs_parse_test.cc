// Parsing from memory: empty input, zero bytes, errors with their place,
// attached documents, encodings, and what an outside document may not do.
#include <xercesc/dom/DOM.hpp>

#include <fstream>
#include <regex>
#include <string>

#include "kernel/system/xml_prefs_test_support.h"

namespace {

using XmlPrefsParseTest = XmlPrefsTest;

TEST_F(XmlPrefsParseTest, EmptyInputIsAnEmptyPreferenceSet) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<r><a>1</a></r>"));
  ASSERT_NE(prefs.GetDocument(), nullptr);
  EXPECT_TRUE(prefs.Parse("<r/>", 0));
  EXPECT_EQ(prefs.GetDocument(), nullptr) << "the former document is released";
  EXPECT_EQ(TextAt(prefs, "r/a"), "<absent>");
  EXPECT_TRUE(prefs.Parse(nullptr, 12));
  EXPECT_TRUE(prefs.ParseCString(nullptr));
  EXPECT_TRUE(prefs.ParseCString(""));
  EXPECT_EQ(prefs.GetDocument(), nullptr);
}

// "<r><a>1</a></r>" in UTF-16 little-endian with its byte-order mark.
std::string Utf16Sample() {
  std::string bytes = "\xFF\xFE";
  for (char c : std::string("<r><a>1</a></r>")) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

TEST_F(XmlPrefsParseTest, ParseCStringEndsAtTheFirstZeroByte) {
  const std::string utf16 = Utf16Sample();
  VXmlPrefs whole;
  ASSERT_TRUE(ParseText(whole, utf16));
  EXPECT_EQ(TextAt(whole, "r/a"), "1");
  VXmlPrefs cut;
  EXPECT_FALSE(cut.ParseCString(utf16.data())) << "only the mark and '<' are seen";
  const std::string bytes("<r><a>1</a>\0</r>", 16);
  EXPECT_FALSE(cut.ParseCString(bytes.data()));
  EXPECT_TRUE(cut.ParseCString("<r><a>2</a></r>"));
  EXPECT_EQ(TextAt(cut, "r/a"), "2");
}

TEST_F(XmlPrefsParseTest, ParseErrorCarriesLineAndColumn) {
  VXmlPrefs prefs;
  EXPECT_EQ(prefs.GetLastError(), nullptr);
  EXPECT_FALSE(ParseText(prefs, "<r>\n  <a>1</b>\n</r>"));
  ASSERT_NE(prefs.GetLastError(), nullptr);
  const std::string message = Utf8(*prefs.GetLastError());
  EXPECT_TRUE(std::regex_search(message, std::regex(R"(.+ \[line: 2, column: [0-9]+\]$)")))
      << message;
  // A second parse error replaces the text.
  EXPECT_FALSE(ParseText(prefs, "<r"));
  EXPECT_TRUE(std::regex_search(Utf8(*prefs.GetLastError()), std::regex(R"(\[line: 1, )")));
  // A good parse afterwards works on the same object.
  ASSERT_TRUE(ParseText(prefs, "<r><a>2</a></r>"));
  EXPECT_EQ(TextAt(prefs, "r/a"), "2");
}

TEST_F(XmlPrefsParseTest, DocumentsInUtf16AndDeclaredEncodingsParse) {
  // "<r><a>é</a></r>" in UTF-16 little-endian with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"<r><a>\u00E9</a></r>")) {
    utf16.push_back(char(c & 0xFF));
    utf16.push_back(char(c >> 8));
  }
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, utf16));
  VText text;
  ASSERT_TRUE(prefs.GetTextAtCPath("r/a", &text));
  EXPECT_EQ(text.GetUniChar(1), 0x00E9);

  ASSERT_TRUE(ParseText(prefs, "<?xml version='1.0' encoding='ISO-8859-1'?><r><a>\xE9</a></r>"));
  ASSERT_TRUE(prefs.GetTextAtCPath("r/a", &text));
  EXPECT_EQ(text.GetUniChar(1), 0x00E9);
}

TEST_F(XmlPrefsParseTest, AttachDocumentTakesOwnershipAndWantsARoot) {
  xercesc::DOMImplementation* core =
      xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<old/>"));
  ASSERT_TRUE(prefs.AttachDocument(core->createDocument(nullptr, u"Root", nullptr)));
  EXPECT_TRUE(prefs.SetTextAtCPath("Root/a", T("1")));
  EXPECT_EQ(TextAt(prefs, "Root/a"), "1");
  EXPECT_EQ(TextAt(prefs, "old"), "<absent>");
  // The same document again changes nothing.
  EXPECT_TRUE(prefs.AttachDocument(prefs.GetDocument()));
  EXPECT_EQ(TextAt(prefs, "Root/a"), "1");
  // A document without a root is taken but answers false.
  EXPECT_FALSE(prefs.AttachDocument(core->createDocument()));
  EXPECT_TRUE(prefs.AttachDocument(nullptr));
  EXPECT_EQ(prefs.GetDocument(), nullptr);
}

// Outside documents (data files, files in the user's folders) must not make the
// parser read anything else.  Each document below names a file whose content
// would show up in the text if it were read.
class XmlPrefsOutsideTest : public XmlPrefsTest {
 protected:
  void SetUp() override {
    XmlPrefsTest::SetUp();
    const std::string dir = testing::TempDir();
    const std::string tag = std::to_string(reinterpret_cast<uintptr_t>(this));
    secret_ = dir + "xml_prefs_secret_" + tag + ".txt";
    dtd_ = dir + "xml_prefs_defs_" + tag + ".dtd";
    std::ofstream(secret_) << "SECRET-FROM-FILE";
    std::ofstream(dtd_) << "<!ENTITY e 'SECRET-FROM-DTD'>";
  }
  void TearDown() override {
    std::remove(secret_.c_str());
    std::remove(dtd_.c_str());
    XmlPrefsTest::TearDown();
  }
  static std::string Uri(const std::string& path) { return "file://" + path; }

  // Parses text and answers everything a caller could see of it.
  static std::string Visible(const std::string& text) {
    VXmlPrefs prefs;
    std::string seen = ParseText(prefs, text) ? "parsed:" : "failed:";
    if (prefs.GetDocument()) seen += Saved(prefs);
    if (prefs.GetLastError()) seen += Utf8(*prefs.GetLastError());
    return seen;
  }

  std::string secret_;
  std::string dtd_;
};

TEST_F(XmlPrefsOutsideTest, ExternalEntitiesAndDtdsAreNotRead) {
  const std::string kDocs[] = {
      // An external general entity in the content.
      "<!DOCTYPE r [<!ENTITY e SYSTEM '" + Uri(secret_) + "'>]><r><a>&e;</a></r>",
      // The same by a plain path.
      "<!DOCTYPE r [<!ENTITY e SYSTEM '" + secret_ + "'>]><r><a>&e;</a></r>",
      // An external DTD subset that would declare e.
      "<!DOCTYPE r SYSTEM '" + Uri(dtd_) + "'><r><a>&e;</a></r>",
      // An external parameter entity pulled into the internal subset.
      "<!DOCTYPE r [<!ENTITY % p SYSTEM '" + Uri(dtd_) + "'> %p;]><r><a>&e;</a></r>",
      // One used directly in the root's content.
      "<!DOCTYPE r [<!ENTITY e SYSTEM '" + Uri(secret_) + "'>]><r a='x'>&e;</r>",
  };
  for (const std::string& doc : kDocs) {
    const std::string seen = Visible(doc);
    EXPECT_EQ(seen.find("SECRET"), std::string::npos) << doc << "\n" << seen;
  }
  // An external general entity that is used makes the parse fail.
  VXmlPrefs prefs;
  EXPECT_FALSE(ParseText(prefs, kDocs[0]));
  ASSERT_NE(prefs.GetLastError(), nullptr);
}

TEST_F(XmlPrefsOutsideTest, InternalEntitiesExpandButNotWithoutLimit) {
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, "<!DOCTYPE r [<!ENTITY n 'Qz'>]><r><a>&n;&amp;&n;</a></r>"));
  EXPECT_EQ(TextAt(prefs, "r/a"), "Qz&Qz") << "expanded into one text, no reference nodes";
  // Six levels of ten: a million expansions, far beyond the limit (and small
  // enough that an unbounded parser finishes, so the test fails rather than hangs).
  std::string doc = "<!DOCTYPE r [<!ENTITY x0 'ha'>";
  for (int i = 1; i <= 6; ++i) {
    doc += "<!ENTITY x" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) doc += "&x" + std::to_string(i - 1) + ";";
    doc += "'>";
  }
  doc += "]><r>&x6;</r>";
  EXPECT_FALSE(ParseText(prefs, doc));
  EXPECT_NE(prefs.GetLastError(), nullptr);
}

TEST_F(XmlPrefsOutsideTest, DeeplyNestedDocumentsAreRefused) {
  auto nested = [](int depth) {
    std::string doc;
    for (int i = 0; i < depth; ++i) doc += "<a>";
    for (int i = 0; i < depth; ++i) doc += "</a>";
    return doc;
  };
  VXmlPrefs prefs;
  ASSERT_TRUE(ParseText(prefs, nested(1000)));
  EXPECT_FALSE(Saved(prefs).empty());
  EXPECT_FALSE(ParseText(prefs, nested(1001)));
  EXPECT_EQ(prefs.GetDocument(), nullptr);
  ASSERT_NE(prefs.GetLastError(), nullptr);
  EXPECT_EQ(Utf8(*prefs.GetLastError()), "elements nested deeper than 1000");
}

}  // namespace
