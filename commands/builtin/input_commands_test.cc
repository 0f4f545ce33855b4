// The event posting commands build the record the language asks for and
// post it to the process it names; the key state commands read the
// platform's key map.
#include "commands/builtin/input_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "commands/builtin/dispatcher.h"
#include "language/runtime/command_call.h"
#include "language/runtime/command_params.h"
#include "language/values/value_cell.h"
#include "language/variables/language_process_test_support.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

ValueCell Long(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}

class InputCommands : public language_test::LanguageProcessTest {
 protected:
  // Runs command n on numeric parameters; the result cell.
  static ValueCell Run(int16_t n, std::vector<int32_t> numbers) {
    std::vector<ValueCell> cells;
    for (int32_t v : numbers) cells.push_back(Long(v));
    std::vector<void*> slots;
    for (ValueCell& c : cells) slots.push_back(&c);
    ValueCell result;
    CurrentCommandNumber = n;
    CommandResultCell = &result;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
    return result;
  }
  void InProcess(std::function<void()> body) {
    bool done = false;
    Spawn([&] {
      ProcessYield();
      body();
      done = true;
      for (;;) ProcessYield();
    });
    for (int i = 0; i < 100 && !done; ++i) Rounds(1);
    ASSERT_TRUE(done);
  }
};

TEST_F(InputCommands, PostedKeysAndEventsReachTheProcess) {
  std::vector<ProcessEventRecord> got;
  InProcess([&] {
    const int16_t self = GetCurrentProcessNum();
    Run(465, {-122, 0, self});                   // a key by its code: character 16
    Run(465, {'a', 0x0800, self});               // a character with Option
    Run(467, {3, 0x1262, 77, 10, 20, 0, self});  // a key keeps its low byte
    Run(467, {1, 5, 78, 30, 40, 0x0200, self});
    Run(465, {'b', 0, 9999});  // no such process: nothing
    ProcessEventRecord e;
    while (ProcessGetEvent(kEventMaskAll, &e, 0) != 0 && e.kind != kEventNull) got.push_back(e);
  });
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(+got[0].kind, kEventKeyDown);
  EXPECT_EQ(+got[0].message, 0x7A10u);
  EXPECT_EQ(+got[1].message, uint32_t('a'));
  EXPECT_EQ(+got[1].modifiers, 0x0800);
  EXPECT_EQ(+got[2].message, 0x62u);
  EXPECT_EQ(+got[2].when, 77u);
  EXPECT_EQ(+got[3].kind, kEventMouseDown);
  EXPECT_EQ(+got[3].message, 5u);
  EXPECT_EQ(+got[3].where.h, 30);
  EXPECT_EQ(+got[3].where.v, 40);
  EXPECT_EQ(+got[3].modifiers, 0x0200);
}

TEST_F(InputCommands, KeyStatesComeFromTheKeyMap) {
  struct Case {
    int16_t command;
    int32_t keyCode;  // -1: Caps Lock
  };
  const Case kCases[] = {{543, 56}, {544, 59}, {545, 58}, {563, 58},
                         {546, 55}, {562, 55}, {547, -1}};
  for (const Case& c : kCases) {
    for (bool down : {true, false}) {
      if (c.keyCode < 0) tbx::SetCapsLock(down);
      else tbx::SetKeyDown(c.keyCode, down);
      const ValueCell result = Run(c.command, {});
      EXPECT_EQ(result.type, kValBoolean) << c.command;
      EXPECT_EQ(CellBoolean(result) != 0, down) << c.command;
    }
  }
}

// 466: a click at a global point goes to the owner of the window under it
// ("*"), or, for a process given, at a point of its front window; a point
// over no window, or over another process's window, posts nothing.
TEST_F(InputCommands, ClicksGoToTheWindowUnderThePoint) {
  TbxMainFrameOpen(TbxRect{0, 0, 700, 1000}, "QzTools");
  InstallWindowLayer();
  std::vector<ProcessEventRecord> got;
  TbxRect content{};
  InProcess([&] {
    const int16_t self = GetCurrentProcessNum();
    const TbxWindow w =
        TbxWindowNew(TbxRect{100, 100, 200, 300}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    WindowRegister(kWindowKindDocument, w, self, false);
    content = TbxWindowContentRect(w);
    CommandRefParam star;
    MakeMarkerParam(&star, kMarkerObjectName);
    auto click = [&](std::vector<int32_t> numbers, bool withStar) {
      std::vector<ValueCell> cells;
      for (int32_t v : numbers) cells.push_back(Long(v));
      std::vector<void*> slots;
      for (ValueCell& c : cells) slots.push_back(&c);
      if (withStar) slots.push_back(&star);
      ValueCell result;
      CurrentCommandNumber = 466;
      CommandResultCell = &result;
      ExecuteCommand(slots.data(), int16_t(slots.size()));
    };
    click({content.left + 10, content.top + 20}, true);              // global: the owner
    click({5, 6, self}, false);                                      // local to its front window
    click({content.left + 1, content.top + 1, self, 0}, false);      // global, its window
    click({content.left + 1, content.top + 1, self + 1, 0}, false);  // not its window
    click({content.right + 300, content.bottom + 300}, true);        // no window there
    ProcessEventRecord e;
    while (ProcessGetEvent(kEventMaskAll, &e, 0) != 0 && e.kind != kEventNull)
      if (e.kind == kEventMouseDown) got.push_back(e);
  });
  RemoveWindowLayer();
  tbx::ResetToolboxWindows();
  ASSERT_EQ(got.size(), 3u);
  for (const ProcessEventRecord& e : got) EXPECT_EQ(+e.kind, kEventMouseDown);
  EXPECT_EQ(got[0].where.h, content.left + 10);
  EXPECT_EQ(got[0].where.v, content.top + 20);
  EXPECT_EQ(got[1].where.h, content.left + 5);
  EXPECT_EQ(got[1].where.v, content.top + 6);
  EXPECT_EQ(got[2].where.h, content.left + 1);
}

}  // namespace
