// The keyboard manager's settings through the host service entry.
#include "kernel/intl/keyboard_host.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/intl/keyboard_manager.h"
#include "kernel/intl/keyboard_mapping_file.h"
#include "kernel/system/host_services.h"
#include "kernel/system/xml_prefs_test_support.h"

namespace {

int gCalls = 0;
void Host(int16_t service, PluginParamBlock* block) {
  ++gCalls;
  ServeKeyboardHostService(service, block);
}

class KeyboardHostTest : public XmlPrefsTest {
 protected:
  void SetUp() override {
    XmlPrefsTest::SetUp();
    char tmpl[] = "/tmp/qz-keyhost-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    SetKeyboardMappingFolderOverride(dir_);
    gCalls = 0;
  }
  void TearDown() override {
    SetHostServiceEntry(nullptr);
    SetKeyboardMappingFolderOverride("");
    std::filesystem::remove_all(dir_);
    XmlPrefsTest::TearDown();
  }
  std::string Read() const {
    std::ifstream in(dir_ + "/KeyboardMapping.xml", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(KeyboardHostTest, AMissingFileIsCreatedWithTheDefaults) {
  SetHostServiceEntry(Host);
  {
    VKeyboardManager manager;
    manager.LoadSettings();
    ASSERT_NE(manager.GetSettings(), nullptr);
    EXPECT_EQ(manager.GetSettings()->version, 2);
    EXPECT_EQ(manager.GetKeyboardSync(), -1);
  }
  EXPECT_EQ(gCalls, 3);  // load, save, free
  const std::string saved = Read();
  EXPECT_NE(saved.find("<Enable_Keyboard_Switching>1</Enable_Keyboard_Switching>"),
            std::string::npos);
}

TEST_F(KeyboardHostTest, AnExistingFileGivesSettingsAndSync) {
  std::ofstream(dir_ + "/KeyboardMapping.xml")
      << "<KeyboardMapping><Version>2</Version><KeyBoardSync>1</KeyBoardSync><Mapping>"
         "<Keyboard><KeyboardName>Swiss</KeyboardName><DialectCode>2055</DialectCode>"
         "</Keyboard></Mapping></KeyboardMapping>";
  SetHostServiceEntry(Host);
  VKeyboardManager manager;
  manager.LoadSettings();
  EXPECT_EQ(gCalls, 2);  // load, free: nothing written
  EXPECT_EQ(manager.GetKeyboardSync(), 1);
  ASSERT_EQ(manager.GetSettings()->infos.GetCount(), 1);
  EXPECT_EQ(manager.GetSettings()->infos.GetAt(1)->dialectCode, 2055);

  VKeyboardSettings* old = HostGetOldKeyboardSettings();
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(old->infos.GetCount(), 1);
  EXPECT_EQ(Utf8(old->infos.GetAt(1)->keyboardName), "Swiss");
  delete old;
}

TEST_F(KeyboardHostTest, WithoutAHostTheDefaultsStay) {
  VKeyboardManager manager;
  manager.LoadSettings();
  EXPECT_EQ(manager.GetSettings()->version, 2);
  EXPECT_EQ(manager.GetKeyboardSync(), -1);
  TbxHandle record;
  EXPECT_EQ(HostLoadKeyboardRecord(&record), -1);
  EXPECT_FALSE(record);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/KeyboardMapping.xml"));
}

TEST_F(KeyboardHostTest, OtherSelectorsAreNotServed) {
  PluginParamBlock block{};
  EXPECT_FALSE(ServeKeyboardHostService(-47, &block));
  EXPECT_EQ(block.result, -1);
  // A save with an id that names no settings writes nothing.
  block.pointer = 12345;
  EXPECT_TRUE(ServeKeyboardHostService(-592, &block));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/KeyboardMapping.xml"));
}

TEST_F(KeyboardHostTest, ActivateLanguageNamesTheLayout) {
  VKeyboardManager manager;
  EXPECT_TRUE(manager.ActivateLanguage(1033, 0));
  EXPECT_STREQ(manager.GetLayoutName(), "00000409");
  EXPECT_TRUE(manager.ActivateLanguage(1041, 0));
  EXPECT_STREQ(manager.GetLayoutName(), "00000411");
  EXPECT_EQ(manager.GetCurrentLanguage(), 1041);
}

}  // namespace
