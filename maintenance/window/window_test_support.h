// The set-up the tests of the maintenance windows share: the program's own
// resource file, the DejaVu faces, the main frame with the window layer and
// its default menu bar, and the forms; a body run inside a process of the
// scheduler, as the program runs its windows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/start/forms_start.h"
#include "language/variables/language_process_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/scheduler.h"
#include "resources/pseudo/resource_access.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"

namespace window_test {

// The program's resource file (QZ_APP_RESOURCE_FILE, from the build) open
// as the application's, with the faces started.
inline void OpenAppResources() {
  std::string error;
  ASSERT_TRUE(TbxFontsStart(&error)) << error;
  TbxFileSpec app;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
  SetAppResourceFileSpec(app);
  ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
}

inline void CloseAppResources() {
  ResCloseAppFile();
  SetAppResourceFileSpec(TbxFileSpec{});
}

class WindowLayerTest : public language_test::LanguageProcessTest {
 protected:
  void SetUp() override {
    LanguageProcessTest::SetUp();
    OpenAppResources();
    TbxMainFrameOpen(TbxRect{0, 0, 768, 1024}, "QzTools");
    InstallWindowLayer();
    ASSERT_TRUE(BuildDefaultMenuBar());
    InstallFormsServices();
  }
  void TearDown() override {
    tbx::SetInputSource(nullptr);
    RemoveFormsServices();
    RemoveWindowLayer();
    tbx::ResetMenus();
    tbx::ResetToolboxWindows();
    CloseAppResources();
    LanguageProcessTest::TearDown();
  }
  // A person is there to answer the modal dialogs: the input never runs
  // out (the dialogs end cancelled once it has).
  static void KeepInputComing() {
    tbx::SetInputSource([](uint32_t now) { return now + 1; });
  }
  // Runs body in a process of its own and lets the scheduler run until it
  // has ended.
  void RunInProcess(std::function<void()> body) {
    bool done = false;
    Spawn([&done, body] {
      ProcessYield();
      body();
      done = true;
      for (;;) ProcessYield();
    });
    for (int i = 0; i < 400 && !done; ++i) Rounds(1);
    ASSERT_TRUE(done);
  }
};

}  // namespace window_test
