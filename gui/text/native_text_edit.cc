#include "gui/text/native_text_edit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "gui/frames/key_switch.h"
#include "platform/mac_roman.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_transfer.h"

namespace {

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;
constexpr size_t kUndoLimit = 100;
constexpr uint8_t kBulletByte = 0xA5;  // Mac Roman bullet

const std::array<uint8_t, 0x10000>& UnitToMacRoman() {
  static const std::array<uint8_t, 0x10000>* table = [] {
    auto* t = new std::array<uint8_t, 0x10000>;
    t->fill(uint8_t('?'));
    for (int b = 0; b < 256; ++b) {
      const char32_t u = tbx::MacRomanToUnicode(uint8_t(b));
      if (u < 0x10000) (*t)[u] = uint8_t(b);
    }
    return t;
  }();
  return *table;
}

int16_t FaceBits(const NativeCharFormat& f) {
  int16_t face = 0;
  if (f.bold) face |= kTbxBold;
  if (f.italic) face |= kTbxItalic;
  if (f.underline) face |= kTbxUnderline;
  return face;
}

TbxColor48 Color48OfRef(uint32_t colorRef) {
  return TbxColor48{uint16_t((colorRef & 0xFF) * 257), uint16_t(((colorRef >> 8) & 0xFF) * 257),
                    uint16_t(((colorRef >> 16) & 0xFF) * 257)};
}

bool IsWordUnit(char16_t c) {
  if (c == ' ' || c == '\t' || c == kCR) return false;
  if (c < 128) return std::isalnum(int(c)) || c == '_' || c == '\'';
  return true;
}

void RestoreFore(const TbxPortColor& color) {
  switch (color.source) {
    case TbxColorSource::kRGB: TbxRGBForeColor(color.rgb); break;
    case TbxColorSource::kClassic: TbxForeColorIndexed(color.index); break;
    case TbxColorSource::kPalette: TbxPaletteForeColor(int16_t(color.index)); break;
  }
}

// A character stored as two UTF-16 units (a high then a low surrogate) is
// one character for the caret, the selection, deletion and every cut: no
// position falls between its halves.
bool IsHighHalf(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowHalf(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Whether position lies between the two halves of one character.
bool SplitsPair(const std::u16string& text, int32_t position) {
  return position > 0 && size_t(position) < text.size() && IsHighHalf(text[size_t(position - 1)]) &&
         IsLowHalf(text[size_t(position)]);
}

// The character position before / after position (a pair counts once).
int32_t CharBefore(const std::u16string& text, int32_t position) {
  if (position <= 0) return 0;
  return SplitsPair(text, position - 1) ? position - 2 : position - 1;
}
int32_t CharAfter(const std::u16string& text, int32_t position) {
  const int32_t length = int32_t(text.size());
  if (position >= length) return length;
  return SplitsPair(text, position + 1) ? position + 2 : position + 1;
}

// A position moved back to the start of the character it would split.
int32_t WholeChar(const std::u16string& text, int32_t position) {
  return SplitsPair(text, position) ? position - 1 : position;
}

// Cuts text to at most room units without keeping half of a pair.
void CutToRoom(std::u16string* text, int32_t room) {
  if (int32_t(text->size()) <= room) return;
  const int32_t keep = std::max(0, room);
  text->resize(size_t(WholeChar(*text, keep)));
}

void PutFlavor(OSType type, const void* data, int32_t length) {
  TbxClipboardPut(length, type, data);
}

}  // namespace

uint8_t MacRomanOfUnit(char16_t unit) {
  if (unit < 128) return uint8_t(unit);
  return UnitToMacRoman()[unit];
}

// --- Construction ------------------------------------------------------------

NativeTextEdit::NativeTextEdit(const VRect& rect, TbxPort port, uint32_t flags, int32_t marginH,
                               int32_t marginV)
    : rect_(rect), port_(port) {
  formats_.push_back(NativeCharFormat{});
  for (int32_t n = 1; n <= 23; ++n)
    if (n != 14 && (flags >> n) & 1) options_[n] = true;
  margin_[0] = margin_[2] = std::max(0, marginH);
  margin_[1] = margin_[3] = std::max(0, marginV);
}

NativeTextEdit::~NativeTextEdit() = default;

// --- Options -------------------------------------------------------------------

int32_t NativeTextEdit::SetOption(int32_t option, bool on) {
  if (option < 1 || option > 23 || option == 14) return 1;
  if (options_[option] == on) return 0;
  options_[option] = on;
  if (option == 1 || option == 10) {
    layoutValid_ = false;
    widthCache_.clear();
  }
  if (option == 23 && !on) Invalidate();
  return 0;
}

bool NativeTextEdit::GetOption(int32_t option) const {
  if (option < 1 || option > 23 || option == 14) return false;
  return options_[option];
}

void NativeTextEdit::ShowNativeWindow(bool show, bool redraw) {
  shown_ = show;
  if (redraw) Invalidate();
}

// --- Formats ---------------------------------------------------------------------

uint16_t NativeTextEdit::FormatIndex(const NativeCharFormat& format) {
  for (size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i] == format) return uint16_t(i);
  if (formats_.size() >= 0xFFFF) return defaultFormat_;
  formats_.push_back(format);
  return uint16_t(formats_.size() - 1);
}

namespace {

NativeCharFormat Merge(NativeCharFormat to, const NativeCharFormat& from, uint32_t mask) {
  if (mask & kFormatFace) to.face = from.face;
  if (mask & kFormatSize) to.points = from.points;
  if (mask & kFormatBold) to.bold = from.bold;
  if (mask & kFormatItalic) to.italic = from.italic;
  if (mask & kFormatUnderline) to.underline = from.underline;
  if (mask & kFormatStrikeout) to.strikeout = from.strikeout;
  if (mask & kFormatColor) to.color = from.color;
  return to;
}

}  // namespace

void NativeTextEdit::SetCharFormat(const NativeCharFormat& format, uint32_t mask, bool selection) {
  int32_t start = 0, end = GetTextLength();
  if (selection) {
    GetSelection(&start, &end);
    if (start == end) {
      const uint16_t base = pendingFormat_ >= 0 ? uint16_t(pendingFormat_) : InsertFormatAt(start);
      pendingFormat_ = FormatIndex(Merge(formats_[base], format, mask));
      return;
    }
  } else {
    defaultFormat_ = FormatIndex(Merge(formats_[defaultFormat_], format, mask));
    pendingFormat_ = -1;
  }
  if (start == end) {
    layoutValid_ = false;
    Invalidate();
    return;
  }
  std::vector<uint16_t> formats(fmt_.begin() + start, fmt_.begin() + end);
  for (uint16_t& f : formats) f = FormatIndex(Merge(formats_[f], format, mask));
  const std::vector<uint8_t> align(align_.begin() + start, align_.begin() + end);
  Apply(start, end - start, text_.substr(size_t(start), size_t(end - start)), formats, align, false,
        anchor_, caret_);
}

NativeCharFormat NativeTextEdit::GetCharFormat(bool selection) const {
  if (!selection) return formats_[defaultFormat_];
  int32_t start, end;
  GetSelection(&start, &end);
  if (start == end) {
    return formats_[pendingFormat_ >= 0 ? uint16_t(pendingFormat_) : InsertFormatAt(start)];
  }
  return formats_[fmt_[size_t(start)]];
}

void NativeTextEdit::SetBackgroundColor(uint32_t colorRef) {
  background_ = colorRef & 0xFFFFFF;
  Invalidate();
}

void NativeTextEdit::SetAlignment(int32_t alignment, bool selection) {
  if (alignment < 0 || alignment > 3) alignment = 0;
  int32_t start = 0, end = GetTextLength();
  if (selection) {
    GetSelection(&start, &end);
    // Whole paragraphs.
    while (start > 0 && text_[size_t(start - 1)] != kCR) --start;
    while (end < GetTextLength() && (end == 0 || text_[size_t(end - 1)] != kCR)) ++end;
    if (end == GetTextLength()) defaultAlign_ = uint8_t(alignment);
  } else {
    defaultAlign_ = uint8_t(alignment);
  }
  if (start < end) {
    const std::vector<uint16_t> formats(fmt_.begin() + start, fmt_.begin() + end);
    const std::vector<uint8_t> align(size_t(end - start), uint8_t(alignment));
    Apply(start, end - start, text_.substr(size_t(start), size_t(end - start)), formats, align,
          false, anchor_, caret_);
  } else {
    layoutValid_ = false;
    Invalidate();
  }
}

int32_t NativeTextEdit::GetAlignment(int32_t position) const { return ParagraphAlignAt(position); }

void NativeTextEdit::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  margin_[0] = std::max(0, left);
  margin_[1] = std::max(0, top);
  margin_[2] = std::max(0, right);
  margin_[3] = std::max(0, bottom);
  layoutValid_ = false;
  Invalidate();
}

