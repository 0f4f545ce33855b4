#include "language/interpreter/process_windows.h"

#include <gtest/gtest.h>

#include <functional>

#include "language/dialogs/dialog_open.h"
#include "language/dialogs/runtime_mode.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_switch.h"
#include "processes/process_table.h"
#include "processes/process_test_support.h"
#include "shell/windows/window_table.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

const unsigned char kTitle[] = "\x01W";

// A new window in front of every other.
TbxNativeWindow NewFrontWindow(int16_t top) {
  const TbxRect bounds{top, 40, static_cast<int16_t>(top + 100), 240};
  return TbxWindowNew(bounds, kTitle, true, 0, kTbxWindowInFront, true, 0);
}

class ProcessWindowsTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    WindowTableReset();
    other_ = ProcessOf(Spawn(YieldForever));
    Rounds(1);
  }
  void TearDown() override {
    SetCurrentFormWindow(0);
    SetRuntimeModeFlags(false, false, false);
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  // Starts a process of its own, lets place put the windows (given the
  // process's number), then runs body inside that process.
  void RunInProcess(const std::function<void(int16_t)>& place, const std::function<void()>& body) {
    bool go = false;
    const int16_t self = ProcessOf(Spawn([&go, body] {
      while (!go) ProcessYield();
      body();
      YieldForever();
    }));
    Rounds(1);
    place(self);
    go = true;
    Rounds(2);
  }
  int16_t other_ = 0;
};

// Front to back: another process's window, then two of the running one.
TEST_F(ProcessWindowsTest, TheFirstWindowIsTheFrontmostOfTheProcessOwnWindows) {
  bool firstBack = true, firstMiddle = false, firstOther = true, none = true;
  TbxNativeWindow back = 0, middle = 0, front = 0;
  auto place = [&](int16_t self) {
    back = NewFrontWindow(200);
    WindowRegister(1, back, self, false);
    middle = NewFrontWindow(120);
    WindowRegister(1, middle, self, false);
    front = NewFrontWindow(40);
    WindowRegister(1, front, other_, false);
  };
  RunInProcess(place, [&] {
    firstBack = IsFirstProcessWindow(back);
    firstMiddle = IsFirstProcessWindow(middle);
    firstOther = IsFirstProcessWindow(front);
    none = IsFirstProcessWindow(0);
  });
  EXPECT_FALSE(firstBack) << "a window of the process stands before it";
  EXPECT_TRUE(firstMiddle) << "the other process's window in front does not count";
  EXPECT_FALSE(firstOther) << "not a window of the process";
  EXPECT_FALSE(none);
}

TEST_F(ProcessWindowsTest, NoWindowBeforeTheCurrentOne) {
  struct Case {
    const char* what;
    bool ownInFront;  // a window of the process in front of its form window
    bool inDialog;
    bool expected;
  };
  const Case cases[] = {
      {"the form window comes first", false, false, false},
      {"another own window comes first", true, false, true},
      {"inside a dialog context", true, true, false},
  };
  for (const Case& c : cases) {
    tbx::ResetToolboxWindows();
    WindowTableReset();
    bool answer = !c.expected;
    TbxNativeWindow form = 0;
    auto place = [&](int16_t self) {
      form = NewFrontWindow(200);
      WindowRegister(1, form, self, false);
      WindowRegister(1, NewFrontWindow(120), other_, false);
      if (c.ownInFront) WindowRegister(1, NewFrontWindow(40), self, false);
    };
    RunInProcess(place, [&] {
      SetCurrentFormWindow(form);
      SetRuntimeModeFlags(false, c.inDialog, false);
      answer = NoProcessWindowBeforeCurrent();
      SetRuntimeModeFlags(false, false, false);
      SetCurrentFormWindow(0);
    });
    EXPECT_EQ(answer, c.expected) << c.what;
  }
}

TEST_F(ProcessWindowsTest, AnEmptyWindowListEndsTrue) {
  bool answer = false;
  RunInProcess([](int16_t) {}, [&] { answer = NoProcessWindowBeforeCurrent(); });
  EXPECT_TRUE(answer);
}

// Windows a process opens in its very first stretch, before it has ever
// yielded, are its own at once: the process is running, though the table
// marks it in use only when that stretch ends.
TEST_F(ProcessWindowsTest, WindowsOpenedInTheFirstStretchBelongToTheProcess) {
  int16_t self = 0, owner = -1;
  bool first = false, noneBefore = true;
  Spawn([&] {
    self = GetCurrentProcessNum();
    const TbxNativeWindow back = NewFrontWindow(200);
    WindowRegister(1, back, 0, false);
    const TbxNativeWindow front = NewFrontWindow(40);
    WindowRegister(1, front, 0, false);
    owner = ProcessOfWindow(front);
    first = IsFirstProcessWindow(front);
    SetCurrentFormWindow(back);
    noneBefore = NoProcessWindowBeforeCurrent();
    SetCurrentFormWindow(0);
    YieldForever();
  });
  EXPECT_NE(self, 0);
  EXPECT_EQ(owner, self);
  EXPECT_TRUE(first);
  EXPECT_TRUE(noneBefore) << "the process's front window stands before its form window";
}

// Once a process has ended, its windows' owner is nobody.
TEST_F(ProcessWindowsTest, AnEndedProcessOwnsNoWindow) {
  TbxNativeWindow w = 0;
  const int16_t n = ProcessOf(Spawn([&] {
    w = NewFrontWindow(40);
    WindowRegister(1, w, 0, false);
    YieldForever();
  }));
  Rounds(1);
  ASSERT_EQ(ProcessOfWindow(w), n);
  ProcessDeleteEntry(n);
  EXPECT_EQ(ProcessOfWindow(w), 0);
}

}  // namespace
