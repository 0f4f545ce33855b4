// The host services over the shell's own state: the global record and its
// flags, the language flag of window entries, new windows and controls,
// names of the account tables, the century window, the addresses handed out
// as ids and the event-call patches a plug-in asks for.
#include "commands/host/shell_state_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/host/event_services.h"
#include "commands/host/plugin_callback.h"
#include "engine/zone/cache_zone.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/dates.h"
#include "shell/app/shell_globals.h"
#include "processes/process_test_support.h"
#include "processes/task_user.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_provider.h"
#include "shell/toolbar/toolbar.h"
#include "shell/toolbar/tooltips.h"
#include "shell/windows/event_call_patches.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

using process_test::ProcessTest;

const unsigned char kTitle[] = "\x01W";

PluginParamBlock Call(int16_t service, PluginParamBlock block = {}) {
  PluginCallback(service, &block);
  return block;
}

class ShellStateServicesTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    WindowTableReset();
    ResetShellGlobals();
  }
  void TearDown() override {
    ResetShellGlobals();
    SetDefaultCentury(0);
    SetCenturyPivot(0);
    RemoveWindowLayer();
    tbx::ResetDispatch();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  static TbxNativeWindow NewWindow() {
    return TbxWindowNew(TbxRect{40, 40, 140, 240}, kTitle, true, 0, kTbxWindowInFront, true, 0);
  }
};

TEST_F(ShellStateServicesTest, TheShellsFlagsAndItsGlobalRecord) {
  ShellGlobals* g = GetShellGlobals();
  EXPECT_EQ(Call(149).paramA, 0);
  Call(114);
  EXPECT_EQ(g->raisedWord, 1);
  EXPECT_EQ(g->raisedByte, 1);
  EXPECT_EQ(Call(149).paramA, 1);
  g->raisedWord = 0;  // either flag answers
  EXPECT_EQ(Call(149).paramA, 1);

  // 357's selectors carry the palette flags; 134 raises the first alone.
  struct Case {
    int32_t selector;
    uint8_t first, second;
  };
  const Case cases[] = {{8, 1, 1}, {0, 0, 0}, {2, 1, 0}, {7, 0, 0}};
  for (const Case& c : cases) {
    PluginParamBlock b{};
    b.paramA = c.selector;
    Call(357, b);
    EXPECT_EQ(g->paletteFlags[0], c.first) << c.selector;
    EXPECT_EQ(g->paletteFlags[1], c.second) << c.selector;
  }
  PluginParamBlock outside{};
  outside.paramA = 12;  // outside 0 to 11: the flags stay
  g->paletteFlags[1] = 1;
  Call(357, outside);
  EXPECT_EQ(g->paletteFlags[1], 1);
  g->paletteFlags[0] = 0;
  Call(134);
  EXPECT_EQ(g->paletteFlags[0], 1);

  // 159 and 163 name the same record, whose bytes a plug-in may read.
  const uint32_t id = Call(159).pointer;
  EXPECT_EQ(uint32_t(Call(163).pointer), id);
  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kBuffer, sizeof(ShellGlobals)), g);
  g->setting = 77;
  EXPECT_EQ(Call(426).paramD, 77);
  // No structure is open: the About box shows nothing and comes back.
  EXPECT_EQ(Call(220).result, 0);

  // The designated-process word of the record is the one 165 posts to.
  SetHostDesignatedProcess(3);
  EXPECT_EQ(g->designatedProcess, 3);
}

TEST_F(ShellStateServicesTest, TheCenturyWindow) {
  PluginParamBlock b = Call(531);
  EXPECT_EQ(b.paramA, 30);
  EXPECT_EQ(b.paramB, 19);
  SetDefaultCentury(20);
  SetCenturyPivot(45);
  b = Call(531);
  EXPECT_EQ(b.paramA, 45);
  EXPECT_EQ(b.paramB, 20);
  // A pivot of 0 answers 30 and 19, whatever the century.
  SetCenturyPivot(0);
  b = Call(531);
  EXPECT_EQ(b.paramA, 30);
  EXPECT_EQ(b.paramB, 19);
}