uint16_t NativeTextEdit::InsertFormatAt(int32_t position) const {
  if (position > 0 && position <= GetTextLength() && text_[size_t(position - 1)] != kCR)
    return fmt_[size_t(position - 1)];
  if (position < GetTextLength()) return fmt_[size_t(position)];
  if (position > 0) return fmt_[size_t(position - 1)];
  return defaultFormat_;
}

// The alignment typed text takes: the character before it in its paragraph,
// else the one after it (every character of a paragraph is given the
// paragraph's alignment as it is typed or set).
uint8_t NativeTextEdit::NeighbourAlign(int32_t position) const {
  position = std::clamp(position, 0, GetTextLength());
  if (position > 0 && text_[size_t(position - 1)] != kCR) return align_[size_t(position - 1)];
  if (position < GetTextLength()) return align_[size_t(position)];
  return defaultAlign_;
}

uint8_t NativeTextEdit::ParagraphAlignAt(int32_t position) const {
  position = std::clamp(position, 0, GetTextLength());
  int32_t start = position;
  while (start > 0 && text_[size_t(start - 1)] != kCR) --start;
  if (start < GetTextLength()) return align_[size_t(start)];
  return defaultAlign_;
}

// --- Text ------------------------------------------------------------------------

std::u16string NativeTextEdit::Normalise(const std::u16string& text) const {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == kCR && i + 1 < text.size() && text[i + 1] == kLF) {
      out.push_back(kCR);
      ++i;
    } else if (c == kLF) {
      out.push_back(kCR);
    } else if (c != 0) {
      out.push_back(c);
    }
  }
  return out;
}

void NativeTextEdit::ReplaceSelection(const std::u16string& given, bool select) {
  int32_t start, end;
  GetSelection(&start, &end);
  std::u16string text = Normalise(given);
  CutToRoom(&text, kNativeTextMaxChars - (GetTextLength() - (end - start)));
  if (text.empty() && start == end) return;
  const uint16_t format = pendingFormat_ >= 0 ? uint16_t(pendingFormat_) : InsertFormatAt(start);
  pendingFormat_ = -1;
  const std::vector<uint16_t> formats(text.size(), format);
  const std::vector<uint8_t> align(text.size(), ParagraphAlignAt(start));
  const int32_t after = start + int32_t(text.size());
  Apply(start, end - start, text, formats, align, false, select ? start : after, after);
}

