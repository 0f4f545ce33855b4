#include "forms/entry/filtered_text_edit.h"

#include <algorithm>
#include <cstring>

#include "forms/entry/entry_filter.h"
#include "gui/frames/key_switch.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_clipboard.h"
#include "platform/mac_roman.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_text_edit.h"

namespace {

// What the edit holds: its filter's limit, within the native edit's maximum.
int32_t EditLimit(TbxHandle filter) {
  return std::min(UnmaskedLengthLimit(filter), kNativeTextMaxChars);
}

std::string Bytes(const VString& text) {
  std::string out(size_t(text.GetLength()), '\0');
  if (!out.empty()) out.resize(size_t(text.ToBlock(out.data(), int32_t(out.size()), 0)));
  return out;
}

// UTF-16 units of the native edit and Mac Roman bytes, one for one
// (characters Mac Roman lacks become '?').
std::string MacBytes(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  for (const char16_t u : units) {
    if (u < 0x80) {
      out.push_back(char(u));
      continue;
    }
    char c = '?';
    for (int b = 0x80; b < 256; ++b)
      if (tbx::MacRomanToUnicode(uint8_t(b)) == u) c = char(b);
    out.push_back(c);
  }
  return out;
}

std::u16string Units(const std::string& bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char c : bytes) out.push_back(char16_t(tbx::MacRomanToUnicode(uint8_t(c))));
  return out;
}

// The clipboard's 'TEXT' as Mac Roman bytes (empty when it holds none).
std::string ClipboardText() {
  std::string out;
  const TbxHandle h = TbxHandleNew(0);
  if (!h) return out;
  const int32_t length = TbxClipboardGet(h, TbxFourCC("TEXT"), nullptr);
  if (length > 0 && TbxHandleGetSize(h) >= length)
    out.assign(static_cast<const char*>(TbxHandleDeref(h)), size_t(length));
  TbxHandleDispose(h);
  return out;
}

}  // namespace

VFilteredTextEdit::VFilteredTextEdit(VView* parent, uint32_t options, const VRect* rect,
                                     const VPoint* margins, VFormObject* owner)
    : VFrameTextEdit(parent, options, rect, margins), owner_(owner) {}

VFilteredTextEdit::~VFilteredTextEdit() { DisposeEntryFilter(own_); }

TbxHandle VFilteredTextEdit::Filter() const {
  if (!filtering_) return TbxHandle{};
  return ownerSlot_ != nullptr ? *ownerSlot_ : own_;
}

void VFilteredTextEdit::SetFormat(TbxConstPString filter) {
  DisposeEntryFilter(own_);
  own_ = TbxHandle{};
  template_.clear();
  if (filter == nullptr || filter[0] == 0) return;
  unsigned char templ[256];
  own_ = ParseEntryFilter(filter, templ);
  template_.assign(reinterpret_cast<const char*>(templ + 1), templ[0]);
  if (!template_.empty()) SetAllText(template_);
}

void VFilteredTextEdit::SetOwnerFilter(const TbxHandle* slot, TbxConstPString templ) {
  ownerSlot_ = slot;
  if (templ != nullptr) template_.assign(reinterpret_cast<const char*>(templ + 1), templ[0]);
}

std::string VFilteredTextEdit::AllText() {
  return GetNativeEdit() ? MacBytes(GetNativeEdit()->GetText()) : std::string();
}

void VFilteredTextEdit::SetAllText(const std::string& text) {
  if (GetNativeEdit()) GetNativeEdit()->SetText(Units(text), false);
}

int32_t VFilteredTextEdit::GetValueText(std::string* out) {
  *out = ExtractMaskedText(Filter(), AllText());
  return int32_t(out->size());
}

void VFilteredTextEdit::SelectOne(int32_t at) { SetSelection(at, at + 1); }

// ---- typing ----