TEST_F(ShellStateServicesTest, TheLanguageFlagOfAWindowsEntry) {
  const TbxNativeWindow window = NewWindow();
  ASSERT_NE(window, 0u);
  WindowTableReset();  // not registered
  PluginParamBlock ask{};
  ask.pointer = window;
  EXPECT_EQ(Call(422, ask).result, -1);
  PluginParamBlock set = ask;
  set.paramA = 0x101;  // the low byte
  EXPECT_EQ(Call(600, set).result, 0);
  ASSERT_NE(WindowEntryFind(window, false), nullptr);
  EXPECT_EQ(WindowEntryFind(window, false)->languageWindow, 1);
  const PluginParamBlock read = Call(422, ask);
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.flagA, 1);
  // An id that names no window registers nothing.
  const int16_t count = WindowTableCount();
  PluginParamBlock none{};
  none.pointer = window + 999;
  EXPECT_EQ(Call(600, none).result, -1);
  EXPECT_EQ(WindowTableCount(), count);
}

TEST_F(ShellStateServicesTest, ANewWindowBecomesTheCurrentPort) {
  TbxRect bounds{50, 60, 150, 260};
  ScopedHostObject rect(HostObjectKind::kRect, &bounds, sizeof bounds);
  PluginParamBlock b{};
  b.paramA = int32_t(rect.id());
  b.paramB = 0x10000;  // definition 0 in the low half
  b.paramC = 1;
  b.paramD = 1234;
  std::memcpy(b.text, "\x03New", 4);
  const PluginParamBlock made = Call(379, b);
  ASSERT_NE(uint32_t(made.pointer), 0u);
  EXPECT_EQ(made.result, 0);
  EXPECT_EQ(TbxPortWindow(TbxPortGet()), uint32_t(made.pointer));
  EXPECT_TRUE(TbxNativeWindowExists(uint32_t(made.pointer)));
  EXPECT_EQ(TbxWindowFront(), uint32_t(made.pointer));

  // 161 with 0 takes the current port's window.
  const PluginParamBlock native = Call(161);
  EXPECT_EQ(uint32_t(native.pointer), uint32_t(made.pointer));
  EXPECT_EQ(native.paramA, 0);

  // A rectangle id of another kind, or a stale one, makes no window.
  const TbxNativeWindow front = TbxWindowFront();
  PluginParamBlock wrong = b;
  wrong.paramA = int32_t(HostObjectRegister(HostObjectKind::kBuffer, &bounds, sizeof bounds));
  EXPECT_EQ(Call(379, wrong).result, -1);
  EXPECT_EQ(uint32_t(Call(379, wrong).pointer), 0u);
  HostObjectRelease(uint32_t(wrong.paramA));
  EXPECT_EQ(Call(379, wrong).result, -1);
  EXPECT_EQ(TbxWindowFront(), front);
}

TEST_F(ShellStateServicesTest, TrackingAControlNeedsAControlAndARoutineId) {
  const TbxNativeWindow window = NewWindow();
  const TbxControl control =
      TbxControlNew(window, TbxRect{10, 10, 30, 90}, kTitle, true, 0, 0, 1, 0, 0);
  ASSERT_NE(control, 0u);
  PluginParamBlock b{};
  b.paramA = int32_t(control + 77);
  b.shortOut = 5;
  EXPECT_EQ(Call(300, b).result, -1);
  EXPECT_EQ(Call(300, b).shortOut, 5);
  b.paramA = int32_t(control);
  int value = 0;
  b.paramC = int32_t(HostObjectRegister(HostObjectKind::kBuffer, &value, sizeof value));
  EXPECT_EQ(Call(300, b).result, -1);  // not a routine
  HostObjectRelease(uint32_t(b.paramC));
  b.paramC = 0;
  // A point outside the control hits no part.
  const TbxPoint away{200, 300};
  std::memcpy(&b.paramB, &away, sizeof away);
  const PluginParamBlock tracked = Call(300, b);
  EXPECT_EQ(tracked.result, 0);
  EXPECT_EQ(tracked.shortOut, 0);
}