void NativeTextEdit::SetText(const std::u16string& text, bool selection) {
  if (!selection) {
    anchor_ = 0;
    caret_ = GetTextLength();
  }
  int32_t start, end;
  GetSelection(&start, &end);
  std::u16string t = Normalise(text);
  CutToRoom(&t, kNativeTextMaxChars - (GetTextLength() - (end - start)));
  const uint16_t format =
      selection ? (pendingFormat_ >= 0 ? uint16_t(pendingFormat_) : InsertFormatAt(start))
                : defaultFormat_;
  pendingFormat_ = -1;
  const std::vector<uint16_t> formats(t.size(), format);
  const std::vector<uint8_t> align(t.size(), selection ? ParagraphAlignAt(start) : defaultAlign_);
  const int32_t after = start + int32_t(t.size());
  if (t.empty() && start == end) {
    anchor_ = caret_ = start;
    return;
  }
  Apply(start, end - start, t, formats, align, false, selection ? start : 0, selection ? after : 0);
}

std::u16string NativeTextEdit::GetTextRange(int32_t start, int32_t end) const {
  const int32_t length = GetTextLength();
  start = std::clamp(start, 0, length);
  if (end < 0 || end > length) end = length;
  if (end <= start) return std::u16string();
  return text_.substr(size_t(start), size_t(end - start));
}

TbxHandle NativeTextEdit::GetTextRangeHandle(int32_t start, int32_t end) const {
  const std::u16string range = GetTextRange(start, end);
  const TbxHandle h = TbxHandleNew(int32_t(range.size() * 2));
  if (!h) return h;
  if (!range.empty()) std::memcpy(TbxHandleDeref(h), range.data(), range.size() * 2);
  return h;
}

bool NativeTextEdit::ReadRichText(const uint8_t* data, int32_t length, bool selection) {
  NativeRichText rich;
  int32_t start, end;
  GetSelection(&start, &end);
  const NativeCharFormat base = formats_[selection ? InsertFormatAt(start) : defaultFormat_];
  if (!ReadRichTextBuffer(data, length, base, &rich)) return false;
  if (!selection) {
    start = 0;
    end = GetTextLength();
  }
  const int32_t room = kNativeTextMaxChars - (GetTextLength() - (end - start));
  if (int32_t(rich.text.size()) > room) {
    CutToRoom(&rich.text, room);
    rich.formats.resize(rich.text.size());
  }
  std::vector<uint16_t> formats;
  formats.reserve(rich.formats.size());
  for (const NativeCharFormat& f : rich.formats) formats.push_back(FormatIndex(f));
  const std::vector<uint8_t> align(rich.text.size(), ParagraphAlignAt(start));
  const int32_t after = start + int32_t(rich.text.size());
  Apply(start, end - start, rich.text, formats, align, false, after, after);
  return true;
}

void NativeTextEdit::Replace(int32_t position, int32_t count, const std::u16string& text,
                             const std::vector<uint16_t>& formats,
                             const std::vector<uint8_t>& align) {
  text_.replace(size_t(position), size_t(count), text);
  fmt_.erase(fmt_.begin() + position, fmt_.begin() + position + count);
  fmt_.insert(fmt_.begin() + position, formats.begin(), formats.end());
  align_.erase(align_.begin() + position, align_.begin() + position + count);
  align_.insert(align_.begin() + position, align.begin(), align.end());
  Relayout(position, count, int32_t(text.size()));
  Invalidate();
}

void NativeTextEdit::Apply(int32_t position, int32_t count, const std::u16string& text,
                           const std::vector<uint16_t>& formats, const std::vector<uint8_t>& align,
                           bool typing, int32_t selStart, int32_t selEnd) {
  Change change;
  change.position = position;
  change.oldText = text_.substr(size_t(position), size_t(count));
  change.oldFormats.assign(fmt_.begin() + position, fmt_.begin() + position + count);
  change.oldAlign.assign(align_.begin() + position, align_.begin() + position + count);
  change.newText = text;
  change.newFormats = formats;
  change.newAlign = align;
  change.selBefore[0] = anchor_;
  change.selBefore[1] = caret_;
  change.selAfter[0] = selStart;
  change.selAfter[1] = selEnd;
  change.typing = typing;
  Replace(position, count, text, formats, align);
  anchor_ = std::clamp(selStart, 0, GetTextLength());
  caret_ = std::clamp(selEnd, 0, GetTextLength());
  Record(std::move(change));
}

void NativeTextEdit::Record(Change change) {
  if (replaying_ || !undoEnabled_) return;
  undo_.resize(size_t(undoDepth_));
  if (change.typing && !undo_.empty()) {
    Change& last = undo_.back();
    // A typed character right after the last typed text joins its change.
    if (last.typing && change.oldText.empty() &&
        change.position == last.position + int32_t(last.newText.size())) {
      last.newText += change.newText;
      last.newFormats.insert(last.newFormats.end(), change.newFormats.begin(),
                             change.newFormats.end());
      last.newAlign.insert(last.newAlign.end(), change.newAlign.begin(), change.newAlign.end());
      last.selAfter[0] = change.selAfter[0];
      last.selAfter[1] = change.selAfter[1];
      return;
    }
  }
  undo_.push_back(std::move(change));
  if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
  undoDepth_ = int32_t(undo_.size());
}

void NativeTextEdit::Undo() {
  if (undoDepth_ == 0) return;
  const Change& c = undo_[size_t(undoDepth_ - 1)];
  replaying_ = true;
  Replace(c.position, int32_t(c.newText.size()), c.oldText, c.oldFormats, c.oldAlign);
  replaying_ = false;
  anchor_ = std::clamp(c.selBefore[0], 0, GetTextLength());
  caret_ = std::clamp(c.selBefore[1], 0, GetTextLength());
  --undoDepth_;
}

