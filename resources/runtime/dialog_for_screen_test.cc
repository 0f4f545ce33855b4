// Dialog variants by screen size, their placement, and the plain file calls.
#include "resources/runtime/dialog_for_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_options.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/alert_dialogs.h"
#include "resources/runtime/file_positions.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

class TempDirTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_dialogs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    tbx::ResetFileControls();
    tbx::CloseAllFiles();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void OpenResourceFile(const std::string& name) {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/" + name, &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
  }
  // A 'DLOG' whose bounds are height by width at (0, 0).
  static void AddTemplate(int16_t id, int16_t height, int16_t width) {
    const uint8_t data[10] = {
        0, 0, 0, 0, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width),
        0, 0};
    TbxHandle h = TbxHandleNew(sizeof data);
    std::memcpy(TbxHandleDeref(h), data, sizeof data);
    TbxResourceAdd(h, kDialogTemplateType, id, nullptr);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }
  std::string dir_;
};

class DialogForScreenTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    tbx::ResetNativeWindows();
    tbx::ResetDialogs();
    tbx::ResetLayerOptions();
    DialogKeepHidden = false;
    OpenResourceFile("dialogs.rsrc");
  }
  static void Screen(int16_t width, int16_t height) {
    tbx::SetScreen(TbxRect{0, 0, height, width}, TbxRect{0, 0, int16_t(height - 30), width});
  }
};

TEST_F(DialogForScreenTest, VariantsByScreenSize) {
  struct Case {
    const char* name;
    int16_t width, height;
    std::initializer_list<int16_t> templates;
    int16_t id, want;
  };
  const Case kCases[] = {
      {"large screen, large variant", 800, 600, {301, 5301, 6301}, 301, 6301},
      {"large screen, medium variant", 800, 600, {301, 5301}, 301, 5301},
      {"large screen, only the base", 800, 600, {301}, 301, 301},
      {"medium screen skips the large", 640, 480, {301, 5301, 6301}, 301, 5301},
      {"wide but short screen", 1024, 599, {301, 5301, 6301}, 301, 5301},
      {"small screen", 639, 480, {301, 5301, 6301}, 301, 301},
      {"id 5000 has no medium variant", 700, 500, {5000, 10000}, 5000, 5000},
      {"id 5000 may have a large one", 800, 600, {5000, 11000}, 5000, 11000},
      {"past the id range", 800, 600, {30000}, 30000, 30000},
  };
  int file = 0;
  for (const Case& c : kCases) {
    tbx::CloseAllResourceFiles();
    OpenResourceFile("case" + std::to_string(++file) + ".rsrc");
    for (int16_t id : c.templates) AddTemplate(id, 100, 200);
    Screen(c.width, c.height);
    EXPECT_EQ(DialogVariantForScreen(c.id), c.want) << c.name;
  }
}

TEST_F(DialogForScreenTest, CentredShownAndSelectedWithTheErrorKept) {
  AddTemplate(301, 120, 300);
  Screen(800, 600);
  LastOSError = -1234;
  const TbxNativeWindow dialog = DialogNewForScreen(301, nullptr, 0);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(LastOSError, -1234);
  EXPECT_EQ(TbxDialogTemplateId(dialog), 301);
  EXPECT_EQ(TbxLayerOptionGet(kLayerOptionWindowStyle), 2);
  const TbxRect frame = TbxWindowContentRect(dialog);
  EXPECT_EQ(frame.left, 250);      // (800 - 300) / 2
  EXPECT_EQ(frame.top, 20 + 153);  // (600 - 20 - 120) / 3
  EXPECT_EQ(frame.bottom - frame.top, 120);
  EXPECT_TRUE(TbxNativeWindowIsVisible(dialog));
  EXPECT_EQ(tbx::SelectedWindow(), dialog);
}

TEST_F(DialogForScreenTest, AHiddenRequestHoldsForOneDialog) {
  AddTemplate(999, 100, 100);
  DialogKeepHidden = true;
  const TbxNativeWindow first = DialogNewForScreen(999, nullptr, 0);
  EXPECT_FALSE(TbxNativeWindowIsVisible(first));
  EXPECT_EQ(tbx::SelectedWindow(), first);
  EXPECT_FALSE(DialogKeepHidden);
  const TbxNativeWindow second = DialogNewForScreen(999, nullptr, 0);
  EXPECT_TRUE(TbxNativeWindowIsVisible(second));
}

TEST_F(DialogForScreenTest, MissingOrDamagedTemplatesMakeNoDialog) {
  TbxHandle h = TbxHandleNew(4);  // shorter than its bounds
  TbxResourceAdd(h, kDialogTemplateType, 302, nullptr);
  LastOSError = 7;
  EXPECT_EQ(DialogNewForScreen(302, nullptr, 0), 0u);
  EXPECT_EQ(DialogNewForScreen(303, nullptr, 0), 0u);
  EXPECT_EQ(LastOSError, 7);
  EXPECT_TRUE(TbxNativeWindowChildren(0).empty());
}

