// The About box: the splash picture, chosen by picture 4426 and shown from
// picture 4423 until a click, only with a structure open; never twice at
// once, never while a dialog form runs; gone when its process is to end or
// the program quits.
#include "shell/app/about_box.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kernel/system/win32_utils_windows.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "shell/app/process_end.h"
#include "processes/process_hooks.h"
#include "processes/scheduler.h"
#include "processes/process_test_support.h"
#include "processes/task_user.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

constexpr TbxResType kPict = TbxFourCC("PICT");

class AboutBoxTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    SetIniFolder((std::filesystem::temp_directory_path() / "qz_no_such_settings_folder").string());
    ProcessManagerInit();
    tbx::ResetToolboxWindows();
    TbxMainFrameOpen(TbxRect{0, 0, 600, 800}, "QzTools");
    InstallWindowLayer();
    const TbxFileSpec pictures = FileSpecOf("pictures.rsrc");
    TbxResourceFileCreateSpec(pictures, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(pictures, kTbxReadWritePerm), 0);
  }
  void TearDown() override {
    RemoveWindowLayer();
    ProcessManagerShutdown();
    SetProcessShellHooks(ProcessShellHooks());
    SetProcessWindowHooks(ProcessWindowHooks());
    process_test::PendingBody() = nullptr;
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    tbx::CloseAllResourceFiles();
    SetIniFolder("");
    PseudoTest::TearDown();
  }
  // A picture of a 100 x 60 frame, added as a resource of that id.
  static TbxHandle AddPicture(int16_t id) {
    TbxPort port = 0;
    EXPECT_EQ(TbxOffscreenNew(TbxRect{0, 0, 60, 100}, 32, &port), kNoErr);
    const TbxPort saved = TbxPortGet();
    TbxPortSet(port);
    const TbxHandle picture = TbxPictureOpen(TbxRect{0, 0, 60, 100});
    TbxPictureClose();
    TbxPortSet(saved);
    TbxPortDispose(port);
    TbxResourceAdd(picture, kPict, id, nullptr);
    return picture;
  }
  void OpenStructure() {
    const int16_t ref = Create("S.QzB");
    ASSERT_GT(ref, 0);
    PseudoSetStructureFile(PseudoFindFileByRef(ref));
  }
  // A click in the middle of the front window (the splash window while it
  // shows).
  static void PostClick() {
    const TbxRect r = TbxWindowContentRect(TbxWindowFront());
    TbxInputRecord click;
    click.message = kTbxMsgLButtonDown;
    click.x = (r.left + r.right) / 2;
    click.y = (r.top + r.bottom) / 2;
    TbxInputPost(click);
  }
  static bool Purgeable(TbxHandle h) { return (TbxHandleGetState(h) & kTbxHandlePurgeable) != 0; }
};

TEST_F(AboutBoxTest, TheSplashPictureShowsUntilAClickWithAStructureOpen) {
  AddPicture(kSplashChoicePicture);
  const TbxHandle shown = AddPicture(kSplashPicture);
  ASSERT_FALSE(Purgeable(shown));
  // No structure: nothing shows.
  EXPECT_TRUE(ShowAboutDialogOnce());
  EXPECT_FALSE(Purgeable(shown));
  OpenStructure();
  PostClick();
  EXPECT_TRUE(ShowAboutDialogOnce());
  EXPECT_TRUE(Purgeable(shown)) << "shown, then left purgeable";
}

TEST_F(AboutBoxTest, WithoutTheChoicePictureOrInADialogFormNothingShows) {
  const TbxHandle shown = AddPicture(kSplashPicture);
  OpenStructure();
  EXPECT_TRUE(ShowAboutDialogOnce());
  EXPECT_FALSE(Purgeable(shown));
  AddPicture(kSplashChoicePicture);
  taskuser task;
  task.ending = 0;
  task.runtime.dialogFormMode = 1;
  taskuser* saved = CurrentTaskUser;
  CurrentTaskUser = &task;
  EXPECT_FALSE(ShowAboutDialogOnce());
  task.runtime.dialogFormMode = 0;
  task.ending = 1;  // an ending process shows nothing either
  EXPECT_TRUE(ShowAboutDialogOnce());
  CurrentTaskUser = saved;
  EXPECT_FALSE(Purgeable(shown));
}

// Without the choice picture the About form's dialog runs, once per request,
// and the port it leaves current is put back.
TEST_F(AboutBoxTest, WithoutTheChoicePictureTheAboutDialogRuns) {
  static int runs;
  static bool again;
  runs = 0;
  SetAboutDialogRunner([] {
    ++runs;
    again = ShowAboutDialogOnce();  // a request from inside the box
    TbxPortSet(0);
  });
  OpenStructure();
  const TbxPort before = TbxPortGet();
  EXPECT_TRUE(ShowAboutDialogOnce());
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(again) << "a second request while the box shows";
  EXPECT_EQ(TbxPortGet(), before);
  AddPicture(kSplashChoicePicture);
  PostClick();
  EXPECT_TRUE(ShowAboutDialogOnce());
  EXPECT_EQ(runs, 1) << "the splash picture is chosen when it exists";
  SetAboutDialogRunner(nullptr);
}

