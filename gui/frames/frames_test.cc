// Frames, views and windows: drawing through visible regions (golden), the
// invalidation modes, transparent frames, the wheel, click routing and the
// focus guard, the window list, clicks and keys, and the focus manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "gui/frames/command.h"
#include "gui/frames/focus_mgr.h"
#include "gui/frames/key_switch.h"
#include "gui/frames/vframe.h"
#include "gui/frames/vview.h"
#include "gui/frames/vwindow.h"
#include "kernel/files/resource_file.h"
#include "kernel/system/vsystem.h"
#include "kernel/values/vstring.h"
#include "kernel/system/vsystem_test_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace {

// A frame filled with one colour and outlined in black; it records what it
// was asked to do.
class Swatch : public VFrame {
 public:
  Swatch(VView* parent, const VRect& rect, uint32_t rgb) : VFrame(parent, &rect), rgb_(rgb) {}
  void DrawContent(VPainter* p) override {
    ++draws;
    p->SetFillColorRGB(rgb_);
    p->SetPenColorRGB(0x000000);
    p->DrawRect(0, 0, GetWidth(), GetHeight());
    if (inner) {
      p->SetFillColorRGB(0xFFFFFF);
      p->PaintRect(8, 8, GetWidth() - 16, 10);
    }
  }
  bool DoClick(VClic& c) override {
    clicks.push_back(c);
    return true;
  }
  bool CanLoseFocus() const override { return canLose; }
  void FocusChanged(VFrame* old, VFrame* now) override {
    changes.emplace_back(old, now);
    if (leaveWhenTold) SetFocusListener(false);
  }
  int draws = 0;
  bool inner = false;
  bool canLose = true;
  bool leaveWhenTold = false;
  std::vector<VClic> clicks;
  std::vector<std::pair<VFrame*, VFrame*>> changes;

 private:
  uint32_t rgb_;
};

// A frame that draws only a bar across its middle: the rest shows what lies
// under it when it is transparent.
class Bar : public VFrame {
 public:
  Bar(VView* parent, const VRect& rect) : VFrame(parent, &rect) {}
  void DrawContent(VPainter* p) override {
    p->SetFillColorRGB(0x0000FF);
    p->PaintRect(0, GetHeight() / 2 - 2, GetWidth(), 4);
  }
};

// A view that records the notifications that reach it.
class Listener : public VView {
 public:
  Listener(VView* parent, const VRect& rect) : VView(parent, &rect) {}
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override {
    heard.emplace_back(code, data);
    return VView::Notify(sender, code, data);
  }
  std::vector<std::pair<int32_t, intptr_t>> heard;
};

class Frames : public qz_test::SystemTest {
 protected:
  void SetUp() override {
    qz_test::SystemTest::SetUp();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::SetClock(&clock_);
    VI_CreateManager();
  }
  void TearDown() override {
    DeleteVIManager();
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    qz_test::SystemTest::TearDown();
  }
  // A shown document window of 200 by 140 at (40, 60) on the screen.
  static VWindow* MakeWindow() {
    auto* w = new VWindow(nullptr, kWindowDocument, true, false, true);
    w->SetPosition(40, 60, 0);
    w->SetSize(200, 140, 0);
    w->SetVisible(true);
    return w;
  }
  static uint32_t Pixel(VWindow* w, int16_t h, int16_t v) {
    return TbxPortRaster(TbxWindowGetPort(w->GetPort()))->At(h, v) & 0xFFFFFF;
  }
  static bool UpdatePending(VWindow* w) { return !TbxWindowUpdateRegion(w->GetPort()).Empty(); }
  static void ClearUpdate(VWindow* w) {
    TbxWindowBeginUpdate(w->GetPort());
    TbxWindowEndUpdate(w->GetPort());
  }
  static VClic ClickAt(int32_t x, int32_t y) { return VClic(x, y, TbxTickCount(), 0); }
  tbx::FakeClock clock_;
};