void NativeTextEdit::Redo() {
  if (undoDepth_ >= int32_t(undo_.size())) return;
  const Change& c = undo_[size_t(undoDepth_)];
  replaying_ = true;
  Replace(c.position, int32_t(c.oldText.size()), c.newText, c.newFormats, c.newAlign);
  replaying_ = false;
  anchor_ = std::clamp(c.selAfter[0], 0, GetTextLength());
  caret_ = std::clamp(c.selAfter[1], 0, GetTextLength());
  ++undoDepth_;
}

// --- Selection ---------------------------------------------------------------------

void NativeTextEdit::GetSelection(int32_t* start, int32_t* end) const {
  *start = std::min(anchor_, caret_);
  *end = std::max(anchor_, caret_);
}

void NativeTextEdit::SetSelection(int32_t start, int32_t end) {
  const int32_t length = GetTextLength();
  if (end < 0 || end > length) end = length;
  start = start < 0 ? end : std::min(start, length);
  anchor_ = WholeChar(text_, start);
  caret_ = WholeChar(text_, end);
  pendingFormat_ = -1;
  Invalidate();
}

void NativeTextEdit::MoveCaret(int32_t position) { SetSelection(position, position); }

int32_t NativeTextEdit::WordStart(int32_t position) const {
  while (position > 0 && IsWordUnit(text_[size_t(position - 1)])) --position;
  return position;
}

int32_t NativeTextEdit::WordEnd(int32_t position) const {
  while (position < GetTextLength() && IsWordUnit(text_[size_t(position)])) ++position;
  return position;
}

void NativeTextEdit::MoveSelection(int32_t to, bool extend) {
  to = WholeChar(text_, std::clamp(to, 0, GetTextLength()));
  caret_ = to;
  if (!extend) anchor_ = to;
  pendingFormat_ = -1;
  ScrollToSelection(true);
  Invalidate();
}

// --- Messages ---------------------------------------------------------------------

void NativeTextEdit::Copy() {
  int32_t start, end;
  GetSelection(&start, &end);
  if (start == end) return;
  std::u16string text = text_.substr(size_t(start), size_t(end - start));
  if (options_[10]) text.assign(text.size(), u'\u2022');
  TbxClipboardClear();
  PutFlavor(TbxFourCC("utxt"), text.data(), int32_t(text.size() * 2));
  std::string mac;
  mac.reserve(text.size());
  for (char16_t c : text) mac.push_back(char(MacRomanOfUnit(c)));
  PutFlavor(TbxFourCC("TEXT"), mac.data(), int32_t(mac.size()));
}

void NativeTextEdit::Cut() {
  int32_t start, end;
  GetSelection(&start, &end);
  if (start == end) return;
  Copy();
  Clear();
}

void NativeTextEdit::Paste() {
  const TbxHandle h = TbxHandleNew(0);
  if (!h) return;
  std::u16string text;
  int32_t length = TbxClipboardGet(h, TbxFourCC("utxt"), nullptr);
  if (length > 0 && TbxHandleGetSize(h) >= length) {
    const auto* units = static_cast<const char16_t*>(TbxHandleDeref(h));
    text.assign(units, size_t(length / 2));
  } else {
    length = TbxClipboardGet(h, TbxFourCC("TEXT"), nullptr);
    if (length > 0 && TbxHandleGetSize(h) >= length) {
      const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(h));
      for (int32_t i = 0; i < length; ++i)
        text.push_back(char16_t(tbx::MacRomanToUnicode(bytes[i])));
    }
  }
  TbxHandleDispose(h);
  if (!text.empty()) ReplaceSelection(text, false);
  ScrollToSelection(true);
}

// --- Keys and mouse ----------------------------------------------------------------------

void NativeTextEdit::InsertTyped(char16_t c) {
  int32_t start, end;
  GetSelection(&start, &end);
  if (GetTextLength() - (end - start) >= kNativeTextMaxChars) return;
  const uint16_t format = pendingFormat_ >= 0 ? uint16_t(pendingFormat_) : InsertFormatAt(start);
  pendingFormat_ = -1;
  Apply(start, end - start, std::u16string(1, c), std::vector<uint16_t>(1, format),
        std::vector<uint8_t>(1, NeighbourAlign(start)), start == end, start + 1, start + 1);
}

void NativeTextEdit::DeleteKey(bool forward, bool word) {
  int32_t start, end;
  GetSelection(&start, &end);
  if (start == end) {
    if (forward) {
      end = word ? WordEnd(CharAfter(text_, start)) : CharAfter(text_, start);
    } else {
      start = word ? WordStart(CharBefore(text_, end)) : CharBefore(text_, end);
    }
    if (start == end) return;
  }
  Apply(start, end - start, std::u16string(), {}, {}, false, start, start);
}

