// Input through the scripted source: key and mouse events as the layer
// makes them, the clock moving while the program waits, and tracking loops
// (drag, grow, close box) that end with the script.
#include "platform/tbx_input.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_virtual_keys.h"

namespace {

class Input : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    tbx::SetClock(&clock);
  }
  void TearDown() override {
    Reset();
    tbx::SetClock(nullptr);
  }
  static void Reset() {
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
  }
  void Load(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(script, &error)) << error;
  }
  // Every event of the kinds in mask until the script has run out.
  std::vector<TbxEvent> Events(uint16_t mask) {
    std::vector<TbxEvent> out;
    for (int i = 0; i < 10000; ++i) {
      TbxEvent e{};
      if (TbxEventNext(mask, &e, 5)) {
        out.push_back(e);
      } else if (tbx::InputSourceDone() && !TbxEventAvail(mask, nullptr)) {
        break;
      }
    }
    return out;
  }
  tbx::FakeClock clock;
};

TEST_F(Input, TypedTextGivesKeyDownsWithTheTablesKeyCodesAndModifiers) {
  Load("text aB1\nkey q control\nkey enter\nkey return\nkey left shift\n");
  const std::vector<TbxEvent> events = Events(1u << kTbxKeyDown);
  struct Want {
    uint8_t character, code;
    uint16_t modifiers;  // without the button-up bit
  };
  const Want want[] = {
      {'a', 0x00, 0}, {'B', 0x0b, kTbxShiftKey},
      {'1', 0x12, 0}, {'Q', 0x0c, kTbxCmdKey},     // Command-Q: the virtual key itself
      {3, 0x4c, 0},                                // the keypad's Enter
      {13, 0x24, 0},  {0x1c, 0x7b, kTbxShiftKey},  // an arrow alone: the table's character
  };
  ASSERT_EQ(events.size(), std::size(want));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(+events[i].what, kTbxKeyDown) << i;
    EXPECT_EQ(+events[i].message, uint32_t(want[i].character) | uint32_t(want[i].code) << 8) << i;
    EXPECT_EQ(+events[i].modifiers & ~kTbxButtonUp, want[i].modifiers) << i;
    EXPECT_TRUE(+events[i].modifiers & kTbxButtonUp) << i;
  }
}

TEST_F(Input, HeldKeysRepeatAsAutoKeysAndKeyUpsFollow) {
  Load("repeat x 3\n");
  const std::vector<TbxEvent> events = Events(0xFFFF);
  std::vector<uint16_t> kinds;
  for (const TbxEvent& e : events) kinds.push_back(e.what);
  EXPECT_EQ(kinds,
            (std::vector<uint16_t>{kTbxKeyDown, kTbxAutoKey, kTbxAutoKey, kTbxAutoKey, kTbxKeyUp}));
  EXPECT_EQ(+events[4].message, uint32_t('x') | 0x07u << 8);
  // Each repeat came a tick later: the clock moved while the program waited.
  EXPECT_EQ(events[3].when - events[0].when, 3u);
}

TEST_F(Input, ConversionOfRecordPairs) {
  tbx::ResetInput();
  // A character of Mac Roman's upper half sets the option bit on a key down
  // made from its character message, not on the key up.
  TbxInputRecord down{0, kTbxMsgKeyDown, 0x45, 1, 0, 0, 0};
  TbxInputRecord ch{0, kTbxMsgChar, 0xE9, 1, 0, 0, 0};  // e acute
  TbxEvent e{};
  ASSERT_TRUE(TbxInputToEvent(down, ch, &e));
  EXPECT_EQ(+e.message & 0xFF, 0x8Eu);
  EXPECT_TRUE(+e.modifiers & kTbxOptionKey);
  TbxInputRecord up{0, kTbxMsgKeyUp, 0x45, 1, 0, 0, 0};
  ASSERT_TRUE(TbxInputToEvent(up, up, &e));
  EXPECT_EQ(+e.what, kTbxKeyUp);
  EXPECT_FALSE(+e.modifiers & kTbxOptionKey);
  // A right button press is a contextual mouse-down; a double click a
  // mouse-down; a button up a mouse-up with message 0.
  TbxInputRecord right{0, kTbxMsgRButtonDown, kTbxMkRButton, 0, 0, 40, 30};
  ASSERT_TRUE(TbxInputToEvent(right, right, &e));
  EXPECT_EQ(+e.what, kTbxMouseDown);
  EXPECT_TRUE(+e.modifiers & kTbxContextualClick);
  EXPECT_EQ(+e.where.h, 40);
  EXPECT_EQ(+e.where.v, 30);
  TbxInputRecord dbl{0, kTbxMsgLButtonDblClk, kTbxMkLButton, 0, 0, 1, 1};
  ASSERT_TRUE(TbxInputToEvent(dbl, dbl, &e));
  EXPECT_EQ(+e.what, kTbxMouseDown);
  TbxInputRecord lup{0, kTbxMsgLButtonUp, 0, 0, 0, 1, 1};
  ASSERT_TRUE(TbxInputToEvent(lup, lup, &e));
  EXPECT_EQ(+e.what, kTbxMouseUp);
  EXPECT_EQ(+e.message, 0u);
  // The table by virtual key, and its key codes above 127.
  EXPECT_EQ(TbxVirtualKeyOf(0x6e).character, '.');
  EXPECT_EQ(TbxMacKeyCodeFromVirtualKey(0x6e), 0x41);
  EXPECT_EQ(TbxMacKeyCodeFromVirtualKey(0xba), 0x7f);
}