TEST_F(Frames, OverlappingChildrenDrawThroughTheirVisibleRegions) {
  VWindow* w = MakeWindow();
  auto* view = new VView(w);
  auto* back = new Swatch(view, VRect(10, 10, 110, 80), 0xCC3333);
  auto* front = new Swatch(view, VRect(70, 50, 110, 80), 0x33AA33);
  const VRect nestedPlace(20, 100, 80, 30);
  auto* nested = new VView(view, &nestedPlace);
  new Swatch(nested, VRect(10, 5, 90, 20), 0x3366CC);  // reaches beyond its view
  front->inner = true;
  view->Invalidate(2);
  // The back frame again, alone: it must not draw over the one in front.
  back->Invalidate(2);
  EXPECT_EQ(Pixel(w, 100, 70), 0x33AA33u);
  EXPECT_EQ(Pixel(w, 50, 30), 0xCC3333u);
  EXPECT_EQ(Pixel(w, 99, 110), 0x3366CCu);
  EXPECT_NE(Pixel(w, 101, 110), 0x3366CCu);  // clipped to its view
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(w->GetPort())), "frames_overlapping"));
  delete w;
}

TEST_F(Frames, InvalidationModesMarkDrawOrHandToTheTop) {
  VWindow* w = MakeWindow();
  auto* frame = new Swatch(w, VRect(10, 10, 50, 40), 0x808000);
  ClearUpdate(w);
  frame->draws = 0;
  frame->Invalidate(0);
  EXPECT_FALSE(UpdatePending(w));
  frame->Invalidate(1);
  EXPECT_TRUE(UpdatePending(w));
  EXPECT_EQ(frame->draws, 0);
  frame->Invalidate(2);  // drawn now, and the drawn area validated
  EXPECT_EQ(frame->draws, 1);
  EXPECT_FALSE(UpdatePending(w));
  EXPECT_EQ(Pixel(w, 30, 30), 0x808000u);
  frame->Invalidate(3);  // the top frame marks it
  EXPECT_TRUE(UpdatePending(w));
  EXPECT_EQ(frame->draws, 1);
  // Mode 2 while a drawing is open only marks.
  ClearUpdate(w);
  ASSERT_NE(w->GetPainter(), nullptr);
  frame->Invalidate(2);
  EXPECT_EQ(frame->draws, 1);
  EXPECT_TRUE(UpdatePending(w));
  w->EndDrawing();
  // Hidden: SetSize changes nothing on the window.
  ClearUpdate(w);
  frame->SetVisible(false);
  ClearUpdate(w);
  frame->SetSize(20, 20, 1);
  EXPECT_FALSE(UpdatePending(w));
  EXPECT_EQ(frame->GetWidth(), 20);
  frame->SetVisible(false);  // unchanged: nothing
  EXPECT_FALSE(UpdatePending(w));
  delete w;
}

TEST_F(Frames, ATransparentFrameInModeTwoShowsItsParent) {
  VWindow* w = MakeWindow();
  auto* view = new Listener(w, VRect(0, 0, 200, 140));
  auto* under = new Swatch(view, VRect(20, 20, 100, 60), 0xDDAA00);
  auto* bar = new Bar(view, VRect(30, 30, 60, 30));
  view->Invalidate(2);
  // Something else over the bar's place, as a stale drawing would leave.
  TbxPortSet(TbxWindowGetPort(w->GetPort()));
  TbxRectPaint(TbxRect{30, 30, 60, 90});
  bar->SetTransparent(true);
  bar->Invalidate(2);
  EXPECT_EQ(Pixel(w, 35, 32), 0xDDAA00u);  // the parent's child under it
  EXPECT_EQ(Pixel(w, 35, 45), 0x0000FFu);  // its own bar
  (void)under;
  delete w;
}

TEST_F(Frames, TheWheelScrollsFromSixPixelsAtFortyEightANotch) {
  VWindow* w = MakeWindow();
  auto* view = new Listener(w, VRect(0, 0, 200, 140));
  auto* low = new Swatch(view, VRect(0, 0, 50, 5), 0);
  auto* tall = new Swatch(view, VRect(0, 10, 50, 6), 0);
  struct Case {
    VFrame* frame;
    int16_t notches;
    bool shift;
    std::vector<std::pair<int32_t, intptr_t>> want;
  };
  const Case cases[] = {
      {low, 1, false, {}},
      {tall, 1, false, {{-972, 0}, {-988, -48}, {-971, 0}}},
      {tall, -2, true, {{-972, 0}, {-989, 96}, {-971, 0}}},
  };
  for (const Case& c : cases) {
    view->heard.clear();
    VClic click = ClickAt(5, c.frame->GetTop() + 2);
    click.SetWheelDelta(c.notches);
    click.SetShift(c.shift);
    w->DispatchWheel(click);
    EXPECT_EQ(view->heard, c.want) << c.frame->GetHeight() << " " << c.notches;
  }
  delete w;
}

