#include "kernel/intl/intl_root.h"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <string>

#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_test_support.h"

namespace {

using intl_test::Mgr;
using intl_test::Words;

class IntlRootTest : public intl_test::IntlFixture {};

TEST_F(IntlRootTest, LanguagesMapToTheirConverterIndexes) {
  struct Case {
    int32_t language;
    int32_t index;
  };
  const Case kCases[] = {
      {1033, 0},
      {2057, 0},
      {3098, 8},
      {2074, 9},
      {1041, 1},
      {2052, 3},
      {1055, 16},
      {1048, 13},
      {16385, 5},
      {0x4009, 0},  // an unlisted English sub-language takes 1033's index
      {0x0819, 8},  // Russian (Moldova), unlisted: 1049's
      {0x007F, intl::kNoConverter},
      {0x0436 + 0x0400 * 5, 0},  // Afrikaans with an unknown sub-language
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(intl::ConverterIndexOfLanguage(c.language), c.index) << c.language;
  }
}

TEST_F(IntlRootTest, CharsetsFollowThePrimaryLanguage) {
  struct Case {
    int16_t primary;
    int32_t charset;
  };
  const Case kCases[] = {{1, 178},  {25, 204}, {4, 136},  {14, 238}, {13, 177}, {17, 128},
                         {18, 129}, {30, 222}, {31, 163}, {42, 163}, {48, 1},   {99, 1},
                         {3, 0},    {101, 0},  {102, 1},  {1033, 1}};
  for (const Case& c : kCases) EXPECT_EQ(GetCharsetForLanguage(c.primary), c.charset) << c.primary;
  // 0 or less: the default manager's language, its low byte (1049: 0x19).
  AddCaseTables();
  CreateIntlManagerRoot(1049);
  EXPECT_EQ(GetCharsetForLanguage(0), 204);
  EXPECT_EQ(GetCharsetForLanguage(-3), 204);
}

TEST_F(IntlRootTest, TheDefaultLanguageComesFromTheLocaleOrTheOverride) {
  const std::string saved = uloc_getDefault();
  UErrorCode status = U_ZERO_ERROR;
  struct Case {
    const char* locale;
    int32_t language;
  };
  const Case kCases[] = {
      {"de_CH", 2055}, {"fr", 1036}, {"en_US_POSIX", 1033}, {"sr_Latn_RS", 0x241A}};
  for (const Case& c : kCases) {
    uloc_setDefault(c.locale, &status);
    EXPECT_EQ(intl::UserDefaultLanguage(), c.language) << c.locale;
  }
  uloc_setDefault(saved.c_str(), &status);

  intl::SetDefaultLanguageOverride(1031);
  EXPECT_EQ(intl::UserDefaultLanguage(), 1031);
  EXPECT_EQ(intl::SystemDefaultLanguage(), 1031);
  AddCaseTables();
  CreateIntlManagerRoot(-2);  // the user's default
  EXPECT_EQ(GetGlobalIntlMgr()->GetLanguage(), 1031);
  Mgr system(-1);  // a negative id is the default manager
  EXPECT_EQ(system.get(), GetGlobalIntlMgr());
  VIntlMgr direct;
  EXPECT_EQ(direct.Init(-1), 0);
  EXPECT_EQ(direct.GetLanguage(), 1031);
}

TEST_F(IntlRootTest, AMissingCaseTableFallsBackToLanguage1033) {
  // No tables at all: the default manager is set up again for 1033, and so
  // is any other language asked for.
  VIntlManagerRoot* root = CreateIntlManagerRoot(1036);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetDefaultIntlMgr()->GetLanguage(), 1033);
  EXPECT_EQ(GetGlobalIntlMgr(), root->GetDefaultIntlMgr());
  Mgr russian(1049);
  EXPECT_EQ(russian->GetLanguage(), 1033);
  ReleaseIntlMgrs();

  // One 'uset' table missing: -8232, and the tables that loaded stay.
  AddCaseTables(0, false);
  for (int16_t u = 0; u < 3; ++u) AddResource("uset", u, Words({0}));
  VIntlMgr m;
  EXPECT_EQ(m.Init(1036), kIntlMissingTable);
  EXPECT_TRUE(m.GetTable(VIntlMgr::kTableLowerN));
  EXPECT_TRUE(m.GetTable(VIntlMgr::kTableUset0 + 2));
  EXPECT_FALSE(m.GetTable(VIntlMgr::kTableUset0 + 3));

