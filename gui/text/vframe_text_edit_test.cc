// The text-edit frame: its option bits and style scopes, the modified flag,
// moving inserts, drops through the callback; in a window under scripted
// keys and clicks, typing, a word taken by a double click, undo and paste;
// a styled paragraph against its golden.
#include "gui/text/vframe_text_edit.h"

#include "gui/text/text_edit_drop_locator.h"

#include <gtest/gtest.h>

#include <string>

#include "drawing/looks/appearance_manager.h"
#include "gui/frames/key_switch.h"
#include "gui/frames/vwindow.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_scrap.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "tests/golden.h"

namespace {

std::string Utf8(VFrameTextEdit& edit) {
  VText text;
  edit.GetText(&text, 0, -1);
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    const UniChar c = text.GetUniChar(i);
    out.push_back(c < 128 ? char(c) : '#');
  }
  return out;
}

// Plain ASCII as a text (no international layer in these tests).
VText T(const char* s) {
  VText t;
  for (; *s; ++s) t.AppendUniChar(UniChar(uint8_t(*s)));
  return t;
}

std::string Sel(const VFrameTextEdit& edit) {
  int32_t s, e;
  edit.GetSelection(&s, &e);
  return std::to_string(s) + ".." + std::to_string(e);
}

class TextFrames : public testing::Test {
 protected:
  void SetUp() override {
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::ResetScrap();
    tbx::SetClock(&clock_);
    VI_CreateManager();
    window_ = new VWindow(nullptr, kWindowDocument, true, false, true);
    window_->SetPosition(40, 60, 0);
    window_->SetSize(240, 120, 0);
    window_->SetVisible(true);
    const VRect rect(10, 10, 220, 100);
    const VPoint margins{4, 3};
    edit_ = new VFrameTextEdit(window_, 0x1 | 0x40000, &rect, &margins);
  }
  void TearDown() override {
    delete window_;
    DeleteVIManager();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetScrap();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    if (madeMgr_) DeleteGlobalMemoryMgr();
  }
  // Runs a script of input and hands its events to the window and the edit
  // as the program's event loop would: clicks to the window, keys to the
  // edit.
  void Run(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(script, &error)) << error;
    TbxEvent event;
    const uint16_t mask = uint16_t(1 << kTbxMouseDown | 1 << kTbxKeyDown | 1 << kTbxAutoKey);
    for (int guard = 0; guard < 400; ++guard) {
      if (!TbxEventNext(mask, &event, 1)) {
        if (tbx::InputSourceDone()) break;
        continue;
      }
      if (event.what == kTbxMouseDown) {
        VClic click(event, window_->GetPort());
        window_->DispatchClick(click);
      } else if (event.what == kTbxKeyDown || event.what == kTbxAutoKey) {
        VKeySwitch key(event);
        if (key.IsValid()) edit_->HandleKeyDown(key);
      }
    }
  }
  std::string At(const VPoint& p) const {
    return std::to_string(window_->GetLeft() + edit_->GetLeft() + p.h) + " " +
           std::to_string(window_->GetTop() + edit_->GetTop() + p.v);
  }
  // The frame point of a character.
  VPoint PointOf(int32_t position) {
    int32_t h = 0;
    VPoint p = edit_->GetNativeEdit()->PointFromChar(position, &h);
    p.h -= edit_->GetWindowPosition().h;
    p.v += h / 2 - edit_->GetWindowPosition().v;
    return p;
  }
  tbx::FakeClock clock_;
  VWindow* window_ = nullptr;
  VFrameTextEdit* edit_ = nullptr;
  bool madeMgr_ = false;
};

TEST_F(TextFrames, OptionBitsMapToNativeOptions) {
  NativeTextEdit* native = edit_->GetNativeEdit();
  EXPECT_TRUE(native->GetOption(1));  // creation bit 0: native bit 1, option 1
  EXPECT_TRUE(native->IsNativeWindowShown());
  edit_->SetOption(3, true);  // not one bit: no option
  EXPECT_FALSE(edit_->GetOption(3));
  EXPECT_FALSE(native->GetOption(3) || native->GetOption(4));
  edit_->SetOption(0x4, true);
  EXPECT_TRUE(native->GetOption(3));
  edit_->SetOption(0x80000, true);  // bit 19: option 19
  EXPECT_TRUE(native->GetOption(19));
  edit_->SetStyleFlags(0x800000);
  EXPECT_TRUE(native->GetOption(23));
  EXPECT_TRUE(edit_->GetOption(0x800000));
  EXPECT_FALSE(native->GetOption(3));
  EXPECT_FALSE(edit_->GetOption(0x40000));  // bit 18 clear: the window hidden
  edit_->SetStyleFlags(0);
  VFrameTextEdit plain(window_, 0x1, nullptr, nullptr);
  EXPECT_TRUE(plain.GetNativeEdit()->GetOption(1));
  {
    VNoDrawFrameTextEdit guard(&plain);
    EXPECT_TRUE(plain.GetOption(0x800000));
  }
  EXPECT_FALSE(plain.GetOption(0x800000));
  VNoDrawFrameTextEdit none(nullptr);
}