int gShortageCalls = 0;
int gActionCalls = 0;

// 300 calls only a control action: every other routine the host hands out
// (the host entry, 401's conversions, 69's shortage routine) has another
// signature and is refused before the control is tracked.
TEST_F(ShellStateServicesTest, TrackingCallsOnlyAControlActionRoutine) {
  const TbxNativeWindow window = NewWindow();
  // A vertical scroll bar: tracking in its up arrow calls the action at once.
  const TbxControl bar =
      TbxControlNew(window, TbxRect{10, 10, 90, 26}, nullptr, true, 5, 0, 10, kTbxScrollBarProc, 0);
  ASSERT_NE(bar, 0u);
  const TbxPoint arrow{12, 18};
  ASSERT_EQ(TbxControlTestPart(bar, arrow), kTbxInUpButton);

  const CacheZoneFlushProc savedShortage = GetCacheZoneFlushProc();
  gShortageCalls = 0;
  SetCacheZoneFlushProc([](int32_t) { return int32_t(++gShortageCalls); });
  const uint32_t shortage = Call(69).pointer;
  uint32_t conversions[6] = {};
  const ScopedHostObject table(HostObjectKind::kBuffer, conversions, sizeof conversions);
  PluginParamBlock ask{};
  ask.paramA = int32_t(table.id());
  ASSERT_EQ(Call(401, ask).result, 0);
  const ScopedHostObject entry(HostObjectKind::kHostEntry, reinterpret_cast<void*>(&PluginCallback),
                               0);

  const uint32_t wrong[] = {shortage, conversions[0], conversions[5], entry.id()};
  for (const uint32_t id : wrong) {
    ASSERT_NE(id, 0u);
    PluginParamBlock b{};
    b.paramA = int32_t(bar);
    std::memcpy(&b.paramB, &arrow, sizeof arrow);
    b.paramC = int32_t(id);
    b.shortOut = 7;
    const PluginParamBlock tracked = Call(300, b);
    EXPECT_EQ(tracked.result, -1) << id;
    EXPECT_EQ(tracked.shortOut, 7) << id;
  }
  EXPECT_EQ(gShortageCalls, 0);
  SetCacheZoneFlushProc(savedShortage);

  // A control action is called.
  gActionCalls = 0;
  TbxControlAction action = [](TbxControl, int16_t) { ++gActionCalls; };
  const ScopedHostObject own(HostObjectKind::kControlAction, reinterpret_cast<void*>(action), 0);
  PluginParamBlock b{};
  b.paramA = int32_t(bar);
  std::memcpy(&b.paramB, &arrow, sizeof arrow);
  b.paramC = int32_t(own.id());
  const PluginParamBlock tracked = Call(300, b);
  EXPECT_EQ(tracked.result, 0);
  EXPECT_EQ(gActionCalls, 1);
}