  // With every table the language is kept.
  AddResource("uset", 3, Words({0}));
  EXPECT_EQ(m.Init(1036), 0);
  EXPECT_EQ(m.GetLanguage(), 1036);
}

TEST_F(IntlRootTest, CaseTablesOfTheLanguageComeBeforeThoseOfId0) {
  AddCaseTables(0);
  AddResource("uprn", 1049, intl_test::CaseTable('a', {'Z'}));
  Mgr russian(1049);
  Mgr french(1036);
  std::u16string a = u"ab", b = u"ab";
  russian->ToUpper(reinterpret_cast<UniChar*>(a.data()), 2, 0);
  french->ToUpper(reinterpret_cast<UniChar*>(b.data()), 2, 0);
  EXPECT_EQ(a, u"Zb");
  EXPECT_EQ(b, u"AB");
}

TEST_F(IntlRootTest, TheScriptCodeComesFromTheLanguageTable) {
  AddCaseTables();
  // 'XDLC' 128: a count, then 22-byte entries (language, script, 16 bytes).
  intl_test::Bytes table = Words({3});
  const auto entry = [&](int32_t language, int16_t script) {
    uint8_t bytes[22] = {};
    std::memcpy(bytes, &language, 4);
    std::memcpy(bytes + 4, &script, 2);
    table.insert(table.end(), bytes, bytes + 22);
  };
  entry(1033, -1);
  entry(1049, 7);
  entry(1033, 4);
  AddResource("XDLC", 128, table);
  struct Case {
    int32_t language;
    int16_t script;
  };
  const Case kCases[] = {
      {1049, 7},
      {0x0819, 7},  // not listed: its primary language with sub-language 1
      {1033, 4},    // the first entry with a script code
      {1036, 0},    // none: Roman
  };
  for (const Case& c : kCases) {
    VIntlMgr m;
    m.Init(c.language);
    EXPECT_EQ(m.GetScriptCode(), c.script) << c.language;
  }
}

TEST_F(IntlRootTest, TheProgramsTablesReadRightBeforeTheSwapRoutineIsInstalled) {
  // The framework start reads the program's resource file before the swap
  // routine is installed: the tables arrive in the file's order.
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &fileSpec), kNoErr);
  ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm), 0);
  VIntlManagerRoot* root = CreateIntlManagerRoot(1036);
  VIntlMgr* french = root->GetDefaultIntlMgr();
  EXPECT_EQ(french->GetLanguage(), 1036);  // every table was found
  std::u16string text = u"\u00e9t\u00e9 \u0153";
  french->ToUpper(reinterpret_cast<UniChar*>(text.data()), int32_t(text.size()), 0);
  EXPECT_EQ(text, u"\u00c9T\u00c9 \u0152");
  french->ConvertCase(reinterpret_cast<UniChar*>(text.data()), int32_t(text.size()), 1);
  EXPECT_EQ(text, u"\u00e9t\u00e9 \u0153");
  Mgr russian(1049);
  EXPECT_EQ(russian->GetScriptCode(), 7);
  Mgr japanese(1041);
  EXPECT_EQ(japanese->GetScriptCode(), 1);
}

TEST_F(IntlRootTest, ManagersAreSharedPerLanguageAndCounted) {
  AddCaseTables();
  VIntlMgr* a = GetIntlMgr(1036);
  VIntlMgr* b = GetIntlMgr(1036);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetLanguage(), 1036);
  EXPECT_EQ(a->GetRefCount(), 3);  // the table's reference and ours
  a->Release();
  b->Release();
  Mgr byDefault(-5);
  EXPECT_EQ(byDefault.get(), GetGlobalIntlMgr());

  struct Case {
    int32_t language;
    bool rightToLeft;
    bool complex;
  };
  // 1081 (Hindi, primary 57) is complex without being right-to-left.
  const Case kCases[] = {
      {1025, true, true}, {1037, true, true}, {1081, false, true}, {1054, false, false}};
  for (const Case& c : kCases) {
    EXPECT_EQ(QueryIntlMgrFlag(c.language), c.rightToLeft) << c.language;
    EXPECT_EQ(QueryIntlMgrFlag2(c.language), c.complex) << c.language;
  }
}