bool NativeTextEdit::KeyDown(uint16_t key, uint16_t character, bool command, bool shift) {
  EnsureLayout();
  const int32_t length = GetTextLength();
  int32_t start, end;
  GetSelection(&start, &end);
  auto lineMove = [&](int32_t lines) {
    int32_t height = 0;
    const VPoint at = PointFromChar(caret_, &height);
    const int32_t v = at.v + height / 2 + lines * std::max<int32_t>(height, 1);
    return CharFromPoint(at.h, v);
  };
  switch (key) {
    case kKeyLeft:
      if (!shift && start != end) return MoveSelection(start, false), true;
      MoveSelection(command ? WordStart(CharBefore(text_, caret_)) : CharBefore(text_, caret_),
                    shift);
      return true;
    case kKeyRight:
      if (!shift && start != end) return MoveSelection(end, false), true;
      MoveSelection(command ? WordEnd(CharAfter(text_, caret_)) : CharAfter(text_, caret_), shift);
      return true;
    case kKeyUp: MoveSelection(lineMove(-1), shift); return true;
    case kKeyDown: MoveSelection(lineMove(1), shift); return true;
    case 142:    // page up
    case 143: {  // page down
      int32_t height = 0;
      PointFromChar(caret_, &height);
      const int32_t page = std::max<int32_t>(
          1, (rect_.GetHeight() - margin_[1] - margin_[3]) / std::max<int32_t>(height, 1));
      MoveSelection(lineMove(key == 142 ? -page : page), shift);
      return true;
    }
    case 144: {  // home
      if (command) return MoveSelection(0, shift), true;
      const Line& line = lines_[size_t(LineIndexOf(caret_))];
      MoveSelection(line.start, shift);
      return true;
    }
    case 145: {  // end
      if (command) return MoveSelection(length, shift), true;
      const Line& line = lines_[size_t(LineIndexOf(caret_))];
      int32_t to = line.start + line.length;
      if (to > line.start &&
          (text_[size_t(to - 1)] == kCR || (to < length && text_[size_t(to - 1)] == ' ')))
        --to;
      MoveSelection(to, shift);
      return true;
    }
    case kKeyBackspace:
      DeleteKey(false, command);
      ScrollToSelection(true);
      return true;
    case 147:  // forward delete
      DeleteKey(true, command);
      ScrollToSelection(true);
      return true;
    case kKeyReturn:
    case kKeyEnter:
      InsertTyped(kCR);
      ScrollToSelection(true);
      return true;
    case kKeyTab:
      InsertTyped(u'\t');
      ScrollToSelection(true);
      return true;
    default: break;
  }
  if (command) {
    switch (key) {
      case 'A': SelectAll(); return true;
      case 'C': Copy(); return true;
      case 'X': Cut(); return true;
      case 'V': Paste(); return true;
      case 'Z': Undo(); return true;
      case 'Y': Redo(); return true;
      default: return false;
    }
  }
  if (character < 32 || character == 127) return false;
  InsertTyped(char16_t(character));
  ScrollToSelection(true);
  return true;
}

void NativeTextEdit::MouseDown(int32_t h, int32_t v, bool shift, int16_t clickCount) {
  const int32_t at = CharFromPoint(h, v);
  dragging_ = true;
  dragWordStart_ = dragWordEnd_ = -1;
  if (clickCount >= 2) {
    int32_t s = WordStart(at), e = WordEnd(at);
    if (s == e && e < GetTextLength()) e = CharAfter(text_, at);  // a space or a sign: itself
    dragWordStart_ = s;
    dragWordEnd_ = e;
    anchor_ = s;
    caret_ = e;
  } else if (shift) {
    caret_ = at;
  } else {
    anchor_ = caret_ = at;
  }
  pendingFormat_ = -1;
  Invalidate();
}

void NativeTextEdit::MouseMove(int32_t h, int32_t v) {
  if (!dragging_) return;
  const int32_t at = CharFromPoint(h, v);
  if (dragWordStart_ >= 0) {
    if (at < dragWordStart_) {
      anchor_ = dragWordEnd_;
      caret_ = WordStart(at);
    } else {
      anchor_ = dragWordStart_;
      caret_ = std::max(WordEnd(at), dragWordEnd_);
    }
  } else {
    caret_ = at;
  }
  ScrollToSelection(true);
  Invalidate();
}

void NativeTextEdit::MouseUp(int32_t h, int32_t v) {
  if (!dragging_) return;
  MouseMove(h, v);
  dragging_ = false;
}

// --- Drops -------------------------------------------------------------------------

std::u16string NativeTextEdit::TextOfDrop(int32_t kind, const void* data, int32_t length) {
  std::u16string text;
  if (data == nullptr || length <= 0) return text;
  if (kind == kDropRichText) {
    NativeRichText rich;
    if (ReadRichTextBuffer(static_cast<const uint8_t*>(data), length, NativeCharFormat{}, &rich))
      text = rich.text;
  } else if (kind == kDropUnicodeText) {
    const auto* units = static_cast<const char16_t*>(data);
    for (int32_t i = 0; i < length / 2 && units[i] != 0; ++i) text.push_back(units[i]);
  } else {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < length && bytes[i] != 0; ++i)
      text.push_back(char16_t(tbx::MacRomanToUnicode(bytes[i])));
  }
  return text;
}

int32_t NativeTextEdit::Drop(int32_t kind, const void* data, int32_t length, VPoint point,
                             uint8_t value, const uint8_t* eventBytes) {
  if (kind < kDropRichText || kind > kDropMacText2 || length < 0) return 0;
  if (dropRoutine_ != nullptr) {
    const int32_t taken =
        dropRoutine_(this, dropHost_, kind, data, length, point, value, eventBytes);
    if (taken != 0) return taken;
  }
  const int32_t at = CharFromPoint(point.h, point.v);
  anchor_ = caret_ = at;
  if (kind == kDropRichText) {
    if (!ReadRichText(static_cast<const uint8_t*>(data), length, true)) return 0;
  } else {
    ReplaceSelection(TextOfDrop(kind, data, length), true);
  }
  return 1;
}

// --- Layout --------------------------------------------------------------------------

