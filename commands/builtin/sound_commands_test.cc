// Command 290 plays the sound it names, waiting only when it has one
// parameter; command 355 finds no picture codec and leaves the picture.
#include "commands/builtin/sound_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/builtin/command_test_support.h"
#include "language/interpreter/error_reports.h"
#include "kernel/system/win32_utils_sound.h"
#include "language/runtime/language_errors.h"
#include "platform/tbx_sound.h"

namespace {

using command_test::CommandTest;

class SoundCommands : public CommandTest {
 protected:
  void SetUp() override {
    lang::SignalError(97, -1);  // the first error dialog keeps a handle of its own
    RuntimeErrorCode = 0;
    CommandTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("qz_sound_cmd_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "chime.wav") << "RIFF";
    tbx::ResetSound();
    RuntimeErrorCode = 0;
  }
  void TearDown() override {
    CloseSoundDevice();
    tbx::ResetSound();
    RuntimeErrorCode = 0;
    std::filesystem::remove_all(dir_);
    CommandTest::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(SoundCommands, PlayWaitsOnlyWithOneParameter) {
  const std::string path = (dir_ / "chime.wav").string();
  RunCommand(290, {TextValue(path)});
  RunCommand(290, {TextValue(path), TextValue("async")});
  ASSERT_EQ(tbx::SoundPlays().size(), 2u);
  EXPECT_EQ(tbx::SoundPlays()[0].path, path);
  EXPECT_TRUE(tbx::SoundPlays()[0].wait);
  EXPECT_FALSE(tbx::SoundPlays()[1].wait);
  RunCommand(290, {TextValue("No such sound")});
  EXPECT_EQ(tbx::SoundPlays().size(), 2u) << "an unknown name plays nothing";
}

TEST_F(SoundCommands, CompressionSignalsTheMissingCodec) {
  RunCommand(355, {TextValue("picture"), TextValue("JPEG"), TextValue("80")});
  EXPECT_EQ(RuntimeErrorCode, -9955);
}

}  // namespace