TEST_F(TextFrames, StyleScopesAndFontNumbers) {
  edit_->SetText(T("hello"), false);
  edit_->SetSelection(1, 3);
  edit_->SetFontSize(0, 1);
  NativeTextEdit* native = edit_->GetNativeEdit();
  EXPECT_EQ(native->GetCharFormat(true).points, 12);
  EXPECT_EQ(native->GetCharFormat(false).points, 10);
  edit_->SetBold(true, 2);  // no such scope
  EXPECT_FALSE(native->GetCharFormat(true).bold);
  edit_->SetBold(true, 0);
  edit_->SetSelection(0, 1);
  EXPECT_TRUE(native->GetCharFormat(true).bold);
  edit_->SetFontByNumber(kTbxBulletFont, 0);
  EXPECT_TRUE(edit_->GetOption(0x200));
  edit_->SetFontByNumber(kTbxApplFont, 0);
  EXPECT_FALSE(edit_->GetOption(0x200));
  edit_->SetTextRGBColor(TbxColor48{0xFFFF, 0x8080, 0}, 0);
  EXPECT_EQ(native->GetCharFormat(false).color, 0x0080FFu);
  edit_->SetAlignment(7, false);
  EXPECT_EQ(edit_->GetCachedAlignment(), 0);
  edit_->SetAlignment(3, true);
  EXPECT_EQ(edit_->GetCachedAlignment(), -1);
  edit_->SetAlignmentIfChanged(2, false);
  EXPECT_EQ(native->GetAlignment(0), 2);
}

TEST_F(TextFrames, NavigationKeysLeaveTheTextUnmodified) {
  edit_->SetText(T("abc"), false);
  edit_->SetModified(false);
  edit_->HandleKeyDown(VKeySwitch(29, kKeyRight, false, false, false));
  EXPECT_FALSE(edit_->IsModified());
  edit_->HandleKeyDown(VKeySwitch('x', 'X', false, false, false));
  EXPECT_TRUE(edit_->IsModified());
  EXPECT_TRUE(IsNavigationChar(1) && IsNavigationChar(12) && IsNavigationChar(31));
  EXPECT_FALSE(IsNavigationChar(2) || IsNavigationChar(13) || IsNavigationChar(32));
}

TEST_F(TextFrames, InsertMovingTheSelection) {
  edit_->SetText(T("0123456789ABCDEF"), false);
  edit_->SetSelection(2, 5);
  edit_->InsertText(T("abc"), 10, true, false);
  EXPECT_EQ(Utf8(*edit_), "0156789abcABCDEF");
  EXPECT_EQ(Sel(*edit_), "7..10");
  edit_->InsertText(T("xy"), 1, false, false);  // not moving: inserted and selected
  EXPECT_EQ(Utf8(*edit_), "0xy156789abcABCDEF");
  EXPECT_EQ(Sel(*edit_), "1..3");
  edit_->InsertText(T("!"), 0, true, true);  // a copy: inserted, the selection stays
  EXPECT_EQ(Utf8(*edit_), "!0xy156789abcABCDEF");
  VText empty;
  VFrameTextEdit fresh(window_, 0, nullptr, nullptr);
  EXPECT_EQ(fresh.GetText(&empty, 0, -1), 0);
  EXPECT_EQ(empty.GetLength(), 0);
}

struct Taken {
  int32_t charIndex = -1, kind = 0;
  std::string text;
  uint8_t value = 0, bytes[3] = {};
};

int32_t TakeDrop(VFrameTextEdit* edit, VFrameTextEdit* same, VFrameTextEditDropInfo* info,
                 void* object) {
  auto* taken = static_cast<Taken*>(object);
  EXPECT_EQ(edit, same);
  taken->charIndex = info->charIndex;
  taken->kind = info->GetKind();
  VText text;
  info->GetText(&text);
  for (int32_t i = 1; i <= text.GetLength(); ++i) taken->text.push_back(char(text.GetUniChar(i)));
  taken->value = info->value;
  std::copy(info->eventBytes, info->eventBytes + 3, taken->bytes);
  return 7;
}

TEST_F(TextFrames, DropsReachTheCallbackWithTheCharacterUnderThePoint) {
  edit_->SetText(T("abcdef"), false);
  Taken taken;
  EXPECT_EQ(edit_->SetDropCallback(&TakeDrop, &taken), nullptr);
  NativeTextEdit* native = edit_->GetNativeEdit();
  int32_t h = 0;
  const VPoint at = native->PointFromChar(3, &h);
  const uint8_t bytes[3] = {1, 2, 3};
  const std::string rtf = "{\\rtf1 {\\i dropped}}";
  EXPECT_EQ(native->Drop(kDropRichText, rtf.data(), int32_t(rtf.size()), VPoint{at.h, at.v + 2}, 4,
                         bytes),
            7);
  EXPECT_EQ(taken.charIndex, 3);
  EXPECT_EQ(taken.kind, kDropRichText);
  EXPECT_EQ(taken.text, "dropped");
  EXPECT_EQ(taken.value, 4);
  EXPECT_EQ(taken.bytes[0], 1);
  EXPECT_EQ(Utf8(*edit_), "abcdef");  // taken by the callback
  EXPECT_EQ(edit_->SetDropCallback(nullptr, nullptr), &TakeDrop);
  VFrameTextEditDropInfo info;
  EXPECT_EQ(info.GetKind(), kDropMacText);
  ASSERT_TRUE(info.SetData("mac", 3, kDropMacText));
  EXPECT_EQ(info.GetData()[3], 0);
  EXPECT_EQ(info.GetData()[4], 0);
}