TEST_F(ShellStateServicesTest, TheNamesOfTheAccountTables) {
  // Without a security manager both lists are empty.
  PluginParamBlock b = Call(112);
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(b.paramA, 0);
  EXPECT_EQ(b.paramB, 0);
  if (b.pointer != 0) TbxHandleDispose(TbxHandle{b.pointer});

  VSecurityManager* manager = SecurityManagerInit();
  ASSERT_EQ(manager->CreateProvider(true), 0);
  AccountTables& tables = manager->provider()->tables();
  auto account = [](const std::string& name) {
    const TbxHandle h = TbxHandleNew(kAccountRecordSize);
    std::memset(TbxHandleDeref(h), 0, kAccountRecordSize);
    uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(h));
    p[4] = uint8_t(name.size());
    std::memcpy(p + 5, name.data(), name.size());
    return h;
  };
  auto list = [](const std::string& name) {
    const TbxHandle h = TbxHandleNew(kMemberListHeadSize);
    std::memset(TbxHandleDeref(h), 0, kMemberListHeadSize);
    uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(h));
    p[0] = uint8_t(name.size());
    std::memcpy(p + 1, name.data(), name.size());
    return h;
  };
  tables.users = {account("Ann"), account("Bob")};
  tables.groups = {account("Cy")};
  tables.userLists = {list("Staff")};
  tables.groupLists = {list("Ops"), list("Dev")};
  auto names = [](const PluginParamBlock& answer) {
    std::vector<std::string> out;
    const TbxHandle h{answer.pointer};
    if (!h) return out;
    EXPECT_EQ(TbxHandleGetSize(h), (answer.paramA + answer.paramB) * 32);
    const uint8_t* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    for (int32_t i = 0; i < answer.paramA + answer.paramB; ++i)
      out.emplace_back(reinterpret_cast<const char*>(p + 32 * i + 1), p[32 * i]);
    TbxHandleDispose(h);
    return out;
  };
  b = Call(112);
  EXPECT_EQ(b.paramA, 2);
  EXPECT_EQ(b.paramB, 1);
  EXPECT_EQ(names(b), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  b = Call(145);
  EXPECT_EQ(b.paramA, 1);
  EXPECT_EQ(b.paramB, 2);
  EXPECT_EQ(names(b), (std::vector<std::string>{"Staff", "Ops", "Dev"}));
  SecurityManagerExit();
}

TEST_F(ShellStateServicesTest, AddressesTravelAsIdsOfTheirKind) {
  // 561: none without a running task; the task's own id, granting no bytes.
  taskuser* saved = CurrentTaskUser;
  CurrentTaskUser = nullptr;
  EXPECT_EQ(uint32_t(Call(561).pointer), 0u);
  uint32_t ended = 0;
  {
    taskuser task;
    CurrentTaskUser = &task;
    const uint32_t id = Call(561).pointer;
    ended = id;
    EXPECT_EQ(uint32_t(Call(561).pointer), id);
    EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kBuffer), &task);
    EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kBuffer, 1), nullptr);
    CurrentTaskUser = saved;
  }

  // The id ends with the record.
  EXPECT_EQ(HostObjectResolve(ended, HostObjectKind::kBuffer), nullptr);

  // 69: the cache's shortage routine, as a routine id.
  const CacheZoneFlushProc before = GetCacheZoneFlushProc();
  SetCacheZoneFlushProc(nullptr);
  EXPECT_EQ(uint32_t(Call(69).pointer), 0u);
  CacheZoneFlushProc routine = [](int32_t) { return int32_t(0); };
  SetCacheZoneFlushProc(routine);
  const uint32_t id = Call(69).pointer;
  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kCacheShortageRoutine),
            reinterpret_cast<void*>(routine));
  EXPECT_EQ(HostObjectResolve(id, HostObjectKind::kBuffer), nullptr);
  EXPECT_EQ(uint32_t(Call(69).pointer), id) << "asked again, the same id";
  SetCacheZoneFlushProc(before);
}