TEST_F(Input, MouseClicksWheelAndTheEndOfTheScript) {
  Load("click 100 50 shift\nrclick 10 20\nwheel 5 5 -2\npress 1 1 9 9\n");
  const std::vector<TbxEvent> events = Events(0xFFFF);
  ASSERT_GE(events.size(), 6u);
  EXPECT_EQ(+events[0].what, kTbxMouseDown);
  EXPECT_EQ(+events[0].where.h, 100);
  EXPECT_EQ(+events[0].where.v, 50);
  EXPECT_TRUE(+events[0].modifiers & kTbxShiftKey);
  EXPECT_FALSE(+events[0].modifiers & kTbxButtonUp);
  EXPECT_EQ(+events[1].what, kTbxMouseUp);
  EXPECT_EQ(+events[2].modifiers & kTbxContextualClick, kTbxContextualClick);
  EXPECT_EQ(+events[4].what, kTbxWheelEvent);
  EXPECT_EQ(int16_t(+events[4].message), -2);
  EXPECT_EQ(+events[5].what, kTbxMouseDown);
  // The script ended with the button down: it now reads as up.
  EXPECT_TRUE(tbx::InputSourceDone());
  EXPECT_FALSE(TbxMouseButtonHeld());
  TbxPoint at{};
  TbxMouseGetGlobal(&at);
  EXPECT_EQ(at.h, 9);
}

TEST_F(Input, ScriptedDragsMoveAndSizeAWindowWithinItsLimits) {
  const unsigned char title[] = "\001W";
  const TbxWindow w =
      TbxWindowNew(TbxRect{100, 100, 200, 300}, title, true, 0, kTbxWindowInFront, true, 0);
  // A drag on the title bar moves the window by the distance.
  Load("drag 150 90 250 140\n");
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  TbxWindow hit = 0;
  ASSERT_EQ(TbxWindowFind(e.where, &hit), kTbxInDrag);
  TbxWindowDrag(hit, e.where, TbxRect{0, 0, 768, 1024});
  EXPECT_EQ(TbxWindowContentRect(w).left, 200);
  EXPECT_EQ(TbxWindowContentRect(w).top, 150);
  // A drag of the grow box far out stops at the limits.
  const TbxRect c = TbxWindowContentRect(w);
  Load("drag " + std::to_string(c.right - 3) + " " + std::to_string(c.bottom - 3) + " 900 700 8\n");
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  ASSERT_EQ(TbxWindowFind(e.where, &hit), kTbxInGrow);
  const int32_t size = TbxWindowGrow(hit, e.where, TbxRect{50, 80, 300, 400});
  EXPECT_EQ(size & 0xFFFF, 400);
  EXPECT_EQ(size >> 16, 300);
  TbxWindowSize(hit, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
  EXPECT_EQ(TbxWindowContentRect(w).right - TbxWindowContentRect(w).left, 400);
  // A close-box press released outside it answers false, inside true.
  const TbxRect box = TbxWindowCloseBoxOf(TbxWindowGetLook(w), TbxWindowContentRect(w));
  const std::string in = std::to_string(box.left + 2) + " " + std::to_string(box.top + 2);
  Load("drag " + in + " 600 600\ndrag " + in + " " + in + "\n");
  for (bool want : {false, true}) {
    ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
    ASSERT_EQ(TbxWindowFind(e.where, &hit), kTbxInGoAway);
    EXPECT_EQ(TbxWindowTrackGoAway(hit, e.where), want);
  }
}

// "await" holds what follows until another window lies at its point (a
// hidden one does not count), and gives up after its limit.
TEST_F(Input, AwaitHoldsTheScriptUntilAnotherWindowLiesAtItsPoint) {
  const TbxWindow under =
      TbxWindowNew(TbxRect{50, 50, 400, 600}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  Load("await 200 150\nclick 10 20\n");
  TbxEvent e{};
  for (int i = 0; i < 20; ++i) ASSERT_FALSE(TbxEventNext(1u << kTbxMouseDown, &e, 1));
  // A window elsewhere, and one over the point but hidden, do not count.
  TbxWindowNew(TbxRect{450, 650, 500, 700}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  const TbxWindow over =
      TbxWindowNew(TbxRect{100, 100, 200, 300}, nullptr, false, 0, kTbxWindowInFront, false, 0);
  for (int i = 0; i < 20; ++i) ASSERT_FALSE(TbxEventNext(1u << kTbxMouseDown, &e, 1));
  TbxWindowShow(over);
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 1));
  EXPECT_EQ(e.where.h, 10);

  // Nothing changes at the point: the script goes on after the limit.
  Load("await 60 60\nclick 30 40\n");
  const uint32_t start = TbxTickCount();
  const std::vector<TbxEvent> events = Events(1u << kTbxMouseDown);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].where.h, 30);
  EXPECT_GE(events[0].when - start, 3600u);
  EXPECT_NE(under, 0u);
}