int32_t NativeTextEdit::PixelSize(const NativeCharFormat& format) const {
  const int64_t pixels =
      (int64_t(std::max<int16_t>(format.points, 1)) * kTbxPixelsPerInch * zoomNum_ +
       36 * zoomDen_) /
      (72 * int64_t(zoomDen_));
  return int32_t(std::clamp<int64_t>(pixels, 1, 1000));
}

int32_t NativeTextEdit::CharWidth(int32_t position) {
  const char16_t c = text_[size_t(position)];
  if (c == kCR) return 0;
  const uint16_t f = fmt_[size_t(position)];
  if (widthCache_.size() <= f) widthCache_.resize(size_t(f) + 1);
  std::vector<int16_t>& cache = widthCache_[f];
  if (cache.empty()) cache.assign(256, -1);
  const uint8_t byte = options_[10] ? kBulletByte : MacRomanOfUnit(c);
  int16_t& w = cache[byte];
  if (w < 0) {
    const NativeCharFormat& format = formats_[f];
    const char b = char(byte);
    const int16_t font = options_[10] ? kTbxBulletFont : TbxFontGetNumber(format.face);
    w = TbxTextWidthOf(font, int16_t(PixelSize(format)), FaceBits(format), &b, 1);
  }
  return w;
}

void NativeTextEdit::LineMetrics(uint16_t format, int32_t* ascent, int32_t* height) {
  const NativeCharFormat& f = formats_[format];
  const int16_t font = options_[10] ? kTbxBulletFont : TbxFontGetNumber(f.face);
  const TbxFontMetrics m = TbxFontMetricsOf(font, int16_t(PixelSize(f)), FaceBits(f));
  *ascent = m.ascent;
  *height = m.ascent + m.descent + m.leading;
}

int32_t NativeTextEdit::LayoutWidth() const {
  return std::max<int32_t>(1, rect_.GetWidth() - margin_[0] - margin_[2]);
}

// Lays out the line that begins at start: its length (CR included) and
// metrics.  A wrapped line breaks after the last space that fits, or before
// the first character that does not fit; it holds at least one character.
int32_t NativeTextEdit::LayoutLine(int32_t start, uint8_t previousAlign, Line* line) {
  const int32_t length = GetTextLength();
  const bool paragraphStart = start == 0 || text_[size_t(start - 1)] == kCR;
  line->align = !paragraphStart  ? previousAlign
                : start < length ? align_[size_t(start)]
                                 : defaultAlign_;
  const bool wrap = options_[1];
  const int32_t width = layoutWidth_;
  line->start = start;
  int32_t x = 0, ascent = 0, height = 0;
  int32_t lastSpaceEnd = -1, widthAtSpace = 0;
  int32_t i = start;
  int32_t lastFormat = -1;
  auto addMetrics = [&](uint16_t f) {
    if (int32_t(f) == lastFormat) return;
    lastFormat = f;
    int32_t a, h;
    LineMetrics(f, &a, &h);
    ascent = std::max(ascent, a);
    height = std::max(height, h);
  };
  int32_t drawnWidth = 0;
  for (; i < length; ++i) {
    const char16_t c = text_[size_t(i)];
    if (c == kCR) {
      addMetrics(fmt_[size_t(i)]);
      ++i;
      drawnWidth = x;
      break;
    }
    const int32_t w = CharWidth(i);
    if (wrap && x + w > width && i > start && c != ' ') {
      if (lastSpaceEnd > start) {
        i = lastSpaceEnd;
        drawnWidth = widthAtSpace;
      } else {
        drawnWidth = x;
      }
      break;
    }
    addMetrics(fmt_[size_t(i)]);
    x += w;
    drawnWidth = x;
    if (c == ' ') {
      lastSpaceEnd = i + 1;
      widthAtSpace = x;
    }
  }
  if (i == start) {  // an empty line: the format text typed there takes
    addMetrics(InsertFormatAt(start));
  }
  line->length = i - start;
  line->ascent = ascent;
  line->height = std::max<int32_t>(height, 1);
  line->width = drawnWidth;
  return line->length;
}

void NativeTextEdit::EnsureLayout() {
  if (layoutValid_ && layoutWidth_ == LayoutWidth()) return;
  layoutWidth_ = LayoutWidth();
  lines_.clear();
  const int32_t length = GetTextLength();
  int32_t position = 0, top = 0;
  while (true) {
    Line line;
    LayoutLine(position, lines_.empty() ? defaultAlign_ : lines_.back().align, &line);
    line.top = top;
    top += line.height;
    lines_.push_back(line);
    position += line.length;
    if (position >= length) break;
  }
  if (length > 0 && text_[size_t(length - 1)] == kCR) {
    Line last;
    LayoutLine(length, defaultAlign_, &last);
    last.top = top;
    lines_.push_back(last);
  }
  layoutValid_ = true;
}

// After [position, position + oldCount) became newCount characters: lays
// out from the line before the change until a new line starts where an old
// one (moved by the change) did, then moves the rest.
void NativeTextEdit::Relayout(int32_t position, int32_t oldCount, int32_t newCount) {
  if (!layoutValid_ || layoutWidth_ != LayoutWidth() || lines_.empty()) {
    layoutValid_ = false;
    return;
  }
  const int32_t delta = newCount - oldCount;
  const int32_t length = GetTextLength();
  int32_t first = LineIndexOf(position);
  if (first > 0) --first;
  std::vector<Line> old(lines_.begin() + first, lines_.end());
  lines_.resize(size_t(first));
  int32_t pos = old.front().start, top = old.front().top;
  size_t j = 1;  // the next old line that may meet a new one
  const int32_t changeEnd = position + newCount;
  while (true) {
    Line line;
    LayoutLine(pos, lines_.empty() ? defaultAlign_ : lines_.back().align, &line);
    line.top = top;
    top += line.height;
    lines_.push_back(line);
    pos += line.length;
    if (pos >= length) break;
    if (pos > changeEnd) {
      while (j < old.size() && old[j].start + delta < pos) ++j;
      if (j < old.size() && old[j].start + delta == pos && old[j].start >= position + oldCount) {
        const int32_t shift = top - old[j].top;
        for (size_t k = j; k < old.size(); ++k) {
          Line moved = old[k];
          moved.start += delta;
          moved.top += shift;
          lines_.push_back(moved);
        }
        return;
      }
    }
  }
  if (length > 0 && text_[size_t(length - 1)] == kCR) {
    Line last;
    LayoutLine(length, defaultAlign_, &last);
    last.top = top;
    lines_.push_back(last);
  }
}