int16_t VFilteredTextEdit::HandleKeyDown(const VKeySwitch& key) {
  const uint8_t c = key.GetMacChar();
  if (FilterHasMask(Filter())) return MaskedKeyDown(c);
  return UnmaskedKeyDown(key, c);
}

int16_t VFilteredTextEdit::MaskedKeyDown(uint8_t key) {
  const TbxHandle filter = Filter();
  int32_t start, end;
  GetSelection(&start, &end);
  std::string text = AllText();
  const std::string before = text;
  const int16_t result = MaskedKey(filter, &text, &start, key);
  if (result == kMaskKeyRefused) return result;
  if (text != before) {
    SetAllText(text);
    MarkModified();
  }
  SelectOne(start);
  return result;
}

int16_t VFilteredTextEdit::UnmaskedKeyDown(const VKeySwitch& key, uint8_t c) {
  const TbxHandle filter = Filter();
  int32_t start, end;
  GetSelection(&start, &end);
  const int32_t length = GetNativeEdit() ? GetNativeEdit()->GetTextLength() : 0;
  if (RefusedByLengthLimit(EditLimit(filter), length, start == end, c)) {
    TbxBeep(1);
    return 1;
  }
  if (!IsSetOnlyFilter(filter)) return VFrameTextEdit::HandleKeyDown(key);
  uint8_t typed = c;
  if (!SetFilterPasses(filter, &typed)) return 0;
  if (typed == c) return VFrameTextEdit::HandleKeyDown(key);
  const uint16_t unit = uint16_t(tbx::MacRomanToUnicode(typed));
  const VKeySwitch changed(unit, key.GetKey(), key.IsCommand(), key.IsOption(), key.IsShift());
  return VFrameTextEdit::HandleKeyDown(changed);
}

// ---- clicks, pastes, inserts and values ----

void VFilteredTextEdit::HandleMouse(int32_t kind, int32_t message, const VPoint& position,
                                    bool shift) {
  VFrameTextEdit::HandleMouse(kind, message, position, shift);
  const TbxHandle filter = Filter();
  if (kind == 1 || !FilterHasMask(filter)) return;
  int32_t start, end;
  GetSelection(&start, &end);
  SelectOne(SnapMaskCaret(filter, start, int32_t(AllText().size())));
}

void VFilteredTextEdit::ClickAt(TbxPoint point, int16_t clicks, bool shift) {
  NativeTextEdit* native = GetNativeEdit();
  if (native == nullptr) return;
  native->MouseDown(point.h, point.v, shift, clicks < 1 ? int16_t(1) : clicks);
  native->MouseUp(point.h, point.v);
  const TbxHandle filter = Filter();
  if (!FilterHasMask(filter)) return;
  int32_t start, end;
  GetSelection(&start, &end);
  SelectOne(SnapMaskCaret(filter, start, int32_t(AllText().size())));
}

void VFilteredTextEdit::ReplaceSelectionBytes(const std::string& bytes) {
  NativeTextEdit* native = GetNativeEdit();
  if (native == nullptr || bytes.empty()) return;
  int32_t start, end;
  GetSelection(&start, &end);
  const int32_t kept = native->GetTextLength() - (end - start);
  const int32_t room = std::max<int32_t>(0, EditLimit(Filter()) - kept);
  std::string taken = bytes;
  if (int32_t(taken.size()) > room) {
    // What does not fit is cut, and the person hears so.
    taken.resize(size_t(room));
    TbxBeep(1);
  }
  if (taken.empty()) return;
  native->ReplaceSelection(Units(taken), false);
  MarkModified();
}

void VFilteredTextEdit::Paste() {
  const TbxHandle filter = Filter();
  if (FilterHasMask(filter)) return;
  std::string text = ClipboardText();
  if (IsSetOnlyFilter(filter)) text = FilterThroughSet(filter, text);
  ReplaceSelectionBytes(text);
}

