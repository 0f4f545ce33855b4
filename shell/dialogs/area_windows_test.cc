// Language windows over an area of the test's own: opening and refusing,
// the idle pass of each process, the edit menu's commands and the size
// limits the area gives.
#include "shell/dialogs/area_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <vector>

#include "forms/objects/plugin_area_call.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_test_support.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

const unsigned char kArea[] =
    "\x08"
    "TestArea";
const unsigned char kTitle[] =
    "\x04"
    "Area";

struct Call {
  uint16_t code;
  int16_t mode;
  int16_t process;
};
std::vector<Call> gCalls;
// What the area does with each event it gets (the record and the event).
std::function<void(TbxHandle, ProcessEventRecord&)> gArea;

int16_t SlotOf(TbxConstPString name) {
  return name[0] == kArea[0] && std::memcmp(name + 1, kArea + 1, kArea[0]) == 0 ? 1 : 0;
}
bool CallArea(TbxHandle record, int16_t mode) {
  gCalls.push_back({PluginAreaEvent().kind, mode, GetCurrentProcessNum()});
  if (gArea) gArea(record, PluginAreaEvent());
  return true;
}
// An area that takes its window: a reference at the opening.
void Accepting(TbxHandle record, ProcessEventRecord& e) {
  if (e.kind != kAreaWinOpen) return;
  const int32_t ref = 77;
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(record)) + kAreaRecordValue, &ref, 4);
}

class AreaWindows : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    WindowTableReset();
    InstallWindowLayer();
    SetLanguageAreaServices({&SlotOf, &CallArea});
    gCalls.clear();
    gArea = &Accepting;
  }
  void TearDown() override {
    while (LanguageWindowCount() > 0) {
      LanguageWindowEntry* e = LanguageWindowAt(1);
      TbxHandleDispose(e->area);
      e->area = TbxHandle();
      LanguageWindowClose(e->window, true);
    }
    SetLanguageAreaServices({});
    gArea = nullptr;
    RemoveWindowLayer();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  // A process that runs the jobs given to it, one at a time, and stays.
  struct Worker {
    std::function<void()> job;
    int16_t process = 0;
  };
  void Start(Worker* w) {
    const int16_t task = Spawn([w] {
      for (;;) {
        if (w->job) {
          w->job();
          w->job = nullptr;
        }
        ProcessYield();
      }
    });
    Rounds(1);
    w->process = ProcessOf(task);
  }
  void Run(Worker* w, const std::function<void()>& body) {
    w->job = body;
    for (int i = 0; i < 20 && w->job; ++i) Rounds(1);
    EXPECT_FALSE(w->job) << "the job did not end";
  }
  // Runs body in a process of its own; the process number.
  int16_t InProcess(const std::function<void()>& body) {
    workers_.emplace_back();
    Worker* w = &workers_.back();
    Start(w);
    Run(w, body);
    return w->process;
  }
  std::list<Worker> workers_;
  static TbxNativeWindow Open() {
    return OpenAreaWindow(kArea, TbxRect{100, 100, 300, 400}, kTitle, 0, false);
  }
  std::vector<uint16_t> Codes() const {
    std::vector<uint16_t> out;
    for (const Call& c : gCalls) out.push_back(c.code);
    return out;
  }
};

TEST_F(AreaWindows, AnAreaThatSetsItsReferenceKeepsItsWindowAndOneThatDoesNotRefusesIt) {
  TbxNativeWindow w = 0;
  InProcess([&] { w = Open(); });
  ASSERT_NE(w, 0u);
  EXPECT_EQ(LanguageWindowIndex(w), 1);
  EXPECT_TRUE(IsLanguageWindow(w));
  EXPECT_EQ(LanguageWindowIndexByForm(77), 1);
  EXPECT_EQ(Codes(), (std::vector<uint16_t>{kAreaWinOpen, kAreaWinOpened}));
  EXPECT_EQ(gCalls[0].mode, 0);

  gArea = nullptr;  // leaves the reference 0
  TbxNativeWindow refused = 1;
  InProcess([&] { refused = Open(); });
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(LanguageWindowCount(), 1) << "nothing remains of the refused window";
  const unsigned char other[] =
      "\x05"
      "Other";
  InProcess([&] { refused = OpenAreaWindow(other, TbxRect{0, 0, 50, 50}, nullptr, 0, false); });
  EXPECT_EQ(refused, 0u) << "a name that is no area";
}