int32_t NativeTextEdit::LayoutLineCount() {
  EnsureLayout();
  return int32_t(lines_.size());
}

int32_t NativeTextEdit::LineIndexOf(int32_t position) {
  EnsureLayout();
  // The last line whose start is at most position.
  auto it = std::upper_bound(lines_.begin(), lines_.end(), position,
                             [](int32_t p, const Line& l) { return p < l.start; });
  if (it == lines_.begin()) return 0;
  return int32_t(it - lines_.begin()) - 1;
}

int32_t NativeTextEdit::LineOffset(const Line& line) const {
  const int32_t alignment = line.align;
  const int32_t room = std::max<int32_t>(0, layoutWidth_ - line.width);
  if (alignment == 2) return room / 2;
  if (alignment == 3) return room;
  return 0;
}

int32_t NativeTextEdit::XOfPosition(const Line& line, int32_t position) {
  int32_t x = LineOffset(line);
  for (int32_t i = line.start; i < position && i < line.start + line.length; ++i) x += CharWidth(i);
  return x;
}

int32_t NativeTextEdit::PositionInLine(const Line& line, int32_t x) {
  int32_t at = LineOffset(line);
  int32_t end = line.start + line.length;
  if (end > line.start && text_[size_t(end - 1)] == kCR) --end;
  // A wrapped line's caret may not stand after its last character: that is
  // the next line's start.
  const bool lastLine = line.start + line.length >= GetTextLength();
  const bool wrapped = end == line.start + line.length && !lastLine;
  for (int32_t i = line.start; i < end; ++i) {
    const int32_t w = CharWidth(i);
    if (x < at + w / 2 + (w & 1)) return i;
    at += w;
  }
  return wrapped && end > line.start ? end - 1 : end;
}

int32_t NativeTextEdit::ContentHeight() {
  EnsureLayout();
  return lines_.back().top + lines_.back().height;
}

int32_t NativeTextEdit::CharFromPoint(int32_t h, int32_t v) {
  EnsureLayout();
  const int32_t y = v - rect_.GetTop() - margin_[1] + scrollV_;
  const int32_t x = h - rect_.GetLeft() - margin_[0] + scrollH_;
  size_t k = 0;
  while (k + 1 < lines_.size() && y >= lines_[k].top + lines_[k].height) ++k;
  return WholeChar(text_, PositionInLine(lines_[k], x));
}

VPoint NativeTextEdit::PointFromChar(int32_t position, int32_t* lineHeight) {
  EnsureLayout();
  position = std::clamp(position, 0, GetTextLength());
  const Line& line = lines_[size_t(LineIndexOf(position))];
  if (lineHeight) *lineHeight = line.height;
  return VPoint{rect_.GetLeft() + margin_[0] - scrollH_ + XOfPosition(line, position),
                rect_.GetTop() + margin_[1] - scrollV_ + line.top};
}

void NativeTextEdit::ScrollToSelection(bool toEnd) {
  EnsureLayout();
  int32_t start, end;
  GetSelection(&start, &end);
  const int32_t position = toEnd ? caret_ : start;
  const Line& line = lines_[size_t(LineIndexOf(position))];
  const int32_t viewHeight = GetViewHeight();
  const int32_t oldV = scrollV_, oldH = scrollH_;
  if (line.top < scrollV_) scrollV_ = line.top;
  else if (line.top + line.height > scrollV_ + viewHeight)
    scrollV_ = line.top + line.height - viewHeight;
  scrollV_ = std::clamp(scrollV_, 0, std::max(0, ContentHeight() - viewHeight));
  if (!options_[1]) {
    const int32_t x = XOfPosition(line, position);
    const int32_t viewWidth = layoutWidth_;
    if (x < scrollH_) scrollH_ = std::max(0, x - viewWidth / 3);
    else if (x >= scrollH_ + viewWidth) scrollH_ = x - viewWidth + viewWidth / 3;
  } else {
    scrollH_ = 0;
  }
  if (oldV != scrollV_ || oldH != scrollH_) Invalidate();
}

void NativeTextEdit::SetScrollTop(int32_t top) {
  const int32_t old = scrollV_;
  scrollV_ = std::clamp(top, 0, std::max(0, ContentHeight() - GetViewHeight()));
  if (old != scrollV_) Invalidate();
}

int32_t NativeTextEdit::GetViewHeight() const {
  return std::max<int32_t>(1, rect_.GetHeight() - margin_[1] - margin_[3]);
}

int32_t NativeTextEdit::GetFirstVisibleChar() {
  return CharFromPoint(rect_.GetLeft() + margin_[0], rect_.GetTop() + margin_[1]);
}

// --- Frame ------------------------------------------------------------------------