TEST_F(Frames, ClicksGoToTheTopmostChildAndTheFocusGuardSwallowsThem) {
  VWindow* w = MakeWindow();
  auto* a = new Swatch(w, VRect(10, 10, 60, 60), 0);
  auto* b = new Swatch(w, VRect(40, 40, 60, 60), 0);
  VClic shared = ClickAt(50, 50);
  EXPECT_TRUE(w->DispatchClick(shared));
  ASSERT_EQ(b->clicks.size(), 1u);
  EXPECT_TRUE(a->clicks.empty());
  EXPECT_EQ(b->clicks[0].h, 10);  // in the child's coordinates
  EXPECT_EQ(shared.h, 50);        // moved back
  EXPECT_EQ(w->HitTest(shared, true), b);
  b->SetClickable(false);
  EXPECT_EQ(w->HitTest(shared, true), a);
  EXPECT_EQ(w->HitTest(shared, false), b);
  b->SetClickable(true);
  // a holds the focus and may not lose it: a click on b is swallowed.
  a->SetFocusable(true);
  ASSERT_TRUE(a->RequestFocus());
  a->canLose = false;
  VClic onB = ClickAt(90, 90);
  EXPECT_TRUE(w->DispatchClick(onB));
  EXPECT_EQ(b->clicks.size(), 1u);
  VClic onA = ClickAt(20, 20);
  EXPECT_TRUE(w->DispatchClick(onA));
  EXPECT_EQ(a->clicks.size(), 1u);
  a->canLose = true;
  EXPECT_TRUE(w->DispatchClick(onB));
  EXPECT_EQ(b->clicks.size(), 2u);
  delete w;
}

TEST_F(Frames, TwoWindowsOnOneNativeWindowTheNewerFoundFirst) {
  const unsigned char title[] = "\004Doc1";
  const TbxWindow native =
      TbxWindowNew(TbxRect{50, 50, 150, 250}, title, true, 0, kTbxWindowInFront, true, 0);
  for (bool olderFirst : {false, true}) {
    auto* older = new VWindow(nullptr, native);
    auto* newer = new VWindow(nullptr, native);
    EXPECT_EQ(FindWindowByHWND(native), newer);
    EXPECT_EQ(newer->GetOlderWrapper(), older);
    EXPECT_EQ(*older->GetTitle(), "Doc1");
    if (olderFirst) {
      delete older;
      EXPECT_EQ(FindWindowByHWND(native), newer);
      EXPECT_EQ(newer->GetOlderWrapper(), nullptr);
      delete newer;
    } else {
      delete newer;
      EXPECT_EQ(FindWindowByHWND(native), older);
      delete older;
    }
    EXPECT_EQ(FindWindowByHWND(native), nullptr);
  }
  EXPECT_TRUE(TbxWindowIsToolbox(native));  // adopted windows are not disposed of
}

TEST_F(Frames, AWindowWithOneChildSizesItAndZoomComesBack) {
  VWindow* w = MakeWindow();
  auto* only = new Swatch(w, VRect(5, 5, 10, 10), 0);
  w->SetSize(180, 120, 0);
  EXPECT_EQ(only->GetLeft(), 0);
  EXPECT_EQ(only->GetWidth(), 180);
  EXPECT_EQ(only->GetHeight(), 120);
  const VRect before(w->GetLeft(), w->GetTop(), w->GetWidth(), w->GetHeight());
  w->ToggleZoom();
  EXPECT_TRUE(w->IsZoomed());
  EXPECT_GT(w->GetWidth(), before.GetWidth());
  w->ToggleZoom();
  EXPECT_EQ(VRect(w->GetLeft(), w->GetTop(), w->GetWidth(), w->GetHeight()).GetWidth(),
            before.GetWidth());
  EXPECT_EQ(w->GetLeft(), before.GetLeft());
  EXPECT_EQ(w->GetTop(), before.GetTop());
  EXPECT_EQ(w->GetHeight(), before.GetHeight());
  delete w;
}

