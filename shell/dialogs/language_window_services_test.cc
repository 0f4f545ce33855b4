// The host services on language windows over an area of the test's own:
// 67 opens a window of the area by name, 66 retitles it by its form context
// or its window (the area's name for an empty title), 68 closes it.
#include "shell/dialogs/language_window_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/host/plugin_callback.h"
#include "forms/objects/plugin_area_call.h"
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

// An unknown area opens nothing.
TEST_F(LanguageWindowServices, AnUnknownAreaOpensNothing) {
  PluginParamBlock open{};
  PutPString(open.name, "NoArea");
  const uint32_t window = Call(67, open).pointer;  // a packed field: copied first
  EXPECT_EQ(window, 0u);
}

}  // namespace