void NativeTextEdit::SetRect(const VRect& rect) {
  rect_ = VRect(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
}

void NativeTextEdit::SetZoom(int32_t numerator, int32_t denominator) {
  if (numerator <= 0 || denominator <= 0) numerator = denominator = 1;
  if (numerator == zoomNum_ && denominator == zoomDen_) return;
  zoomNum_ = numerator;
  zoomDen_ = denominator;
  widthCache_.clear();
  layoutValid_ = false;
  Invalidate();
}

void NativeTextEdit::GetZoom(int32_t* numerator, int32_t* denominator) const {
  *numerator = zoomNum_;
  *denominator = zoomDen_;
}

void NativeTextEdit::GetNaturalSize(int32_t* width, int32_t* height) {
  EnsureLayout();
  int32_t widest = 0;
  for (const Line& line : lines_) widest = std::max(widest, line.width);
  *width = widest + margin_[0] + margin_[2];
  *height = ContentHeight() + margin_[1] + margin_[3];
}

void NativeTextEdit::Activate() {
  active_ = true;
  Invalidate();
}

void NativeTextEdit::Deactivate() {
  active_ = false;
  dragging_ = false;
  Invalidate();
}

void NativeTextEdit::Invalidate() {
  blink_.Restart();
  if (changeRoutine_ != nullptr && !options_[23]) changeRoutine_(changeHost_);
}

void NativeTextEdit::OnIdle() {
  if (!active_ || anchor_ != caret_ || !blink_.Step()) return;
  if (changeRoutine_ != nullptr && !options_[23]) changeRoutine_(changeHost_);
}

void NativeTextEdit::Draw() {
  if (!port_ || !TbxPortExists(port_)) return;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port_);
  DrawAt(rect_);
  TbxPortSet(previous);
}

void NativeTextEdit::DrawAt(const VRect& at) {
  if (options_[23] || at.IsEmpty()) return;
  const VRect saved = rect_;
  rect_ = VRect(at.GetLeft(), at.GetTop(), at.GetWidth(), at.GetHeight());
  EnsureLayout();
  const TbxRegion clip = TbxPortGetClip();
  TbxPortSetClip(TbxRegionIntersect(clip, TbxRegion::FromRect(at.ToTbxRect())));
  int16_t font, size, face;
  TbxPortTextSettings(&font, &size, &face);
  const TbxPortColor fore = TbxPortForeColor(), back = TbxPortBackColor();
  TbxPenReset();
  if (background_ != kNativeNoBackground) {
    TbxRGBForeColor(Color48OfRef(background_));
    TbxRectPaint(at.ToTbxRect());
  }
  DrawLines(at);
  TbxPenReset();
  TbxTextFont(font);
  TbxTextSize(size);
  TbxTextFace(face);
  RestoreFore(fore);
  (void)back;
  TbxPortSetClip(clip);
  rect_ = saved;
}

void NativeTextEdit::DrawLines(const VRect& at) {
  const int32_t left = at.GetLeft() + margin_[0] - scrollH_;
  const int32_t top = at.GetTop() + margin_[1] - scrollV_;
  int32_t selStart, selEnd;
  GetSelection(&selStart, &selEnd);
  std::string bytes;
  for (const Line& line : lines_) {
    const int32_t y = top + line.top;
    if (y + line.height <= at.GetTop()) continue;
    if (y >= at.GetBottom()) break;
    const int32_t baseline = y + line.ascent;
    int32_t x = left + LineOffset(line);
    const int32_t end = line.start + line.length;
    for (int32_t i = line.start; i < end;) {
      const uint16_t f = fmt_[size_t(i)];
      bytes.clear();
      int32_t width = 0;
      int32_t j = i;
      for (; j < end && fmt_[size_t(j)] == f; ++j) {
        const char16_t c = text_[size_t(j)];
        if (c == kCR) continue;
        bytes.push_back(char(options_[10] ? kBulletByte : MacRomanOfUnit(c)));
        width += CharWidth(j);
      }
      if (!bytes.empty()) {
        const NativeCharFormat& format = formats_[f];
        TbxTextFont(options_[10] ? kTbxBulletFont : TbxFontGetNumber(format.face));
        TbxTextSize(int16_t(PixelSize(format)));
        TbxTextFace(FaceBits(format));
        TbxTextMode(kTbxSrcOr);
        TbxRGBForeColor(Color48OfRef(format.color));
        TbxPenMoveTo(int16_t(x), int16_t(baseline));
        TbxStringDraw(bytes.data(), int32_t(bytes.size()));
        if (format.strikeout) {
          const int32_t mid = baseline - line.ascent / 3;
          TbxPenMode(kTbxPatCopy);
          TbxRectPaint(TbxRectOf(x, mid, x + width, mid + 1));
        }
      }
      x += width;
      i = j;
    }
    if (active_ && selStart < selEnd && selStart < end && selEnd > line.start) {
      // The selected part of the line, inverted; a selected CR reaches the
      // right edge.
      const int32_t from = left + XOfPosition(line, std::max(selStart, line.start));
      int32_t to = left + XOfPosition(line, std::min(selEnd, end));
      if (selEnd >= end && end > line.start && text_[size_t(end - 1)] == kCR)
        to = at.GetRight() - margin_[2];
      if (to > from) TbxRectInvert(TbxRectOf(from, y, to, y + line.height));
    }
  }
  if (active_ && selStart == selEnd && blink_.Shown()) {
    const Line& line = lines_[size_t(LineIndexOf(caret_))];
    const int32_t x = left + XOfPosition(line, caret_);
    const int32_t y = top + line.top;
    TbxRGBForeColor(TbxColor48{0, 0, 0});
    TbxPenMode(kTbxPatCopy);
    TbxRectPaint(TbxRectOf(x, y, x + 1, y + line.height));
  }
}