TEST_F(Input, TrackingEndsWhenTheScriptEndsWithTheButtonDown) {
  const unsigned char title[] = "\001W";
  const TbxWindow w =
      TbxWindowNew(TbxRect{100, 100, 200, 300}, title, true, 0, kTbxWindowInFront, true, 0);
  Load("press 150 90 170 95 3\n");
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  const uint32_t before = TbxTickCount();
  TbxWindowDrag(w, e.where, TbxRect{0, 0, 768, 1024});
  EXPECT_LE(TbxTickCount() - before, 5u);
  EXPECT_EQ(TbxWindowContentRect(w).left, 120);
  // With no source at all nothing waits either.
  tbx::ResetScript();
  EXPECT_FALSE(TbxMouseButtonHeld());
  EXPECT_FALSE(TbxMouseWaitUp());
}

TEST_F(Input, FileAnswersDumpsAndBadLines) {
  // The process id keeps parallel runs of the suite from sharing the file.
  const std::string dump =
      testing::TempDir() + "qz_script_dump_" + std::to_string(getpid()) + ".png";
  Load("open /tmp/a file.QzB\ncancel\nsavekind 2 /tmp/b=2 file.QzD\nwait 2\ndump " + dump + "\n");
  std::string path;
  int32_t kind = -1;
  ASSERT_TRUE(tbx::TakeFileAnswer(&path, &kind));
  EXPECT_EQ(path, "/tmp/a file.QzB");
  EXPECT_EQ(kind, 0);
  ASSERT_TRUE(tbx::TakeFileAnswer(&path));
  EXPECT_EQ(path, "");
  ASSERT_TRUE(tbx::TakeFileAnswer(&path, &kind));
  EXPECT_EQ(path, "/tmp/b=2 file.QzD");
  EXPECT_EQ(kind, 2);
  EXPECT_FALSE(tbx::TakeFileAnswer(&path));
  Events(0xFFFF);
  EXPECT_EQ(tbx::ScriptDumpCount(), 1);
  EXPECT_EQ(std::remove(dump.c_str()), 0);
  std::string error;
  EXPECT_FALSE(tbx::ScriptLoad("wait 1\nclick 1\n", &error));
  EXPECT_NE(error.find("line 2"), std::string::npos);
  for (const char* bad : {"savekind x /tmp/a\n", "savekind 0 /tmp/a\n", "savekind 2\n"})
    EXPECT_FALSE(tbx::ScriptLoad(bad, &error)) << bad;
  EXPECT_FALSE(tbx::ScriptLoad("fly 1 2\n", &error));
}

// A dropped file is a request for the program: a high-level event and its
// path; the layer opens nothing and runs nothing.
TEST_F(Input, ADroppedFileIsOnlyARequest) {
  const std::string dir = testing::TempDir();
  const std::string marker = dir + "qz_dropped_ran";
  const std::string program = dir + "qz_dropped.sh";
  std::remove(marker.c_str());
  if (FILE* f = std::fopen(program.c_str(), "w")) {
    std::fprintf(f, "#!/bin/sh\ntouch %s\n", marker.c_str());
    std::fclose(f);
  }
  Load("drop " + program + "\n");
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(0x400, &e, 0));
  EXPECT_EQ(+e.what, kTbxHighLevelEvent);
  EXPECT_EQ(+e.message, TbxFourCC("aevt"));
  EXPECT_EQ(uint32_t(uint16_t(e.where.v)) << 16 | uint16_t(e.where.h), TbxFourCC("odoc"));
  std::vector<std::string> paths;
  ASSERT_TRUE(TbxInputTakeDroppedFiles(&paths));
  EXPECT_EQ(paths, std::vector<std::string>{program});
  EXPECT_FALSE(TbxInputTakeDroppedFiles(&paths));
  FILE* ran = std::fopen(marker.c_str(), "r");
  EXPECT_EQ(ran, nullptr);
  if (ran) std::fclose(ran);
  std::remove(program.c_str());
}

TEST_F(Input, PostedEventsKeepTheirPlaceAndMasksSelect) {
  ASSERT_EQ(TbxEventPost(kTbxMouseDown, 7), kNoErr);
  ASSERT_EQ(TbxEventPost(kTbxHighLevelEvent, 9), kNoErr);
  EXPECT_EQ(TbxEventPost(kTbxNullEvent, 0), kParamErr);
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(0x400, &e, 0));
  EXPECT_EQ(+e.message, 9u);
  EXPECT_FALSE(TbxEventNext(1u << kTbxKeyDown, &e, 0));
  ASSERT_TRUE(TbxEventNext(0xFFFF, &e, 0));
  EXPECT_EQ(+e.message, 7u);
  EXPECT_TRUE(TbxEventMaskAdmits(0xFFFF, 39));
  EXPECT_FALSE(TbxEventMaskAdmits(0x7FFF, 39));
}

}  // namespace