TEST_F(IntlRootTest, QuestionsByLanguageNeedARoot) {
  EXPECT_EQ(GetIntlManagerRoot(), nullptr);
  EXPECT_FALSE(QueryIntlMgrFlag(1025));
  EXPECT_FALSE(IsDoubleByteLanguage(1041));
  EXPECT_FALSE(SwitchKeyboardLanguage(1036));
  EXPECT_EQ(GetCurrentIntlMgr(), nullptr);
  EXPECT_EQ(GetIntlManagerRoot(), nullptr);  // none of these made one
}

TEST_F(IntlRootTest, SelectingALanguageMakesItCurrentAndNamesItsLayout) {
  AddCaseTables();
  VIntlManagerRoot* root = CreateIntlManagerRoot(1033);
  EXPECT_EQ(GetCurrentIntlMgr(), nullptr);

  EXPECT_TRUE(SwitchKeyboardLanguage(1036));
  VIntlMgr* current = GetCurrentIntlMgr();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetLanguage(), 1036);
  current->Release();
  EXPECT_STREQ(root->GetKeyboardManager().GetLayoutName(), "0000040C");

  // The reset selects the default language, 0 standing for its id.
  root->ResetLanguage();
  current = GetCurrentIntlMgr();
  EXPECT_EQ(current, root->GetDefaultIntlMgr());
  current->Release();
  EXPECT_EQ(root->GetKeyboardManager().GetCurrentLanguage(), 1033);
  EXPECT_STREQ(root->GetKeyboardManager().GetLayoutName(), "00000409");
  EXPECT_FALSE(root->TranslateKey(nullptr));
  EXPECT_FALSE(root->CheckEvent(nullptr));
}

TEST_F(IntlRootTest, ARootMadeOnFirstUseGivesWayToTheFrameworksRoot) {
  AddCaseTables();
  VIntlMgr* early = GetGlobalIntlMgr();
  EXPECT_EQ(early->GetLanguage(), 1033);
  VIntlManagerRoot* first = GetIntlManagerRoot();
  ASSERT_NE(first, nullptr);

  VIntlManagerRoot* root = CreateIntlManagerRoot(1031);
  EXPECT_EQ(GetIntlManagerRoot(), root);
  EXPECT_EQ(GetGlobalIntlMgr()->GetLanguage(), 1031);
  // The framework's root is made once.
  EXPECT_EQ(CreateIntlManagerRoot(1036), root);
  EXPECT_EQ(GetGlobalIntlMgr()->GetLanguage(), 1031);
  DeleteIntlManagerRoot();
  EXPECT_EQ(GetIntlManagerRoot(), nullptr);
}

TEST_F(IntlRootTest, ConverterTablesAreHandedOutCounted) {
  VIntlManagerRoot* root = CreateIntlManagerRoot(1033);
  VIntlConverterTables tables;
  EXPECT_FALSE(root->GetConverterTables(0, &tables));  // no file, no resources
  EXPECT_FALSE(root->GetConverterTables(17, &tables));
  ReleaseIntlMgrs();

  intl_test::ConverterFileSpec fileSpec;
  fileSpec.index = 8;
  WriteFile("cyrillic.cvt", intl_test::SingleByteConverterFile(fileSpec));
  root = CreateIntlManagerRoot(1033);
  ASSERT_TRUE(root->GetConverterTables(8, &tables));
  EXPECT_EQ(tables.fileTablesComplete, 1);
  ASSERT_NE(tables.unicodeToMac, nullptr);
  EXPECT_EQ(TbxLoadBE16(tables.unicodeToMac + 8), 1);  // the table's kind
  VIntlConverterData* data = root->AcquireConverterData(8);
  EXPECT_EQ(data->GetRefCount(), 3);  // the cache, the handed-out one, ours
  root->ReleaseConverterData(8);
  root->ReleaseConverterData(8);  // nothing outstanding: ignored
  EXPECT_EQ(data->GetRefCount(), 2);
  data->Release();
}

}  // namespace
