// The host services on language windows over an area of the test's own:
// 67 opens a window of the area by name, 66 retitles it by its form context
// or its window (the area's name for an empty title), 68 closes it, 524 and
// 525 set and read its drag-and-drop properties.
#include "shell/dialogs/language_window_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "forms/objects/plugin_area_call.h"
#include "gui/clipboard/drag_drop.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_test_support.h"
#include "shell/dialogs/area_windows.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

const unsigned char kArea[] =
    "\x08"
    "TestArea";
constexpr int32_t kFormRef = 77;

int16_t SlotOf(TbxConstPString name) {
  return name[0] == kArea[0] && std::memcmp(name + 1, kArea + 1, kArea[0]) == 0 ? 1 : 0;
}
// An area that takes its window: its reference set at the opening.
bool CallArea(TbxHandle record, int16_t) {
  if (PluginAreaEvent().kind == kAreaWinOpen)
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(record)) + kAreaRecordValue, &kFormRef, 4);
  return true;
}

void PutPString(uint8_t* out, const std::string& s) {
  out[0] = uint8_t(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

class LanguageWindowServices : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    WindowTableReset();
    InstallWindowLayer();
    SetLanguageAreaServices({&SlotOf, &CallArea});
    InstallLanguageWindowServices();
  }
  void TearDown() override {
    while (LanguageWindowCount() > 0) {
      LanguageWindowEntry* e = LanguageWindowAt(1);
      TbxHandleDispose(e->area);
      e->area = TbxHandle();
      LanguageWindowClose(e->window, true);
    }
    RemoveLanguageWindowServices();
    SetLanguageAreaServices({});
    RemoveWindowLayer();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  static PluginParamBlock Call(int16_t service, PluginParamBlock block) {
    PluginCallback(service, &block);
    return block;
  }
};

TEST_F(LanguageWindowServices, OpenRetitleAndClose) {
  PluginParamBlock open{};
  PutPString(open.name, "TestArea");
  const TbxRect rect{100, 120, 300, 420};  // top, left, bottom, right
  std::memcpy(&open.paramA, &rect, 4);
  std::memcpy(&open.paramB, reinterpret_cast<const uint8_t*>(&rect) + 4, 4);
  PutPString(open.text, "First");
  TbxNativeWindow window = 0;
  bool done = false;
  Spawn([&] {
    window = TbxNativeWindow(Call(67, open).pointer);
    done = true;
    for (;;) ProcessYield();
  });
  for (int i = 0; i < 20 && !done; ++i) Rounds(1);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(IsLanguageWindow(window));
  EXPECT_EQ(TbxWindowGetTitle(window), "First");
  WindowEntry entry;
  ASSERT_TRUE(WindowEntryCopy(window, &entry));
  EXPECT_EQ(entry.kind, kWindowKindDefinition255);

  PluginParamBlock retitle{};
  retitle.pointer = kFormRef;
  PutPString(retitle.text, "Second");
  EXPECT_EQ(Call(66, retitle).shortOut, 1);
  EXPECT_EQ(TbxWindowGetTitle(window), "Second");
  retitle.pointer = 0;
  retitle.longOut = int32_t(window);
  retitle.text[0] = 0;
  EXPECT_EQ(Call(66, retitle).shortOut, 1) << "by its window";
  EXPECT_EQ(TbxWindowGetTitle(window), "TestArea");
  retitle.longOut = 0;
  EXPECT_EQ(Call(66, retitle).shortOut, 0) << "neither: nothing";

  PluginParamBlock close{};
  close.pointer = 12345;
  EXPECT_EQ(Call(68, close).longOut, 0);
  close.pointer = kFormRef;
  EXPECT_EQ(Call(68, close).longOut, 1);
  EXPECT_EQ(LanguageWindowCount(), 0);
}

// A handle holding bytes.
TbxHandle HandleOf(const std::vector<uint8_t>& bytes) {
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}
std::vector<uint8_t> BytesOf(TbxHandle h) {
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return std::vector<uint8_t>(p, p + TbxHandleGetSize(h));
}

// 524 and 525 on the window of an area reference: set, read back as a new
// handle, refused descriptions, removal, and a reference nothing carries.
TEST_F(LanguageWindowServices, DragPropertiesOfAWindowByItsAreaReference) {
  PluginParamBlock open{};
  PutPString(open.name, "TestArea");
  bool done = false;
  Spawn([&] {
    Call(67, open);
    done = true;
    for (;;) ProcessYield();
  });
  for (int i = 0; i < 20 && !done; ++i) Rounds(1);
  ASSERT_EQ(LanguageWindowCount(), 1);

  VDragDropProperties made;
  made.AddActions(0x400);
  ASSERT_TRUE(made.AddFlavor(1, 1, u"__OBJECTQz__"));
  const std::vector<uint8_t> block(made.GetBlock(), made.GetBlock() + made.GetBlockSize());
  const TbxHandle description = HandleOf(block);
  PluginParamBlock set{};
  set.paramA = kFormRef;
  set.pointer = description.id;
  EXPECT_EQ(Call(524, set).result, 0);
  ASSERT_NE(LanguageWindowAt(1)->dragProperties, nullptr);
  EXPECT_TRUE(LanguageWindowAt(1)->dragProperties->HasAction(0x400));

  PluginParamBlock get{};
  get.paramA = kFormRef;
  const PluginParamBlock read = Call(525, get);
  EXPECT_EQ(read.result, 0);
  const TbxHandle copy{read.pointer};
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, description) << "a new handle, the caller's";
  EXPECT_EQ(BytesOf(copy), block);
  TbxHandleDispose(copy);

  // Not a block of version 1, or shorter than its count: nothing changes.
  struct Case {
    const char* name;
    size_t at;
    uint8_t byte;
    size_t cut;
  };
  const Case kRefused[] = {
      {"version 2", 0, 2, 0}, {"count beyond the bytes", 24, 5, 0}, {"cut in its entry", 0, 1, 20}};
  for (const Case& c : kRefused) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = block;
    bad[c.at] = c.byte;
    bad.resize(bad.size() - c.cut);
    const TbxHandle h = HandleOf(bad);
    set.pointer = h.id;
    EXPECT_EQ(Call(524, set).result, 0);
    EXPECT_TRUE(LanguageWindowAt(1)->dragProperties->HasAction(0x400));
    TbxHandleDispose(h);
  }

  set.pointer = 0;
  EXPECT_EQ(Call(524, set).result, 0) << "removed";
  EXPECT_EQ(LanguageWindowAt(1)->dragProperties, nullptr);
  const PluginParamBlock none = Call(525, get);
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(uint32_t(none.pointer), 0u);

  set.paramA = get.paramA = 4242;
  set.pointer = description.id;
  EXPECT_EQ(Call(524, set).result, -1);
  EXPECT_EQ(Call(525, get).result, -1);
  TbxHandleDispose(description);
}

// An unknown area opens nothing.
TEST_F(LanguageWindowServices, AnUnknownAreaOpensNothing) {
  PluginParamBlock open{};
  PutPString(open.name, "NoArea");
  const uint32_t window = Call(67, open).pointer;  // a packed field: copied first
  EXPECT_EQ(window, 0u);
}

}  // namespace
