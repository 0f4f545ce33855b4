#include "resources/runtime/settings_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/tbx_files.h"

namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "qz_settings_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    SettingsStoreSetFolder(root_ + "/config/QzTools");  // not there yet
  }
  void TearDown() override {
    tbx::ResetFileControls();
    SettingsStoreSetFolder("");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string root_;
};

TEST_F(SettingsStoreTest, ValuesSurviveAndTheFolderIsMade) {
  std::string value;
  EXPECT_EQ(SettingsGet("AccountKey", &value), kFnfErr);  // no file: an empty store
  ASSERT_EQ(SettingsSet("AccountKey", "abc"), 0);
  ASSERT_EQ(SettingsSet("Mouse/Exceptions/1/Filename", "x"), 0);
  ASSERT_EQ(SettingsSet("AccountKey", "def"), 0);
  ASSERT_EQ(SettingsGet("AccountKey", &value), 0);
  EXPECT_EQ(value, "def");
  EXPECT_EQ(SettingsSubkeys("Mouse/Exceptions"), std::vector<std::string>{"1"});
  ASSERT_EQ(SettingsDelete("AccountKey"), 0);
  EXPECT_EQ(SettingsGet("AccountKey", &value), kFnfErr);
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/config/QzTools"), {}), 1);
}

// A change whose write, sync or rename fails keeps the store as it was, and
// leaves nothing beside it.
TEST_F(SettingsStoreTest, FailedChangeKeepsTheOldStore) {
  ASSERT_EQ(SettingsSet("Key", "old"), 0);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    if (step == 0) tbx::FailFileWrite(1, kDskFulErr);
    if (step == 1) tbx::FailFileSync(1, kIOErr);
    if (step == 2) tbx::FailFileRename(1, kIOErr);
    EXPECT_EQ(SettingsSet("Key", "new"), kIOErr);
    tbx::ResetFileControls();
    std::string value;
    ASSERT_EQ(SettingsGet("Key", &value), 0);
    EXPECT_EQ(value, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/config/QzTools"), {}), 1);
  }
  tbx::FailFileRead(1, kIOErr);
  std::string value;
  EXPECT_EQ(SettingsGet("Key", &value), kIOErr);
}

}  // namespace