TEST_F(Frames, ClickCountsByDistanceAndTheSameClickTwice) {
  MakeSystem();
  struct Step {
    int32_t x;
    uint32_t ticks;
    int16_t want;
  };
  // 1 pixel apart: a double click; 3 pixels apart: a new single click.
  const Step steps[] = {{100, 1000, 1}, {101, 1010, 2}, {104, 1020, 1}, {104, 1020, 1}};
  for (const Step& s : steps) {
    TbxEvent e{kTbxMouseDown, 0, s.ticks, TbxPoint{20, int16_t(s.x)}, 0};
    VClic click(e, 0);
    EXPECT_EQ(click.ComputeClickCount(), s.want) << s.x;
  }
  TbxEvent up{kTbxMouseUp, 0, 1030, TbxPoint{20, 104}, 0};
  VClic release(up, 0);
  EXPECT_TRUE(release.IsButtonUp());
  EXPECT_EQ(release.ComputeClickCount(), 0);
}

TEST_F(Frames, KeysFromEvents) {
  struct Case {
    const char* name;
    uint32_t message;
    uint16_t modifiers;
    uint16_t character, key;
    bool command;
  };
  const Case cases[] = {
      {"Control-Backspace", 0x337F, 0, 0, kKeyBackspace, true},
      {"Return: a control character", 0x240D, 0, 0, kKeyReturn, false},
      {"a letter", 0x0061, kTbxShiftKey, 'a', 'A', false},
      {"Tab", 0x3009, kTbxShiftKey, 0, kKeyTab, false},
      {"keypad 5", 0x5735, 0, '5', 133, false},
  };
  for (const Case& c : cases) {
    VKeySwitch key(TbxEvent{kTbxKeyDown, c.message, 0, TbxPoint{}, c.modifiers});
    EXPECT_TRUE(key.IsValid()) << c.name;
    EXPECT_EQ(key.GetChar(), c.character) << c.name;
    EXPECT_EQ(key.GetKey(), c.key) << c.name;
    EXPECT_EQ(key.IsCommand(), c.command) << c.name;
  }
  VKeySwitch backspace(TbxEvent{kTbxKeyDown, 0x337F, 0, TbxPoint{}, 0});
  EXPECT_EQ(backspace.GetMacChar(), 8);
}

TEST_F(Frames, TabWrapsAndAListenerMayLeaveWhileTold) {
  VWindow* w = MakeWindow();
  std::vector<Swatch*> fields;
  for (int i = 0; i < 3; ++i) {
    fields.push_back(new Swatch(w, VRect(10, 10 + 30 * i, 80, 20), 0));
    fields.back()->SetFocusable(true);
  }
  auto* quitter = new Swatch(w, VRect(120, 10, 20, 20), 0);
  auto* stayer = new Swatch(w, VRect(120, 40, 20, 20), 0);
  quitter->SetFocusListener(true);
  stayer->SetFocusListener(true);
  quitter->leaveWhenTold = true;
  VFocusMgr* focus = w->GetFocusMgr();
  const VKeySwitch tab(9, kKeyTab, false, false, false);
  const VKeySwitch backTab(9, kKeyTab, false, false, true);
  EXPECT_EQ(w->HandleKeyDown(tab), kFocusKeyMoved);
  EXPECT_EQ(focus->GetFocusedFrame(), fields[0]);
  w->HandleKeyDown(tab);
  w->HandleKeyDown(tab);
  EXPECT_EQ(focus->GetFocusedFrame(), fields[2]);
  w->HandleKeyDown(tab);  // past the last: the first again
  EXPECT_EQ(focus->GetFocusedFrame(), fields[0]);
  w->HandleKeyDown(backTab);  // before the first: the last
  EXPECT_EQ(focus->GetFocusedFrame(), fields[2]);
  EXPECT_EQ(quitter->changes.size(), 1u);  // told once, then gone
  EXPECT_EQ(stayer->changes.size(), 5u);
  // A focused frame that may not lose the focus keeps it on Tab and against
  // requests.
  fields[2]->canLose = false;
  EXPECT_EQ(w->HandleKeyDown(tab), kFocusKeyUnused);
  EXPECT_FALSE(fields[0]->RequestFocus());
  EXPECT_EQ(focus->GetFocusedFrame(), fields[2]);
  fields[2]->canLose = true;
  // A focused frame that goes away clears the focus and the tab order.
  delete fields[2];
  EXPECT_EQ(focus->GetFocusedFrame(), nullptr);
  EXPECT_EQ(focus->TabOrder().size(), 2u);
  // Nothing can take the focus: Tab clears it.
  fields[0]->SetVisible(false);
  fields[1]->SetVisible(false);
  ASSERT_TRUE(fields[1]->RequestFocus());
  w->HandleKeyDown(tab);
  EXPECT_EQ(focus->GetFocusedFrame(), nullptr);
  delete w;
}