TEST_F(ShellStateServicesTest, APicturesHeader) {
  auto picture = [](int16_t top, int16_t left, int16_t bottom, int16_t right, int32_t size) {
    const TbxHandle h = TbxHandleNew(size);
    uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(h));
    std::memset(p, 0, size_t(size));
    const int16_t frame[4] = {top, left, bottom, right};
    for (int i = 0; i < 4 && 2 + 2 * i + 1 < size; ++i) {
      p[2 + 2 * i] = uint8_t(uint16_t(frame[i]) >> 8);
      p[3 + 2 * i] = uint8_t(frame[i]);
    }
    return h;
  };
  struct Case {
    const char* name;
    TbxHandle h;
    int16_t want;
  };
  const Case cases[] = {
      {"a frame", picture(0, 0, 20, 30, 12), 1},
      {"an empty frame", picture(5, 5, 5, 5, 10), 1},
      {"bottom above top", picture(20, 0, 10, 30, 12), 0},
      {"shorter than a header", picture(0, 0, 20, 30, 9), 0},
  };
  for (const Case& c : cases) {
    PluginParamBlock b{};
    b.pointer = c.h.id;
    EXPECT_EQ(Call(562, b).result, c.want) << c.name;
    TbxHandleDispose(c.h);
  }
  PluginParamBlock none{};
  none.pointer = 0x7FFF0001;
  EXPECT_EQ(Call(562, none).result, 0);
}

TEST_F(ShellStateServicesTest, APluginTakesAwayOnlyThePatchesItAskedFor) {
  // The program's own patches stay whatever a plug-in restores.
  InstallEventCallPatches();
  Call(143);
  Call(147);
  EXPECT_TRUE(EventCallPatchesInstalled());
  // Without them, 144 puts them in and 147 takes them out again.
  RemoveEventCallPatches();
  Call(144);
  EXPECT_TRUE(EventCallPatchesInstalled());
  Call(147);
  EXPECT_FALSE(EventCallPatchesInstalled());
  Call(147);
  EXPECT_FALSE(EventCallPatchesInstalled());
}

TEST_F(ShellStateServicesTest, TheToolBarsOptionAndTips) {
  EXPECT_EQ(Call(256).paramA, 0);  // no tool bar yet
  CreateToolBar();
  PluginParamBlock set{};
  set.paramA = 0x1FE;  // the low byte, read back sign-extended
  Call(257, set);
  EXPECT_EQ(GetToolBar()->tbarSetting(), 0xFE);
  EXPECT_EQ(Call(256).paramA, -2);
  // The program's tool bar has no window: no tip to show.
  PluginParamBlock tip{};
  tip.longOut = int32_t(TbxFourCC("TIPS"));
  std::memcpy(tip.text, "\x03Tip", 4);
  EXPECT_EQ(Call(305, tip).result, -1);
  DisposeToolBar();
  // A caller's own frame (a chart's zone): the tip shows for it in the
  // current port.
  const TbxWindow window =
      TbxWindowNew(TbxRect{40, 40, 240, 340}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  TbxPortSet(TbxWindowGetPort(window));
  const TbxRect zone{10, 10, 30, 60};
  const TbxHandle frame = TbxHandleNew(int32_t(sizeof zone));
  std::memcpy(TbxHandleDeref(frame), &zone, sizeof zone);
  PluginParamBlock chartTip{};
  std::memcpy(chartTip.name,
              "\x05"
              "Arrow",
              6);
  chartTip.paramA = int32_t(frame.id);
  EXPECT_EQ(Call(305, chartTip).result, 0);
  EXPECT_EQ(CurrentToolTip().text, "Arrow");
  EXPECT_NE(CurrentToolTip().window, 0u);
  ResetToolTips();
  TbxHandleDispose(frame);
  TbxPortSet(0);
  TbxWindowDispose(window);
}

using ShellStateServicesDeathTest = ShellStateServicesTest;

TEST_F(ShellStateServicesDeathTest, QuittingAtOnceEndsTheProgram) {
  EXPECT_EXIT(Call(136), testing::ExitedWithCode(0), "") << "a quit asked for is no failure";
}

TEST_F(ShellStateServicesDeathTest, AQuitThatHadToEndProcessesByForceEndsWithStatus1) {
  // A process that never ends when asked: the quit's wait runs out and ends
  // it by force.
  EXPECT_EXIT(
      {
        Spawn([this] {
          for (;;) {
            clock_.AdvanceTicks(60);
            ProcessYield();
          }
        });
        Rounds(1);
        Call(136);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