TEST_F(AboutBoxTest, ASecondRequestWhileTheBoxShowsDoesNothing) {
  AddPicture(kSplashChoicePicture);
  const TbxHandle shown = AddPicture(kSplashPicture);
  OpenStructure();
  bool first = false, done = false;
  process_test::PendingBody() = [&] {
    first = ShowAboutDialogOnce();
    done = true;
  };
  ASSERT_GT(NewProcess(&process_test::RunBody, -1, 0x40000, nullptr, false, kTaskKindNew), 0);
  for (int i = 0; i < 5 && !done; ++i) ProcessScheduleRound(true);
  ASSERT_FALSE(done) << "the box waits for its click";
  EXPECT_FALSE(ShowAboutDialogOnce());
  // Centred across the screen, a third of the way down.
  TbxRect screen{};
  GetScreenBounds(&screen, false);
  const TbxRect box = TbxWindowContentRect(TbxWindowFront());
  EXPECT_EQ(box.right - box.left, 100);
  EXPECT_EQ(box.left, (screen.right - 100) / 2);
  EXPECT_EQ(box.top, (screen.bottom - 60 - 25) / 3 + 25);
  PostClick();
  for (int i = 0; i < 20 && !done; ++i) {
    PumpPlatformEvent(0);
    ProcessScheduleRound(true);
  }
  EXPECT_TRUE(done);
  EXPECT_TRUE(first);
  EXPECT_TRUE(Purgeable(shown));
}

TEST_F(AboutBoxTest, TheSplashGoesWhenItsProcessIsToEndOrTheProgramQuits) {
  AddPicture(kSplashChoicePicture);
  AddPicture(kSplashPicture);
  OpenStructure();
  const TbxWindow before = TbxWindowFront();
  struct Case {
    const char* what;
    void (*ask)(taskuser* task);
    void (*reset)();
  } cases[] = {
      {"ending", [](taskuser* t) { t->ending = 1; }, [] {}},
      {"abort", [](taskuser* t) { t->abortRequested = 1; }, [] {}},
      {"quit requested", [](taskuser*) { QuitRequested = 1; }, [] { QuitRequested = 0; }},
      {"quitting", [](taskuser*) { AppQuitting = 1; }, [] { AppQuitting = 0; }},
  };
  for (const Case& c : cases) {
    bool done = false;
    process_test::PendingBody() = [&] {
      ShowAboutDialogOnce();
      done = true;
    };
    const int16_t task =
        NewProcess(&process_test::RunBody, -1, 0x40000, nullptr, false, kTaskKindNew);
    ASSERT_GT(task, 0);
    for (int i = 0; i < 5 && !done; ++i) ProcessScheduleRound(true);
    ASSERT_FALSE(done) << c.what;
    ASSERT_NE(TbxWindowFront(), before) << c.what;
    ASSERT_NE(TaskUserAt(task), nullptr);
    c.ask(TaskUserAt(task));
    for (int i = 0; i < 20 && !done; ++i) ProcessScheduleRound(true);
    c.reset();
    EXPECT_TRUE(done) << c.what;
    EXPECT_EQ(TbxWindowFront(), before) << c.what << ": the splash window is gone";
    for (int i = 0; i < 5; ++i) ProcessScheduleRound(true);
  }
}

// Ended by force while the splash shows, the process unwinds without
// checking again: the window goes and a later request shows the box.
TEST_F(AboutBoxTest, AfterItsProcessIsEndedByForceTheBoxShowsAgain) {
  AddPicture(kSplashChoicePicture);
  const TbxHandle shown = AddPicture(kSplashPicture);
  OpenStructure();
  const TbxWindow before = TbxWindowFront();
  bool done = false;
  process_test::PendingBody() = [&] {
    ShowAboutDialogOnce();
    done = true;
  };
  const int16_t task =
      NewProcess(&process_test::RunBody, -1, 0x40000, nullptr, false, kTaskKindNew);
  ASSERT_GT(task, 0);
  for (int i = 0; i < 5 && !done; ++i) ProcessScheduleRound(true);
  ASSERT_FALSE(done);
  ASSERT_NE(TbxWindowFront(), before);
  ASSERT_NE(TaskUserAt(task), nullptr);
  const int16_t process = TaskUserAt(task)->processNumber;
  ASSERT_NE(EndProcess(task), nullptr);
  ProcessDeleteOther(process);
  EXPECT_FALSE(done) << "unwound, not returned";
  EXPECT_EQ(TbxWindowFront(), before) << "the splash window is gone";
  EXPECT_TRUE(Purgeable(shown));
  ProcessWindowHooks hooks = GetProcessWindowHooks();
  hooks.next_platform_event = nullptr;
  SetProcessWindowHooks(hooks);
  TbxHandleSetState(shown, uint8_t(TbxHandleGetState(shown) & ~kTbxHandlePurgeable));
  EXPECT_TRUE(ShowAboutDialogOnce()) << "not refused for good";
  EXPECT_TRUE(Purgeable(shown)) << "shown again";
}

TEST_F(AboutBoxTest, OutsideAProcessWithoutPlatformEventsTheSplashDoesNotWait) {
  AddPicture(kSplashChoicePicture);
  const TbxHandle shown = AddPicture(kSplashPicture);
  OpenStructure();
  const TbxWindow before = TbxWindowFront();
  ProcessWindowHooks hooks = GetProcessWindowHooks();
  hooks.next_platform_event = nullptr;
  SetProcessWindowHooks(hooks);
  EXPECT_TRUE(ShowAboutDialogOnce());
  EXPECT_TRUE(Purgeable(shown));
  EXPECT_EQ(TbxWindowFront(), before);
}

}  // namespace