void VFilteredTextEdit::InsertText(const VString& value, int32_t position, bool move, bool copy) {
  const TbxHandle filter = Filter();
  if (!IsSetOnlyFilter(filter)) {
    VFrameTextEdit::InsertText(value, position, move, copy);
    return;
  }
  SetSelection(position, position);
  ReplaceSelectionBytes(FilterThroughSet(filter, Bytes(value)));
}

void VFilteredTextEdit::SetText(const VString& value, bool selectionOnly) {
  if (selectionOnly && GetNativeEdit()) {
    GetNativeEdit()->ReplaceSelection(Units(Bytes(value)), false);
    return;
  }
  SetValueBytes(Bytes(value));
}

void VFilteredTextEdit::SetValueBytes(const std::string& value) {
  const TbxHandle filter = Filter();
  uint8_t* flag = resultFlag_;
  resultFlag_ = nullptr;
  if (!FilterHasMask(filter)) {
    SetAllText(value);
    if (flag) *flag = 0;
    return;
  }
  // The value goes into a fresh template, so that no earlier character
  // stays behind in a position the new value does not reach.
  int32_t caret = 0;
  SetAllText(LayValueIntoMask(filter, template_, value, &caret));
  SelectOne(caret);
  if (flag) *flag = 1;
}

void VFilteredTextEdit::ApplyGridFont(const EditFontFields& font, uint32_t mask) {
  if (mask & 0x02) SetFontByNumber(font.family, 0);
  if (mask & 0x04) SetFontSize(font.size, 0);
  if (mask & 0x08) SetBold((font.style & 1) != 0, 0);
  if (mask & 0x10) SetItalic((font.style & 2) != 0, 0);
  if (mask & 0x20) SetUnderline((font.style & 4) != 0, 0);
  if (mask & 0x40) SetTextColor(font.color < 0 ? 0 : uint32_t(font.color), 0);
  // The platform lays text out left to right: a default alignment is 2.
  if (mask & 0x80) SetAlignment(font.alignment != 0 ? font.alignment : 2, false);
}

// ---- platform text-edit records ----

uint8_t FilteredTextEditKey(uint8_t key, int16_t /*modifiers*/, uint32_t te, TbxHandle filter) {
  int32_t start, end;
  TbxTextEditGetSelection(te, &start, &end);
  if (!FilterHasMask(filter)) {
    const std::string text = TbxTextEditText(te);
    if (RefusedByLengthLimit(UnmaskedLengthLimit(filter), int32_t(text.size()), start == end,
                             key)) {
      TbxBeep(1);
      return 0;
    }
    uint8_t typed = key;
    if (IsSetOnlyFilter(filter) && !SetFilterPasses(filter, &typed)) return 0;
    TbxTextEditKey(typed, te);
    return 0;
  }
  std::string text = TbxTextEditText(te);
  const std::string before = text;
  const int16_t result = MaskedKey(filter, &text, &start, key);
  if (result == kMaskKeyRefused) return 0;
  if (text != before) {
    int32_t s, e;
    TbxTextEditGetSelection(te, &s, &e);
    // The taken character replaces the one at the caret: caret after it,
    // Backspace, then the character.
    for (size_t i = 0; i < text.size() && i < before.size(); ++i) {
      if (text[i] == before[i]) continue;
      TbxTextEditSetSelection(te, int32_t(i) + 1, int32_t(i) + 1);
      TbxTextEditKey(8, te);
      TbxTextEditKey(uint8_t(text[i]), te);
    }
  }
  TbxTextEditSetSelection(te, start, start + 1);
  return result == kMaskKeyLeft ? 1 : 0;
}

void FilteredTextEditClick(TbxPoint local, bool extend, uint32_t te, TbxHandle filter) {
  TbxTextEditClick(local, extend, te);
  if (!FilterHasMask(filter)) return;
  int32_t start, end;
  TbxTextEditGetSelection(te, &start, &end);
  const int32_t at = SnapMaskCaret(filter, start, int32_t(TbxTextEditText(te).size()));
  TbxTextEditSetSelection(te, at, at + 1);
}