TEST_F(AreaWindows, TheIdlePassServesOnlyTheRunningProcessWindows) {
  TbxNativeWindow first = 0, second = 0;
  bool firstStillThere = false;
  Worker* owner = nullptr;
  const int16_t a = InProcess([&] { first = Open(); });
  owner = &workers_.back();
  ASSERT_NE(first, 0u);
  LanguageWindowAt(LanguageWindowIndex(first))->closeState = 1;  // a close was asked for
  gCalls.clear();
  const int16_t b = InProcess([&] {
    second = Open();
    LanguageWindowsIdle();
    firstStillThere = IsLanguageWindow(first);
  });
  EXPECT_TRUE(firstStillThere) << "another process's window is not closed here";
  ASSERT_FALSE(gCalls.empty());
  EXPECT_EQ(gCalls.back().code, kAreaWinIdle);
  EXPECT_EQ(gCalls.back().process, b);
  for (const Call& c : gCalls) EXPECT_NE(c.process, a) << "the first window's area was not called";
  // Its own process closes it at its idle pass.
  bool closed = false;
  Run(owner, [&] {
    LanguageWindowsIdle();
    closed = !IsLanguageWindow(first);
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(IsLanguageWindow(second));
}

TEST_F(AreaWindows, EditMenuItemsBecomeAreaEvents) {
  struct Case {
    int32_t command;
    bool taken;
    uint16_t code;
  };
  const Case kCases[] = {
      {(262 << 16) | 3, false, 0},           {(262 << 16) | 4, true, kAreaWinCut},
      {(262 << 16) | 1, true, kAreaWinUndo}, {(1500 << 16) | 7, true, kAreaWinClear},
      {0x20000005, true, kAreaWinMenu},      {(8000 << 16) | 1, false, 0},
  };
  InProcess([&] {
    ASSERT_NE(Open(), 0u);
    for (const Case& c : kCases) {
      gCalls.clear();
      EXPECT_EQ(LanguageWindowMenuCommand(c.command), c.taken) << c.command;
      if (!c.taken) {
        EXPECT_TRUE(gCalls.empty()) << c.command << ": nothing is sent";
        continue;
      }
      ASSERT_EQ(gCalls.size(), 1u);
      EXPECT_EQ(gCalls[0].code, c.code) << c.command;
    }
  });
}

TEST_F(AreaWindows, TheSizeReplyGivesTheLimitsOrForbidsTheResize) {
  struct Case {
    const char* name;
    uint16_t replyKind;
    uint32_t reply;
    bool resizes;
    TbxRect limits;
  };
  const Case kCases[] = {
      {"-1 with the size kind", kAreaReplySizeGiven, 0xFFFFFFFFu, false, {}},
      {"-1 with another kind", kAreaWinSizeQuery, 0xFFFFFFFFu, true, {70, 100, 32000, 32000}},
      {"a size given", kAreaReplySizeGiven, (40u << 16) | 60u, true, {40, 60, 32000, 32000}},
  };
  InProcess([&] {
    ASSERT_NE(Open(), 0u);
    for (const Case& c : kCases) {
      gArea = [&c](TbxHandle, ProcessEventRecord& e) {
        if (e.kind != kAreaWinSizeQuery) return;
        e.kind = c.replyKind;
        e.message = c.reply;
      };
      TbxRect limits{};
      EXPECT_EQ(LanguageWindowSizeLimits(1, &limits), c.resizes) << c.name;
      if (!c.resizes) continue;
      EXPECT_EQ(limits.top, c.limits.top) << c.name;
      EXPECT_EQ(limits.left, c.limits.left) << c.name;
      EXPECT_EQ(limits.bottom, c.limits.bottom) << c.name;
    }
  });
}

TEST_F(AreaWindows, AnAreaMayRefuseToCloseUnlessForced) {
  TbxNativeWindow w = 0;
  InProcess([&] {
    w = Open();
    gArea = [](TbxHandle, ProcessEventRecord& e) {
      if (e.kind == kAreaWinCloseBox && e.message != kAreaForcedClose)
        e.message = kAreaReplyCloseRefused;
    };
    gCalls.clear();
    EXPECT_FALSE(LanguageWindowClose(w, false));
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{kAreaWinCloseBox, kAreaWinCloseRefused}));
    EXPECT_TRUE(IsLanguageWindow(w));
    EXPECT_TRUE(LanguageWindowClose(w, true));
    EXPECT_FALSE(IsLanguageWindow(w));
  });
}

}  // namespace
