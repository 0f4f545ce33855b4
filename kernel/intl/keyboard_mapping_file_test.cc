// The keyboard-mapping file: reading, writing and the record between them.
#include "kernel/intl/keyboard_mapping_file.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/system/xml_prefs_test_support.h"

namespace {

class KeyboardMappingFileTest : public XmlPrefsTest {
 protected:
  void SetUp() override {
    XmlPrefsTest::SetUp();
    char tmpl[] = "/tmp/qz-keyboard-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    SetKeyboardMappingFolderOverride(dir_);
  }
  void TearDown() override {
    SetKeyboardMappingFolderOverride("");
    std::filesystem::remove_all(dir_);
    XmlPrefsTest::TearDown();
  }
  std::string Path() const { return dir_ + "/KeyboardMapping.xml"; }
  void Write(const std::string& text) { std::ofstream(Path(), std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The settings the file gives, through the record.
  void Load(VKeyboardSettingsV2* settings, KeyboardMappingRecord* head) {
    TbxHandle record = LoadKeyboardMappingFile();
    ASSERT_TRUE(record);
    *head = ReadKeyboardMappingRecord(record);
    settings->FromRecord(record);
    DisposeKeyboardMappingRecord(record);
  }

  std::string dir_;
};

TEST_F(KeyboardMappingFileTest, MissingFileGivesDefaultsAndIsCreatedBySave) {
  KeyboardMappingRecord head;
  VKeyboardSettingsV2 settings;
  Load(&settings, &head);
  EXPECT_EQ(head.version, -1);
  EXPECT_EQ(head.switchingEnabled, 1);
  EXPECT_EQ(head.keyboardSync, -1);
  EXPECT_EQ(head.itemCount, 0);
  EXPECT_EQ(settings.infos.GetCount(), 0);
  EXPECT_EQ(settings.version, 2);  // a record of version -1 changes nothing

  ASSERT_TRUE(SaveKeyboardMappingFile(settings));
  const std::string saved = Read();
  EXPECT_NE(saved.find("DC_AFRIKAANS = 1078\r\n"), std::string::npos);
  EXPECT_NE(saved.find("DC_VIETNAMESE = 1066"), std::string::npos);
  EXPECT_NE(saved.find("<Version>2</Version>"), std::string::npos);
  EXPECT_NE(saved.find("<KeyBoardSync>-1</KeyBoardSync>"), std::string::npos);
  EXPECT_EQ(saved.find("<Mapping"), std::string::npos);
  EXPECT_EQ(std::filesystem::directory_iterator(dir_)->path().filename(), "KeyboardMapping.xml");

  VKeyboardSettingsV2 again;
  Load(&again, &head);
  EXPECT_EQ(head.version, 2);
  EXPECT_EQ(again.keyboardSync, -1);
}

TEST_F(KeyboardMappingFileTest, EntriesRoundTripAndForceDialectStays) {
  Write("<KeyboardMapping><ForceDialect>1036</ForceDialect></KeyboardMapping>");
  VKeyboardSettingsV2 settings;
  settings.keyboardSync = 3;
  settings.infos.AddLast(
      new VKeyboardInfo(T("French"), 0x40C, 1036, T("DC_FRENCH"), kKeyboardMappingByName));
  settings.infos.AddLast(
      new VKeyboardInfo(T("US"), 0x409, 1033, T("DC_ENGLISH_US"), kKeyboardMappingById));
  ASSERT_TRUE(SaveKeyboardMappingFile(settings));
  EXPECT_EQ(ReadKeyboardMappingXml(), 1036);
  const std::string saved = Read();
  EXPECT_NE(saved.find("<MappingMode>By Name</MappingMode>"), std::string::npos);
  EXPECT_NE(saved.find("<MappingMode>By ID</MappingMode>"), std::string::npos);

  KeyboardMappingRecord head;
  VKeyboardSettingsV2 loaded;
  Load(&loaded, &head);
  EXPECT_EQ(head.itemCount, 2);
  EXPECT_EQ(head.itemSize, 1030);
  EXPECT_EQ(loaded.keyboardSync, 3);
  ASSERT_EQ(loaded.infos.GetCount(), 2);
  const VKeyboardInfo* second = loaded.infos.GetAt(2);
  EXPECT_EQ(Utf8(second->keyboardName), "US");
  EXPECT_EQ(Utf8(second->dialectName), "DC_ENGLISH_US");
  EXPECT_EQ(second->keyboardId, 0x409);
  EXPECT_EQ(second->dialectCode, 1033);
  EXPECT_EQ(second->mappingMode, kKeyboardMappingById);
}

TEST_F(KeyboardMappingFileTest, SavingFewerEntriesDropsTheFormerOnes) {
  Write(
      "<KeyboardMapping><Mapping><Note>kept</Note>"
      "<Keyboard><KeyboardID>1</KeyboardID></Keyboard>"
      "<Keyboard><KeyboardID>2</KeyboardID></Keyboard></Mapping></KeyboardMapping>");
  VKeyboardSettingsV2 settings;
  settings.infos.AddLast(new VKeyboardInfo(T("One"), 9, 1033, T("DC_ENGLISH_US"), 0));
  ASSERT_TRUE(SaveKeyboardMappingFile(settings));
  KeyboardMappingRecord head;
  VKeyboardSettingsV2 loaded;
  Load(&loaded, &head);
  ASSERT_EQ(loaded.infos.GetCount(), 1);
  EXPECT_EQ(loaded.infos.GetAt(1)->keyboardId, 9);
  EXPECT_NE(Read().find("<Note>kept</Note>"), std::string::npos);
}

TEST_F(KeyboardMappingFileTest, FieldTextsAreReadLeniently) {
  Write(
      "<KeyboardMapping><Version>2</Version><Mapping>"
      "<Keyboard><KeyboardID> 42abc</KeyboardID><MappingMode>by id</MappingMode>"
      "<DialectCode>1031</DialectCode></Keyboard>"
      "<Keyboard><KeyboardID>7</KeyboardID><MappingMode>Sometimes</MappingMode></Keyboard>"
      "</Mapping></KeyboardMapping>");
  KeyboardMappingRecord head;
  VKeyboardSettingsV2 settings;
  Load(&settings, &head);
  ASSERT_EQ(settings.infos.GetCount(), 2);
  EXPECT_EQ(settings.infos.GetAt(1)->keyboardId, 42);
  EXPECT_EQ(settings.infos.GetAt(1)->mappingMode, kKeyboardMappingById);
  EXPECT_EQ(settings.infos.GetAt(1)->dialectCode, 1031);
  EXPECT_EQ(settings.infos.GetAt(2)->mappingMode, kKeyboardMappingNone);
  EXPECT_EQ(head.switchingEnabled, 1);  // absent: the default stays
}

TEST_F(KeyboardMappingFileTest, AGapInTheKeyboardsEndsTheList) {
  Write(
      "<KeyboardMapping><Mapping><Keyboard><KeyboardID>1</KeyboardID></Keyboard>"
      "<Other/><Keyboard></Keyboard><Keyboard><KeyboardID>3</KeyboardID></Keyboard>"
      "</Mapping></KeyboardMapping>");
  KeyboardMappingRecord head;
  VKeyboardSettingsV2 settings;
  Load(&settings, &head);
  EXPECT_EQ(head.itemCount, 1);
}

TEST_F(KeyboardMappingFileTest, AFileThatDoesNotParseIsNeitherReadNorOverwritten) {
  const std::string broken = "<KeyboardMapping><Version>5</Version>";
  Write(broken);
  KeyboardMappingRecord head;
  VKeyboardSettingsV2 settings;
  Load(&settings, &head);
  EXPECT_EQ(head.version, -1);
  EXPECT_FALSE(SaveKeyboardMappingFile(settings));
  EXPECT_EQ(Read(), broken);
  EXPECT_EQ(ReadKeyboardMappingXml(), -2);
}

TEST_F(KeyboardMappingFileTest, ForceDialectNeedsATextNumber) {
  const struct {
    const char* file;
    int32_t expected;
  } kCases[] = {
      {"<KeyboardMapping><forcedialect>1041</forcedialect></KeyboardMapping>", 1041},
      {"<KeyboardMapping><ForceDialect><x/></ForceDialect>"
       "<ForceDialect>2057</ForceDialect></KeyboardMapping>",
       2057},
      {"<KeyboardMapping><ForceDialect>French</ForceDialect></KeyboardMapping>", -2},
      {"<KeyboardMapping><Version>2</Version></KeyboardMapping>", -2},
      {"<KeyboardMapping><A><ForceDialect>1</ForceDialect></A></KeyboardMapping>", -2},
  };
  for (const auto& c : kCases) {
    Write(c.file);
    EXPECT_EQ(ReadKeyboardMappingXml(), c.expected) << c.file;
  }
  std::filesystem::remove(Path());
  EXPECT_EQ(ReadKeyboardMappingXml(), -2);
}

TEST_F(KeyboardMappingFileTest, RecordItemsKeepLongNamesInsideTheirField) {
  std::string longName(300, 'k');
  VArrayListPtrOf<VKeyboardInfo*> infos;
  infos.AddLast(new VKeyboardInfo(T(longName.c_str()), 1, 2, T("d"), 1));
  TbxHandle record = NewKeyboardMappingRecord();
  ASSERT_TRUE(SetKeyboardMappingItems(record, infos));
  infos.RemoveAll(false);
  VKeyboardSettingsV2 settings;
  // Version -1 is not taken; a version of 1 is.
  settings.FromRecord(record);
  EXPECT_EQ(settings.infos.GetCount(), 0);
  TbxHandleLock(record);
  static_cast<KeyboardMappingRecord*>(TbxHandleDeref(record))->version = 1;
  // A count larger than the item handle holds is cut to it.
  static_cast<KeyboardMappingRecord*>(TbxHandleDeref(record))->itemCount = 1000;
  TbxHandleUnlock(record);
  settings.FromRecord(record);
  ASSERT_EQ(settings.infos.GetCount(), 1);
  EXPECT_EQ(Utf8(settings.infos.GetAt(1)->keyboardName), std::string(254, 'k'));
  EXPECT_EQ(Utf8(settings.infos.GetAt(1)->dialectName), "d");
  DisposeKeyboardMappingRecord(record);
}

TEST(KeyboardDialectTable, HoldsEveryDialectOnce) {
  const KeyboardDialect* table = nullptr;
  ASSERT_EQ(GetDialectTable(&table), 105);
  EXPECT_STREQ(table[0].name, "DC_AFRIKAANS");
  EXPECT_EQ(table[104].language, 1066);
  for (int i = 0; i < 105; ++i)
    for (int j = i + 1; j < 105; ++j) EXPECT_NE(table[i].language, table[j].language);
}

}  // namespace