TEST_F(Frames, ActivationGivesTheFocusToTheDefaultFrame) {
  VWindow* w = MakeWindow();
  auto* field = new Swatch(w, VRect(10, 10, 80, 20), 0);
  field->SetFocusable(true);
  field->MakeDefaultFocus();
  EXPECT_EQ(field->GetDefaultFocus(), field);
  w->FocusLost(nullptr);
  EXPECT_EQ(field->GetFocusedFrame(), nullptr);
  w->FocusGained();
  EXPECT_EQ(field->GetFocusedFrame(), field);
  EXPECT_TRUE(field->HasFocus());
  EXPECT_EQ(CurrentFocusManager(), w->GetFocusMgr());
  delete w;
  EXPECT_EQ(CurrentFocusManager(), nullptr);
}

}  // namespace

namespace {

constexpr TbxResType kXcom = TbxFourCC("XCOM");

std::vector<uint8_t> Xcom(const std::vector<std::pair<int32_t, std::string>>& entries,
                          int count = -1) {
  if (count < 0) count = int(entries.size());
  std::vector<uint8_t> out = {uint8_t(count >> 8), uint8_t(count)};
  for (const auto& [number, name] : entries) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(uint32_t(number) >> shift));
    std::vector<uint8_t> field(32, 0);
    field[0] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), field.begin() + 1);
    out.insert(out.end(), field.begin(), field.end());
  }
  return out;
}

class CountingListener : public ICommandListener {
 public:
  void CommandChanged(VCommand*) override { ++told; }
  int told = 0;
};

// A frame that draws the painter's placeholder over itself, or over the
// shape it is given, moved by (8, 4).
class Placeholder : public VFrame {
 public:
  Placeholder(VView* parent, const VRect& rect) : VFrame(parent, &rect) {}
  void DrawContent(VPainter* p) override {
    p->SetFillColorRGB(0xFFFFFF);
    p->PaintRect(0, 0, GetWidth(), GetHeight());
    DrawPlaceholderInFrame(p, shape ? 8 : 0, shape ? 4 : 0, nullptr, shape ? &box : nullptr, 0);
  }
  bool shape = false;
  VRect box{2, 2, 10, 10};
};

