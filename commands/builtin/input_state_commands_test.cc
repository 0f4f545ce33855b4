// The input state commands: the cursor set by its resource (a missing one
// changes nothing), the structure's appearance code less 1, the secondary-
// click flags as a mouse-down leaves them and the process's record-load
// flags.
#include "commands/builtin/input_state_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "commands/builtin/command_test_support.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_files.h"
#include "processes/secondary_click.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

namespace fs = std::filesystem;

ValueCell Long(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}

class InputStateCommands : public command_test::CommandTest {
 protected:
  void SetUp() override {
    // The built-in cursors are made at their first use and kept.
    TbxCursorGet(kTbxWatchCursor);
    CommandTest::SetUp();
  }
  void TearDown() override {
    ClearSecondaryClickFlags();
    CurrentLanguageTask()->recordLoadFlags[0] = CurrentLanguageTask()->recordLoadFlags[1] = 0;
    TbxCursorSetRecord(TbxHandle{});
    CommandTest::TearDown();
  }
  std::string Run(int16_t n, std::vector<void*> slots = {}) {
    return RunCommand(n, slots, Long(0));
  }
};

TEST_F(InputStateCommands, CursorsByNumber) {
  Run(469, {Value(Long(kTbxWatchCursor))});
  EXPECT_NE(TbxCursorCurrent(), nullptr);
  Run(469, {Value(Long(31999))});  // no such cursor: it stays
  EXPECT_NE(TbxCursorCurrent(), nullptr);
  Run(469, {});
  EXPECT_EQ(TbxCursorCurrent(), nullptr) << "the arrow";
}

// The code of the structure's 'Look' 128 less 1 (0 stays 0).
TEST_F(InputStateCommands, AppearanceCodeOfTheStructure) {
  std::string dir = (fs::temp_directory_path() / "qz_inputstate_XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(dir + "/Base.QzB", &fileSpec);
  PseudoResManagerInit();
  const int16_t ref = PseudoCreateResFile(fileSpec, TbxFourCC("QzTl"), TbxFourCC("BAS5"));
  ASSERT_GT(ref, 0);
  PseudoUseResFile(ref);
  for (const uint8_t stored : {uint8_t(3), uint8_t(0), uint8_t(1)}) {
    PseudoRemoveResourceByID(TbxFourCC("Look"), 128, true);
    const TbxHandle look = TbxHandleNew(1);
    *static_cast<uint8_t*>(TbxHandleDeref(look)) = stored;
    ASSERT_EQ(PseudoAddResource(look, TbxFourCC("Look"), 128), kNoErr);
    Run(470);
    EXPECT_EQ(CellLong(result_), stored >= 1 ? stored - 1 : 0) << int(stored);
  }
  PseudoCloseResFile(ref, false);
  PseudoResManagerExit();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

TEST_F(InputStateCommands, SecondaryClicksAndRecordLoadFlags) {
  struct Case {
    int32_t buttons;
    bool secondary;
  };
  for (const Case& c : {Case{2, true}, Case{1, false}, Case{3, true}, Case{0, false}}) {
    NoteMouseDownButtons(c.buttons);
    for (int16_t n : {int16_t(712), int16_t(713)}) {
      Run(n);
      EXPECT_EQ(CellBoolean(result_) != 0, c.secondary) << n << " " << c.buttons;
    }
  }
  CurrentLanguageTask()->recordLoadFlags[1] = 1;
  SetVar("first", MakeBooleanCell(true));
  SetVar("second", MakeBooleanCell(false));
  Run(899, {VarParam("first"), VarParam("second")});
  EXPECT_EQ(CellBoolean(Var("first")), 0);
  EXPECT_EQ(CellBoolean(Var("second")), 1);
}

}  // namespace
