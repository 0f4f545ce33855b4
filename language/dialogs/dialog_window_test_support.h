// What the tests of dialogs on windows share: the program's resource file
// (QZ_APP_RESOURCE_FILE, which each such test target defines), the main
// frame, the window layer and the program's default menu bar, in a language
// process; a test's body run in a process of its own; presses posted at a
// point of a window's content.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "language/variables/language_process_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "resources/pseudo/resource_access.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"

namespace dialog_test {

class DialogWindowTest : public language_test::LanguageProcessTest {
 protected:
  void SetUp() override {
    LanguageProcessTest::SetUp();
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    SetAppResourceFileSpec(app);
    ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
    TbxMainFrameOpen(TbxRect{0, 0, 700, 1000}, "QzTools");
    InstallWindowLayer();
    ASSERT_TRUE(BuildDefaultMenuBar());
  }
  void TearDown() override {
    RemoveWindowLayer();
    tbx::ResetMenus();
    tbx::ResetToolboxWindows();
    ResCloseAppFile();
    SetAppResourceFileSpec(TbxFileSpec{});
    LanguageProcessTest::TearDown();
  }

  // Runs body in a new process, the default menu bar being that process's
  // (a process is in use from the end of its first stretch), until body
  // returns; fails when it has not after rounds scheduler rounds.
  void RunInProcess(std::function<void()> body, int rounds = 400) {
    bool done = false;
    Spawn([&done, body] {
      ProcessYield();
      ProcessInstallMenuBar(GetCurrentProcessNum(), MenuBarInSlot(1));
      body();
      done = true;
      for (;;) ProcessYield();
    });
    for (int i = 0; i < rounds && !done; ++i) Rounds(1);
    ASSERT_TRUE(done);
  }

  // A press at (h, v) of the window's content (window coordinates).
  static ProcessEventRecord ClickIn(TbxNativeWindow window, int16_t h, int16_t v) {
    ProcessEventRecord e;
    e.kind = kEventMouseDown;
    const TbxRect content = TbxWindowContentRect(window);
    e.where = TbxPoint{int16_t(content.top + v), int16_t(content.left + h)};
    return e;
  }
  // The same, posted to the running process.
  static void PostClickIn(TbxNativeWindow window, int16_t h, int16_t v) {
    ProcessPostEventRecord(ClickIn(window, h, v), GetCurrentProcessNum());
  }
};

}  // namespace dialog_test