int gSplashCloses = 0;
void CloseSplash() { ++gSplashCloses; }
int gStopAfter = -1;  // modal steps after which a stop is asked; -1 never
bool StopRequested() { return gStopAfter >= 0 && tbx::ModalDialogSteps() >= gStopAfter; }
int gItemRoutine = 0;

class AlertDialogsTest : public DialogForScreenTest {
 protected:
  void SetUp() override {
    DialogForScreenTest::SetUp();
    tbx::ResetPorts();
    gSplashCloses = 0;
    gStopAfter = -1;
    SetAlertDialogHooks(AlertDialogHooks{CloseSplash, StopRequested, &gItemRoutine});
  }
  void TearDown() override {
    SetAlertDialogHooks(AlertDialogHooks{});
    DialogForScreenTest::TearDown();
  }
};

TEST_F(AlertDialogsTest, NoteRunsUntilItem1AndPutsThePortBack) {
  AddTemplate(kNoteDialogId, 100, 300);
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 10, 10}, 0);
  TbxPortSet(port);
  TbxCursorSet(&gItemRoutine);
  tbx::QueueDialogItems({4, 2, 1, 2});
  const unsigned char message[] = "\011disk full";
  ASSERT_TRUE(ShowNoteDialog(message));
  EXPECT_EQ(gSplashCloses, 1);
  EXPECT_EQ(tbx::DialogParamTexts(), (std::vector<std::string>{"disk full", "", "", ""}));
  ASSERT_EQ(tbx::DialogItems().size(), 1u);
  EXPECT_EQ(tbx::DialogItems()[0].item, kNoteUserItem);
  EXPECT_EQ(tbx::DialogItems()[0].routine, &gItemRoutine);
  EXPECT_EQ(tbx::CurrentCursor(), nullptr);  // the arrow
  EXPECT_EQ(tbx::ModalDialogSteps(), 3);
  EXPECT_EQ(TbxPortGet(), port);
  EXPECT_TRUE(TbxNativeWindowChildren(0).empty());  // disposed
}

TEST_F(AlertDialogsTest, StackFullEndsOnItem1OrAStopRequest) {
  AddTemplate(kStackFullDialogId, 80, 200);
  tbx::QueueDialogItems({3, 1});
  ASSERT_TRUE(ShowStackFullDialog());
  EXPECT_EQ(tbx::ModalDialogSteps(), 2);
  tbx::QueueDialogItems({3, 3, 3, 3});
  gStopAfter = 4;
  ASSERT_TRUE(ShowStackFullDialog());
  EXPECT_EQ(tbx::ModalDialogSteps(), 4);
  EXPECT_TRUE(TbxNativeWindowChildren(0).empty());
}

TEST_F(AlertDialogsTest, WithoutTheirDialogsNothingRuns) {
  EXPECT_FALSE(ShowNoteDialog(nullptr));
  EXPECT_FALSE(ShowStackFullDialog());
  EXPECT_EQ(tbx::ModalDialogSteps(), 0);
}

class FilePositionsTest : public TempDirTest {};

TEST_F(FilePositionsTest, MarksAndPlainReadsLeaveTheirCodes) {
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(dir_ + "/f", &fileSpec);
  ASSERT_EQ(TbxFileCreateSpec(fileSpec, 0, 0, -1), kNoErr);
  int16_t ref = 0;
  ASSERT_EQ(TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref), kNoErr);
  int32_t count = 6;
  ASSERT_EQ(TbxFileWrite(ref, &count, "abcdef"), kNoErr);
  EXPECT_EQ(FileSetPos(ref, kTbxFromEnd, -2), kNoErr);
  int32_t mark = -1;
  EXPECT_EQ(FileGetPos(ref, &mark), kNoErr);
  EXPECT_EQ(mark, 4);
  char buf[4] = {};
  count = 4;
  EXPECT_EQ(FileRead(buf, &count, ref), kEofErr);
  EXPECT_EQ(LastOSError, kEofErr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(FileSetPos(ref, kTbxFromStart, -1), kPosErr);
  EXPECT_EQ(LastOSError, kPosErr);
  // A read that fails with an input/output error is not retried here.
  EXPECT_EQ(FileSetPos(ref, kTbxFromStart, 0), kNoErr);
  tbx::FailFileRead(1, kIOErr);
  count = 2;
  EXPECT_EQ(FileRead(buf, &count, ref), kIOErr);
  EXPECT_EQ(LastOSError, kIOErr);
  EXPECT_EQ(FileGetPos(-5, &mark), kRfNumErr);
  EXPECT_EQ(mark, 0);
}

}  // namespace