TEST_F(TextFrames, ScriptedTypingDoubleClickUndoAndPaste) {
  edit_->RequestFocus();
  Run("text hello world\n");
  EXPECT_EQ(Utf8(*edit_), "hello world");
  EXPECT_TRUE(edit_->IsModified());
  // A double click on "world" takes the word.
  Run("dclick " + At(PointOf(8)) + "\n");
  EXPECT_EQ(Sel(*edit_), "6..11");
  Run("key x control\n");  // cut
  EXPECT_EQ(Utf8(*edit_), "hello ");
  Run("key home\nkey v control\n");
  EXPECT_EQ(Utf8(*edit_), "worldhello ");
  Run("key z control\n");
  EXPECT_EQ(Utf8(*edit_), "hello ");
  Run("key z control\n");
  EXPECT_EQ(Utf8(*edit_), "hello world");
  // A press and a drag select from "ello" to "wor".
  Run("drag " + At(PointOf(1)) + " " + At(PointOf(9)) + "\n");
  EXPECT_EQ(Sel(*edit_), "1..9");
  Run("key backspace\n");
  EXPECT_EQ(Utf8(*edit_), "hld");
}

// A drag that only text edits take finds the edit under the point and no
// frame elsewhere in the window, where the plain locator finds one.
TEST_F(TextFrames, TheTextEditLocatorAnswersOnlyTextEdits) {
  VDropFrameLocatorVFrameTextEdit textOnly;
  VDropFrameLocator plain;
  const TbxWindow native = window_->GetHWND();
  const VPoint inEdit{20, 20}, outside{230, 112};
  EXPECT_EQ(textOnly.FindFrame(native, inEdit), edit_);
  EXPECT_NE(plain.FindFrame(native, outside), nullptr);
  EXPECT_EQ(textOnly.FindFrame(native, outside), nullptr);
  EXPECT_EQ(textOnly.FindFrame(0, inEdit), nullptr) << "no window";
  EXPECT_EQ(textOnly.FindDropTarget(nullptr, native, inEdit), nullptr) << "no drop target here";
}

TEST_F(TextFrames, AStyledParagraphMatchesItsGolden) {
  edit_->SetText(T("Bold, italic and red words wrap at the edge of the frame."), false);
  edit_->SetFontSize(11, 0);
  edit_->SetSelection(0, 4);
  edit_->SetBold(true, 1);
  edit_->SetSelection(6, 12);
  edit_->SetItalic(true, 1);
  edit_->SetSelection(17, 20);
  edit_->SetTextColor(0x0000CC, 1);
  edit_->SetUnderline(true, 1);
  edit_->SetSelection(21, 26);
  edit_->SetStrikeout(true, 1);
  edit_->SetBackgroundColor(0xEEFFFF);
  edit_->SetAlignment(2, false);
  edit_->SetSelection(0, 0);
  edit_->Invalidate(2);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(window_->GetPort())),
                            "text_edit_styled_paragraph"));
}

// Without a painter the text goes into the current port, and into the
// picture the port records; scaled, a rectangle of points is drawn at 96
// pixels an inch.
TEST_F(TextFrames, RenderingWithoutAPainterRecordsIntoThePicture) {
  edit_->SetText(T("Recorded"), false);
  TbxPort port = 0;
  const TbxRect bounds{0, 0, 60, 200};
  ASSERT_EQ(TbxOffscreenNew(bounds, 32, &port), 0);
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port);
  const TbxHandle picture = TbxPictureOpen(bounds);
  ASSERT_TRUE(picture);
  EXPECT_EQ(edit_->RenderToMetafile(nullptr, VRect(0, 0, 200, 40), false), 1);
  TbxPictureClose();
  auto ink = [&](int32_t rows) {
    const TbxRaster* r = TbxPortRaster(port);
    int32_t lowest = -1;
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < 200; ++x)
        if ((r->At(x, y) & 0xFFFFFF) != 0xFFFFFF) lowest = y;
    return lowest;
  };
  EXPECT_EQ(ink(60), -1);  // recorded, not drawn
  TbxPictureDraw(picture, bounds);
  const int32_t plain = ink(60);
  EXPECT_GT(plain, 0);
  TbxRectErase(bounds);
  EXPECT_EQ(edit_->RenderToMetafile(nullptr, VRect(0, 0, 150, 30), true), 1);
  EXPECT_GT(ink(60), plain);  // larger text reaches lower
  TbxPictureDispose(picture);
  TbxPortSet(previous);
  TbxPortDispose(port);
}

}  // namespace
