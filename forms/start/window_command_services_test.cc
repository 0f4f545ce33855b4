// The window commands on a data-entry context's window: 827 gives the
// current context's window, 890 grows it and the form takes the new size,
// 444 sizes it through the dialog's id and the form follows.
#include "forms/start/window_command_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/builtin/dispatcher.h"
#include "forms/entry/saisierec.h"
#include "forms/start/forms_start.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "language/runtime/command_call.h"
#include "language/values/value_cell.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

class WindowCommandServices : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    InstallFormsServices();
    TbxFileSpec fixture;
    ASSERT_EQ(TbxPathToFileSpec(QZ_HOST_DIALOG_FILE, &fixture), kNoErr);
    fixtureRef_ = TbxResourceFileOpenSpec(fixture, kTbxReadPerm);
    ASSERT_GT(fixtureRef_, 0);
  }
  void TearDown() override {
    if (fixtureRef_ > 0) TbxResourceFileClose(fixtureRef_);
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }

  // Command n on numbers; the result as a long integer.
  static int32_t Run(int16_t n, std::vector<int32_t> numbers) {
    std::vector<ValueCell> cells(numbers.size());
    std::vector<void*> slots;
    for (size_t i = 0; i < numbers.size(); ++i) {
      cells[i].type = kValLong;
      SetCellLong(cells[i], numbers[i]);
      slots.push_back(&cells[i]);
    }
    ValueCell result;
    result.type = kValLong;
    CurrentCommandNumber = n;
    CommandResultCell = &result;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    return CellLong(result);
  }
  static TbxPoint ContentSize(TbxNativeWindow window) {
    const TbxRect r = TbxWindowContentRect(window);
    return TbxPoint{int16_t(r.bottom - r.top), int16_t(r.right - r.left)};
  }

  int16_t fixtureRef_ = 0;
};

TEST_F(WindowCommandServices, TheCurrentEntrysWindowGrowsAndTheFormFollows) {
  RunInProcess([&] {
    DialogContext* dialog =
        OpenDialogByName("HostEvents", TbxRect{100, 100, 300, 400}, 0, 0, false, nullptr, false);
    ASSERT_NE(dialog, nullptr);
    const TbxNativeWindow window = DialogWindow(dialog);
    ASSERT_NE(window, 0u);
    {
      DialogContextScope inside(dialog);
      EXPECT_EQ(uint32_t(Run(827, {})), window);
      const TbxPoint before = ContentSize(window);
      Run(890, {30, 20});
      const TbxPoint after = ContentSize(window);
      EXPECT_EQ(after.h, before.h + 30);
      EXPECT_EQ(after.v, before.v + 20);
      saisierec* entry = saisierec::ForWindow(window);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->fitted_width, after.h) << "the form took the new size";
    }
    // 444 on the dialog's window, named by the dialog's id: the form
    // follows the new size as well.
    Run(444, {10, 30, 310, 230, int32_t(DialogIdOf(dialog))});
    const TbxPoint sized = ContentSize(window);
    EXPECT_EQ(sized.h, 300);
    EXPECT_EQ(sized.v, 200);
    EXPECT_EQ(saisierec::ForWindow(window)->fitted_width, 300);
    CloseDialogContext(dialog, false);
  });
}

}  // namespace