// The placeholder outlines the whole frame, or the shape moved by (x, y);
// titles come from text of a length; the shortcut's text is asked up the
// tree, and a command without a value has no text.
TEST_F(Frames, PlaceholdersTitlesShortcutsAndValueTexts) {
  VWindow* w = MakeWindow();
  auto* view = new VView(w);
  auto* frame = new Placeholder(view, VRect(20, 20, 60, 40));
  frame->Invalidate(2);
  EXPECT_NE(Pixel(w, 20, 20), 0xFFFFFFu) << "drawn at the frame's corner";
  frame->shape = true;
  frame->Invalidate(2);
  EXPECT_EQ(Pixel(w, 20, 20), 0xFFFFFFu) << "the frame's corner left";
  EXPECT_NE(Pixel(w, 20 + 8 + 2, 20 + 4 + 2), 0xFFFFFFu) << "the shape's corner, moved";
  EXPECT_EQ(Pixel(w, 70, 50), 0xFFFFFFu) << "nothing beyond the shape";

  frame->SetTitleText("ab\0c", 4);
  ASSERT_NE(frame->GetTitle(), nullptr);
  EXPECT_EQ(*frame->GetTitle(), std::string("ab\0c", 4));
  frame->SetTitleText(nullptr, 0);
  EXPECT_EQ(*frame->GetTitle(), "");
  EXPECT_EQ(frame->GetCommandShortcut(3), nullptr) << "nobody up the tree answers";
  delete w;

  VCommand command(3);
  VText text;
  text.FromCString("old", kEncodingMacRoman);
  command.GetValueText(&text);
  EXPECT_EQ(text.GetLength(), 0) << "no value: cleared";
  command.SetLongValue(nullptr, 42, 0);
  command.GetValueText(&text);
  EXPECT_EQ(text.CompareToCString("42", kEncodingMacRoman, true), 0);
}

TEST_F(Frames, CommandsFromXcomAndRadioGroups) {
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(folder_.Join("commands.rsrc"), &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, 0, 0, 0);
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  {
    VMacResFile file(ref);
    // The stored count says 4; the fourth entry is not there.
    const auto main = Xcom({{-5, "Align"}, {7, "Bold"}, {7, "Bold again"}}, 4);
    const auto group = Xcom({{11, "Left"}, {0, "skipped"}, {12, "Right"}});
    VText groupName;
    groupName.FromCString("Align", kEncodingMacRoman);
    ASSERT_EQ(file.AddResourceData(kXcom, 500, nullptr, main.data(), int32_t(main.size())), 500);
    ASSERT_EQ(file.AddResourceData(kXcom, 501, &groupName, group.data(), int32_t(group.size())),
              501);
    VCommandMgr commands(&file, 500);
    EXPECT_EQ(commands.GetCount(), 12);
    VCommand* head = commands.GetCommand(5);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->IsGroupHead());
    ASSERT_EQ(head->GetGroupMembers().size(), 2u);
    EXPECT_EQ(commands.GetCommand(7)->GetName(), "Bold again");
    VCommand* left = commands.GetCommand(11);
    VCommand* right = commands.GetCommand(12);
    ASSERT_TRUE(left != nullptr && right != nullptr);
    EXPECT_EQ(left->GetGroupHead(), head);
    EXPECT_EQ(commands.GetCommand(13), nullptr);

    CountingListener heardRight;
    right->AddListener(&heardRight);
    head->SetLongValue(nullptr, 12, 1);
    EXPECT_EQ(right->GetLongValue(), 1);
    EXPECT_EQ(left->GetLongValue(), 0);
    head->SetLongValue(nullptr, kCommandMixed, 1);
    EXPECT_EQ(right->GetLongValue(), 2);
    EXPECT_EQ(left->GetLongValue(), 2);
    heardRight.told = 0;
    left->SetLongValue(nullptr, 1, 1);  // one member on: the others off, the head its number
    EXPECT_EQ(left->GetLongValue(), 1);
    EXPECT_EQ(right->GetLongValue(), 0);
    EXPECT_EQ(head->GetLongValue(), 11);
    EXPECT_GE(heardRight.told, 1);
    // Unchanged values and states tell nobody.
    CountingListener heardBold;
    VCommand* bold = commands.GetCommand(7);
    bold->AddListener(&heardBold);
    bold->SetLongValue(nullptr, 3, 1);
    EXPECT_EQ(heardBold.told, 1);
    bold->SetLongValue(nullptr, 3, 1);
    bold->SetEnabled(true, 1);
    EXPECT_EQ(heardBold.told, 1);
    bold->SetEnabled(false, 1);
    EXPECT_EQ(heardBold.told, 2);
    EXPECT_FALSE(bold->IsEnabled());
    // A missing resource leaves the manager empty.
    commands.LoadFromResource(&file, 999);
    EXPECT_EQ(commands.GetCount(), 0);
  }
  TbxResourceFileClose(ref);
}

}  // namespace
