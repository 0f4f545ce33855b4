// The window and event services of the host entry: the active flag of a
// window (418) and events posted for a process (560), with the key events
// that follow the window receiving keys.
#include "commands/host/window_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_test_support.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

const unsigned char kTitle[] = "\x01W";

TbxNativeWindow NewWindow(int16_t top) {
  const TbxRect bounds{top, 40, int16_t(top + 100), 240};
  return TbxWindowNew(bounds, kTitle, true, 0, kTbxWindowInFront, true, 0);
}

// The kinds and messages of what is queued for process n.
std::vector<std::pair<uint16_t, uint32_t>> Queued(int16_t n) {
  std::vector<std::pair<uint16_t, uint32_t>> out;
  ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr || e->queue == nullptr) return out;
  for (VQzEventIterator it(e->queue, kEventMaskAll); it.Current() != nullptr; it.Next())
    if (it.Current()->Kind() != kEventActivationChange)
      out.emplace_back(it.Current()->Kind(), it.Current()->Message());
  return out;
}

// A handle holding an event record, as the framework's engine passes one.
TbxHandle EventHandle(uint16_t kind, uint32_t message, int32_t size = 16) {
  ProcessEventRecord record;
  record.kind = kind;
  record.message = message;
  const TbxHandle h = TbxHandleNew(size);
  std::memcpy(TbxHandleDeref(h), &record, size_t(std::min<int32_t>(size, 16)));
  return h;
}

class WindowServicesTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    WindowTableReset();
    first_ = ProcessOf(Spawn(YieldForever));
    second_ = ProcessOf(Spawn(YieldForever));
    Rounds(1);
  }
  void TearDown() override {
    RemoveWindowLayer();
    tbx::ResetDispatch();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  int16_t Post(uint32_t pointer, int32_t process) {
    PluginParamBlock block{};
    block.pointer = pointer;
    block.paramA = process;
    PluginCallback(-560, &block);
    return block.result;
  }
  int16_t first_ = 0, second_ = 0;
};

TEST_F(WindowServicesTest, TheActiveFlagOfAWindowThatExists) {
  // A floating window: clearing a document's flag would activate the front
  // document again.
  const TbxNativeWindow w = NewWindow(40);
  WindowRegister(kWindowKindFloating, w, first_, false);
  PluginParamBlock block{};
  block.pointer = w;
  block.flagA = 1;
  PluginCallback(-418, &block);
  EXPECT_EQ(block.result, 0);
  ASSERT_NE(WindowEntryFind(w, false), nullptr);
  EXPECT_EQ(WindowEntryFind(w, false)->active, 1);
  block.flagA = 0;
  PluginCallback(-418, &block);
  EXPECT_EQ(WindowEntryFind(w, false)->active, 0);

  // An unregistered window is registered on the way.
  const TbxNativeWindow fresh = NewWindow(80);
  block.pointer = fresh;
  block.flagA = 1;
  PluginCallback(418, &block);
  ASSERT_NE(WindowEntryFind(fresh, false), nullptr);
  EXPECT_EQ(WindowEntryFind(fresh, false)->active, 1);

  // An id that names no window registers nothing.
  const int16_t count = WindowTableCount();
  for (const uint32_t bad : {0u, w + 1000u}) {
    block.pointer = bad;
    block.flagA = 1;
    PluginCallback(418, &block);
    EXPECT_EQ(block.result, -1) << bad;
    EXPECT_EQ(WindowTableCount(), count) << bad;
  }
}

TEST_F(WindowServicesTest, AWindowsKindTheActiveWindowAndActivation) {
  const TbxNativeWindow back = NewWindow(40);
  const TbxNativeWindow front = NewWindow(80);
  WindowRegister(kWindowKindDocument, back, first_, false);
  WindowRegister(kWindowKindDocument, front, first_, false);
  PluginParamBlock block{};
  block.pointer = back;
  PluginCallback(-419, &block);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(block.flagA, kWindowKindDocument);

  PluginCallback(-421, &block);
  EXPECT_EQ(block.result, 0);
  PluginParamBlock active{};
  PluginCallback(-420, &active);
  EXPECT_EQ(+active.pointer, back);
  block.pointer = front;
  PluginCallback(421, &block);
  PluginCallback(420, &active);
  EXPECT_EQ(+active.pointer, front);

  const TbxNativeWindow unregistered = NewWindow(120);
  for (const uint32_t bad : {0u, front + 1000u, unregistered}) {
    PluginParamBlock kind{};
    kind.pointer = bad;
    kind.flagA = 9;
    PluginCallback(419, &kind);
    EXPECT_EQ(kind.result, -1) << bad;
    EXPECT_EQ(kind.flagA, 9) << bad;
  }
  PluginParamBlock none{};
  none.pointer = front + 1000u;
  PluginCallback(421, &none);
  EXPECT_EQ(none.result, -1);
}

TEST_F(WindowServicesTest, APostedEventIsACopyQueuedForTheNamedProcess) {
  const TbxHandle mouse = EventHandle(kEventMouseDown, 77);
  EXPECT_EQ(Post(mouse.id, 0x10000 | first_), 0) << "only the low half names the process";
  TbxHandleDispose(mouse);  // the caller frees its record after the call
  const std::vector<std::pair<uint16_t, uint32_t>> want = {{kEventMouseDown, 77}};
  EXPECT_EQ(Queued(first_), want);
  EXPECT_TRUE(Queued(second_).empty());
}

TEST_F(WindowServicesTest, KeysGoToTheOwnerOfTheWindowReceivingThemUnlessForTheFrontProcess) {
  const TbxNativeWindow w = NewWindow(40);
  WindowRegister(4, w, second_, false);
  SetModalWindow(w);  // the modal window receives every key
  struct Case {
    int16_t front;
    int16_t named;
    int16_t receiver;
  };
  const Case cases[] = {
      {0, first_, second_},      // not the front process: to the window's owner
      {0, 0, second_},           // process 0: the same
      {first_, first_, first_},  // the front process keeps its own keys
  };
  for (const Case& c : cases) {
    SetCapturingProcess(c.front);
    const TbxHandle key = EventHandle(kEventKeyDown, 'k');
    EXPECT_EQ(Post(key.id, c.named), 0);
    TbxHandleDispose(key);
    const std::vector<std::pair<uint16_t, uint32_t>> want = {{kEventKeyDown, 'k'}};
    EXPECT_EQ(Queued(c.receiver), want) << c.front << " " << c.named;
    const int16_t other = c.receiver == first_ ? second_ : first_;
    EXPECT_TRUE(Queued(other).empty()) << c.front << " " << c.named;
    ProcessEntryAt(c.receiver)->queue->RemoveAll();
  }
  SetCapturingProcess(0);
  SetModalWindow(0);
}

TEST_F(WindowServicesTest, AnEventNotHeldInAWholeRecordIsRefusedAndPostsNothing) {
  const TbxHandle shortRecord = EventHandle(kEventMouseDown, 1, 12);
  const TbxHandle stale = EventHandle(kEventMouseDown, 2);
  TbxHandleDispose(stale);
  for (const uint32_t id : {0u, shortRecord.id, stale.id, 0x5A5A5A5Au}) {
    EXPECT_EQ(Post(id, first_), -1) << id;
    EXPECT_TRUE(Queued(first_).empty()) << id;
  }
  TbxHandleDispose(shortRecord);
}

}  // namespace
