#include "forms/controls/shared_text_edit.h"

#include <new>

#include "drawing/looks/look_handler.h"
#include "gui/text/native_text_edit.h"
#include "gui/text/vframe_text_edit.h"
#include "platform/mac_roman.h"
#include "platform/tbx_fonts.h"

namespace {

constexpr uint32_t kSharedEditOptions = 0x10044;

struct SharedEditState {
  VFrameTextEdit* edit = nullptr;
  SharedEditSettings applied;
  uint8_t changed = 1;
  SharedEditApplications counts;
};

SharedEditState& State() {
  static SharedEditState state;
  return state;
}

std::u16string Units(const std::string& macRoman) {
  std::u16string out;
  out.reserve(macRoman.size());
  for (unsigned char c : macRoman) out.push_back(char16_t(tbx::MacRomanToUnicode(c)));
  return out;
}

}  // namespace

VFrameTextEdit* ControlsHiddenEdit() {
  SharedEditState& s = State();
  if (!s.edit) {
    const VRect empty(0, 0, 0, 0);
    const VPoint margins{1, 1};
    s.edit = new (std::nothrow) VFrameTextEdit(nullptr, kSharedEditOptions, &empty, &margins);
    UseFormPixelSizes(s.edit);
    s.changed = 1;
  }
  return s.edit;
}

void UseFormPixelSizes(VFrameTextEdit* edit) {
  NativeTextEdit* native = edit ? edit->GetNativeEdit() : nullptr;
  if (native) native->SetZoom(72, kTbxPixelsPerInch);
}

void DisposeSharedTextEdit() {
  SharedEditState& s = State();
  delete s.edit;
  s.edit = nullptr;
  s.changed = 1;
}

void MarkSharedEditSettingsChanged() { State().changed = 1; }

const SharedEditApplications& SharedEditApplicationCounts() { return State().counts; }

bool RenderThroughSharedEdit(const SharedEditSettings& want, const std::string& text,
                             const TbxRect& rect, VPainter* painter) {
  VFrameTextEdit* edit = ControlsHiddenEdit();
  if (!edit) return false;
  SharedEditState& s = State();
  EditSettingsCache cache{s.applied, s.changed};
  const bool drawn = RenderThroughEdit(edit, &cache, want, &text, rect, painter, &s.counts);
  s.applied = cache.applied;
  s.changed = cache.changed;
  return drawn;
}

bool RenderThroughEdit(VFrameTextEdit* edit, EditSettingsCache* cache,
                       const SharedEditSettings& want, const std::string* text, const TbxRect& rect,
                       VPainter* painter, SharedEditApplications* counts) {
  if (!edit || !cache) return false;
  SharedEditApplications ignored;
  SharedEditApplications& n = counts ? *counts : ignored;
  const bool all = cache->changed != 0;
  SharedEditSettings& have = cache->applied;
  auto differs = [all](auto a, auto b) { return all || a != b; };
  if (differs(want.options, have.options)) {
    edit->SetStyleFlags(want.options);
    have.options = want.options;
    ++n.settings;
  }
  // The text (when given), the position and the size go in every time.
  if (text) {
    if (NativeTextEdit* native = edit->GetNativeEdit()) native->SetText(Units(*text), false);
  }
  edit->SetPosition(rect.left, rect.top, 0);
  edit->SetSize(rect.right - rect.left, rect.bottom - rect.top, 0);
  ++n.texts;
  if (differs(want.background, have.background)) {
    edit->SetBackgroundRGBColor(Color48Of(want.background));
    have.background = want.background;
    ++n.settings;
  }
  if (differs(want.textColor, have.textColor)) {
    edit->SetTextRGBColor(Color48Of(want.textColor), 0);
    have.textColor = want.textColor;
    ++n.settings;
  }
  if (differs(want.font, have.font)) {
    edit->SetFontByNumber(want.font, 0);
    have.font = want.font;
    ++n.settings;
  }
  if (differs(want.size, have.size)) {
    edit->SetFontSize(want.size, 0);
    have.size = want.size;
    ++n.settings;
  }
  if (differs(want.style, have.style)) {
    edit->SetBold((want.style & 1) != 0, 0);
    edit->SetItalic((want.style & 2) != 0, 0);
    edit->SetUnderline((want.style & 4) != 0, 0);
    edit->SetStrikeout((want.style & 8) != 0, 0);
    have.style = want.style;
    ++n.settings;
  }
  if (differs(want.alignment, have.alignment)) {
    edit->SetAlignment(want.alignment, false);
    have.alignment = want.alignment;
    ++n.settings;
  }
  cache->changed = 0;
  return edit->RenderToMetafile(
             painter, VRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
             false) != 0;
}
