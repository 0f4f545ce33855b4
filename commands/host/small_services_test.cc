// The table check (146) and the value size of a code (153).
#include "commands/host/small_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/host/plugin_callback.h"
#include "engine/datafile/table_list.h"
#include "engine/select/select_test_support.h"
#include "resources/runtime/record_helpers.h"
#include "shell/app/special_folders.h"

namespace {

class SmallServicesTest : public select_test::SelectTest {
 protected:
  void TearDown() override {
    QuietSectionDepth = 0;
    SelectTest::TearDown();
  }
  static int16_t Check(int16_t table) {
    PluginParamBlock block{};
    block.number = table;
    PluginCallback(146, &block);
    return block.result;
  }
};

TEST_F(SmallServicesTest, TheTableCheck) {
  const int16_t tables = EngineTableCount();
  ASSERT_GE(tables, 1);
  struct Case {
    int16_t table;
    int16_t result;
  };
  for (const Case c : {Case{1, 0}, Case{tables, 0}, Case{-1, 0}, Case{0, 4001},
                       Case{int16_t(tables + 1), 4001}, Case{-2, 4001}})
    EXPECT_EQ(Check(c.table), c.result) << c.table;
  // A quiet section open in process 1: nothing at all.
  QuietSectionDepth = 1;
  EXPECT_EQ(Check(0), 0);
}

TEST(ValueSizeTest, KnownCodesAndOthers) {
  struct Case {
    int32_t code;
    int16_t size;
    int16_t result;
  };
  for (const Case c : {Case{0x70617373, 0, 0}, Case{0x7265616C, 8, 0}, Case{0x7265656C, 8, 0},
                       Case{0x54455854, 99, int16_t(55595)}}) {
    PluginParamBlock block{};
    block.longOut = c.code;
    block.shortOut = 99;
    PluginCallback(153, &block);
    EXPECT_EQ(block.shortOut, c.size) << c.code;
    EXPECT_EQ(block.result, c.result) << c.code;
  }
}

TEST(FolderPathTest, ByKindOrThePreferencesFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = saved != nullptr ? saved : "";
  const std::string dir = std::filesystem::temp_directory_path().string();
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  PluginParamBlock block{};
  block.paramC = 0x47517A46;  // 'GQzF'
  block.paramA = 5;
  PluginCallback(427, &block);
  const std::string byKind(reinterpret_cast<char*>(block.text + 1), block.text[0]);
  EXPECT_EQ(byKind, SpecialFolderPath(5, false));
  EXPECT_FALSE(byKind.empty());
  block.paramC = 0;
  block.paramA = 3;  // not read without the code
  PluginCallback(427, &block);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.text + 1), block.text[0]), byKind);
  // A kind that names no folder: an empty text.
  block.paramC = 0x47517A46;
  block.paramA = 99;
  PluginCallback(427, &block);
  EXPECT_EQ(block.text[0], 0);
  if (saved != nullptr) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
