#include "gui/text/vframe_text_edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "gui/clipboard/drag_drop.h"
#include "gui/frames/key_switch.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_root.h"
#include "kernel/values/vstring.h"
#include "platform/mac_roman.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

// The native option of a frame option bit; 0 for none, -1 for the native
// window.
int32_t NativeOptionOf(uint32_t bit) {
  if (bit == 0 || (bit & (bit - 1)) != 0) return 0;
  int32_t i = 0;
  while ((bit >> i) != 1) ++i;
  if (i <= 17) return i + 1;
  if (i == 18) return -1;
  if (i <= 23) return i;
  return 0;
}

VIntlMgr* IntlMgrOf(int32_t language) {
  VIntlManagerRoot* root = GetIntlManagerRoot();
  return root != nullptr ? root->GetIntlMgr(language) : nullptr;
}

void Redraw(void* host) { static_cast<VFrameTextEdit*>(host)->Invalidate(1); }

}  // namespace

bool IsNavigationChar(uint16_t c) {
  return c == 1 || c == 4 || c == 11 || c == 12 || (c >= 28 && c <= 31);
}

// --- Drop info ------------------------------------------------------------------

VFrameTextEditDropInfo::~VFrameTextEditDropInfo() { delete[] data_; }

bool VFrameTextEditDropInfo::SetData(const void* data, int32_t length, int32_t kind) {
  delete[] data_;
  data_ = nullptr;
  length_ = 0;
  kind_ = kind;
  if (length < 0 || (data == nullptr && length > 0)) return false;
  data_ = new (std::nothrow) uint8_t[size_t(length) + 2];
  if (data_ == nullptr) return false;
  if (length > 0) std::memcpy(data_, data, size_t(length));
  data_[length] = 0;
  data_[length + 1] = 0;
  length_ = length;
  return true;
}

void VFrameTextEditDropInfo::GetText(VString* out) const {
  out->MakeEmpty(false);
  if (data_ == nullptr) return;
  if (kind_ == kDropRichText) {
    NativeTextEdit reader(VRect(), 0, 0x200000, 0, 0);
    if (!reader.ReadRichText(data_, length_, false)) return;
    const std::u16string& text = reader.GetText();
    out->FromUniBlock(reinterpret_cast<const UniChar*>(text.data()), 0, int32_t(text.size()));
    return;
  }
  const std::u16string text = NativeTextEdit::TextOfDrop(kind_, data_, length_ + 2);
  out->FromUniBlock(reinterpret_cast<const UniChar*>(text.data()), 0, int32_t(text.size()));
}

// --- Construction -----------------------------------------------------------------

VFrameTextEdit::VFrameTextEdit(VView* parent, uint32_t flags, const VRect* rect,
                               const VPoint* margins)
    : VFrame(parent, rect) {
  charFilter_ = IntlMgrOf(0);
  const uint32_t nativeFlags = ((flags & 0x3FFFF) << 1) | (flags & 0xF80000);
  const TbxWindow window = parent != nullptr ? GetPort() : TbxWindow{};
  const TbxPort port = window ? TbxWindowGetPort(window) : TbxPort{};
  native_ = new (std::nothrow) NativeTextEdit(GetPortRect(), port, nativeFlags,
                                              margins ? margins->h : 0, margins ? margins->v : 0);
  if (native_ == nullptr) return;
  native_->SetDropRoutine(&VFrameTextEdit::TextEditDropHandler, this);
  const bool drawing = native_->GetOption(23);
  native_->SetOption(23, true);
  native_->ShowNativeWindow((flags & 0x40000) != 0, false);
  native_->SetOption(23, drawing);
  native_->SetChangeRoutine(&Redraw, this);
}

VFrameTextEdit::~VFrameTextEdit() {
  delete native_;
  native_ = nullptr;
  if (charFilter_ != nullptr) charFilter_->Release();
}

void VFrameTextEdit::Changed() {
  modified_ = true;
  AfterChange();
}

// --- Options ----------------------------------------------------------------------

void VFrameTextEdit::SetOption(uint32_t bit, bool on) {
  if (native_ == nullptr) return;
  const int32_t option = NativeOptionOf(bit);
  if (option == -1) native_->ShowNativeWindow(on, true);
  else if (option > 0) native_->SetOption(option, on);
}

bool VFrameTextEdit::GetOption(uint32_t bit) const {
  if (native_ == nullptr) return false;
  const int32_t option = NativeOptionOf(bit);
  if (option == -1) return native_->IsNativeWindowShown();
  return option > 0 && native_->GetOption(option);
}

void VFrameTextEdit::SetStyleFlags(uint32_t flags) {
  if (native_ == nullptr) return;
  for (int32_t i = 0; i <= 23; ++i) {
    const bool on = (flags >> i) & 1;
    if (i <= 17) native_->SetOption(i + 1, on);
    else if (i == 18) native_->ShowNativeWindow(on, true);
    else native_->SetOption(i, on);
  }
}

void VFrameTextEdit::SetCharFilter(int32_t language) {
  if (charFilter_ != nullptr) charFilter_->Release();
  charFilter_ = IntlMgrOf(language);
}

int32_t VFrameTextEdit::GetLanguage() const {
  return charFilter_ != nullptr ? charFilter_->GetLanguage() : -2;
}

// --- Formats ------------------------------------------------------------------------

void VFrameTextEdit::ApplyFormat(const NativeCharFormat& format, uint32_t mask, int16_t scope) {
  if (native_ == nullptr || (scope != 0 && scope != 1)) return;
  native_->SetCharFormat(format, mask, scope == 1);
}

void VFrameTextEdit::SetFontName(const char* name, int16_t scope) {
  if (name == nullptr) return;
  NativeCharFormat f;
  f.face = name;
  ApplyFormat(f, kFormatFace, scope);
}

void VFrameTextEdit::SetFontByNumber(int16_t font, int16_t scope) {
  if (native_ == nullptr) return;
  native_->SetOption(10, font == kTbxBulletFont);
  SetFontName(TbxFontGetName(font).c_str(), scope);
}

void VFrameTextEdit::SetFontSize(int16_t size, int16_t scope) {
  NativeCharFormat f;
  f.points = size == 0 ? 12 : size;
  ApplyFormat(f, kFormatSize, scope);
}

void VFrameTextEdit::SetBold(bool on, int16_t scope) {
  NativeCharFormat f;
  f.bold = on;
  ApplyFormat(f, kFormatBold, scope);
}

void VFrameTextEdit::SetItalic(bool on, int16_t scope) {
  NativeCharFormat f;
  f.italic = on;
  ApplyFormat(f, kFormatItalic, scope);
}

void VFrameTextEdit::SetUnderline(bool on, int16_t scope) {
  NativeCharFormat f;
  f.underline = on;
  ApplyFormat(f, kFormatUnderline, scope);
}

void VFrameTextEdit::SetStrikeout(bool on, int16_t scope) {
  NativeCharFormat f;
  f.strikeout = on;
  ApplyFormat(f, kFormatStrikeout, scope);
}

void VFrameTextEdit::SetTextColor(uint32_t colorRef, int16_t scope) {
  NativeCharFormat f;
  f.color = colorRef & 0xFFFFFF;
  ApplyFormat(f, kFormatColor, scope);
}

void VFrameTextEdit::SetTextRGBColor(const TbxColor48& c, int16_t scope) {
  SetTextColor(uint32_t(c.red / 257) | uint32_t(c.green / 257) << 8 | uint32_t(c.blue / 257) << 16,
               scope);
}

void VFrameTextEdit::SetBackgroundColor(uint32_t colorRef) {
  if (native_ != nullptr) native_->SetBackgroundColor(colorRef);
}

void VFrameTextEdit::SetBackgroundRGBColor(const TbxColor48& c) {
  SetBackgroundColor(uint32_t(c.red / 257) | uint32_t(c.green / 257) << 8 |
                     uint32_t(c.blue / 257) << 16);
}

void VFrameTextEdit::SetAlignment(int32_t alignment, bool selectionOnly) {
  if (alignment != 1 && alignment != 2 && alignment != 3) alignment = 0;
  if (native_ != nullptr) native_->SetAlignment(alignment, selectionOnly);
  cachedAlignment_ = selectionOnly ? -1 : alignment;
}

void VFrameTextEdit::SetAlignmentIfChanged(int32_t alignment, bool selectionOnly) {
  if (alignment != cachedAlignment_ || selectionOnly) SetAlignment(alignment, selectionOnly);
}

void VFrameTextEdit::SetMargins(const TbxRect* rect) {
  if (native_ == nullptr) return;
  if (rect == nullptr) native_->SetMargins(0, 0, 0, 0);
  else native_->SetMargins(rect->left, rect->top, rect->right, rect->bottom);
}

// --- Text and selection ---------------------------------------------------------------

std::u16string VFrameTextEdit::ToUnits(const VString& value) const {
  const int32_t length = value.GetLength();
  if (length <= 0) return std::u16string();
  std::vector<UniChar> buffer(size_t(length) * 2 + 1);
  const int32_t n = value.ToUniBuffer(buffer.data(), int32_t(buffer.size()), charFilter_);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), size_t(std::max(0, n)));
}

int32_t VFrameTextEdit::GetText(VString* value, int32_t start, int32_t end) {
  value->MakeEmpty(false);
  if (native_ == nullptr) return 0;
  const std::u16string text = native_->GetTextRange(start, end);
  if (!text.empty())
    value->FromUniBlock(reinterpret_cast<const UniChar*>(text.data()), 0, int32_t(text.size()),
                        charFilter_);
  return int32_t(text.size());
}

void VFrameTextEdit::SetText(const VString& value, bool selectionOnly) {
  if (native_ == nullptr) return;
  native_->SetText(ToUnits(value), selectionOnly);
}

void VFrameTextEdit::InsertText(const VString& value, int32_t position, bool move, bool copy) {
  if (native_ == nullptr) return;
  const std::u16string text = ToUnits(value);
  if (!move || copy) {
    native_->MoveCaret(position);
    native_->ReplaceSelection(text, true);
  } else {
    int32_t start, end;
    native_->GetSelection(&start, &end);
    const int32_t length = end - start;
    native_->Clear();
    if (position >= end) position -= length;
    else if (position > start) position = start;
    native_->MoveCaret(position);
    native_->ReplaceSelection(text, false);
    native_->SetSelection(position, position + length);
  }
  Changed();
}

void VFrameTextEdit::GetSelection(int32_t* start, int32_t* end) const {
  if (native_ == nullptr) {
    *start = *end = 0;
    return;
  }
  native_->GetSelection(start, end);
}

void VFrameTextEdit::SetSelection(int32_t start, int32_t end) {
  if (native_ != nullptr) native_->SetSelection(start, end);
}

void VFrameTextEdit::SelectAll() {
  if (native_ != nullptr) native_->SelectAll();
}

void VFrameTextEdit::SetSelectionStart(int32_t position, bool skip) {
  if (native_ != nullptr && !skip) native_->MoveCaret(position);
}

int32_t VFrameTextEdit::CharFromPoint(int32_t h, int32_t v) {
  if (native_ == nullptr) return 0;
  return native_->CharFromPoint(h + windowX_, v + windowY_);
}

void VFrameTextEdit::ScrollToSelection(bool toEnd) {
  if (native_ != nullptr) native_->ScrollToSelection(toEnd);
}

int32_t VFrameTextEdit::GetFirstVisibleChar() {
  return native_ != nullptr ? native_->GetFirstVisibleChar() : 0;
}

void VFrameTextEdit::SetFilterFlag(uint8_t value) {
  if (native_ != nullptr) native_->SetFilterByte(value);
}

// --- Clipboard and undo ----------------------------------------------------------------

void VFrameTextEdit::Cut() {
  if (native_ == nullptr) return;
  native_->Cut();
  Changed();
}

void VFrameTextEdit::Copy() {
  if (native_ != nullptr) native_->Copy();
}

void VFrameTextEdit::Paste() {
  if (native_ == nullptr) return;
  native_->Paste();
  Changed();
}

void VFrameTextEdit::Undo() {
  if (native_ == nullptr) return;
  native_->Undo();
  Changed();
}

bool VFrameTextEdit::CanUndo() { return native_ != nullptr && native_->CanUndo(); }

void VFrameTextEdit::Redo() {
  if (native_ == nullptr) return;
  native_->Redo();
  Changed();
}

bool VFrameTextEdit::CanRedo() { return native_ != nullptr && native_->CanRedo(); }

void VFrameTextEdit::Clear() {
  if (native_ == nullptr) return;
  native_->Clear();
  Changed();
}

// --- VFrame -------------------------------------------------------------------------------

void VFrameTextEdit::UpdateNativeRect() {
  if (native_ != nullptr) native_->SetRect(GetPortRect());
}

void VFrameTextEdit::SetPosition(int32_t left, int32_t top, int16_t redraw) {
  VFrame::SetPosition(left, top, redraw);
  UpdateNativeRect();
}

void VFrameTextEdit::SetSize(int32_t width, int32_t height, int16_t redraw) {
  VFrame::SetSize(width, height, redraw);
  UpdateNativeRect();
}

void VFrameTextEdit::ComputeWindowPosition(bool scrolled) {
  VFrame::ComputeWindowPosition(scrolled);
  UpdateNativeRect();
}

void VFrameTextEdit::DrawContent(VPainter* painter) {
  if (native_ == nullptr || painter == nullptr) return;
  if (!painter->PrepareDeviceContext()) return;
  const VPoint offset = painter->GetDeviceOffset();
  native_->DrawAt(VRect(offset.h, offset.v, GetWidth(), GetHeight()));
  painter->ReleaseDeviceContext();
}

int16_t VFrameTextEdit::HandleKeyDown(const VKeySwitch& key) {
  if (native_ == nullptr) return 1;
  const uint16_t character = key.GetChar() != 0 ? key.GetChar() : key.GetMacChar();
  const bool used = native_->KeyDown(key.GetKey(), key.GetChar() >= 32 ? key.GetChar() : 0,
                                     key.IsCommand(), key.IsShift());
  if (!IsNavigationChar(character)) Changed();
  return used ? 0 : 1;
}

void VFrameTextEdit::HandleMouse(int32_t kind, int32_t message, const VPoint& position,
                                 bool shift) {
  if (native_ == nullptr) return;
  const int32_t h = position.h + windowX_, v = position.v + windowY_;
  switch (kind) {
    case 0: native_->MouseDown(h, v, shift, int16_t(message)); break;
    case 1: native_->MouseMove(h, v); break;
    default: native_->MouseUp(h, v); break;
  }
}

bool VFrameTextEdit::DoClick(VClic& click) {
  if (native_ == nullptr) return false;
  if (!HasFocus()) RequestFocus();
  int32_t x, y;
  click.GetPoint(&x, &y);
  int16_t count = click.GetClickCount();
  if (count <= 0) count = click.ComputeClickCount();
  const bool again = click.GetTime() - lastClickTicks_ <= TbxDoubleClickTicks() &&
                     std::abs(x - lastClickH_) <= 4 && std::abs(y - lastClickV_) <= 4;
  if (count <= 1 && again && lastClickCount_ >= 1) count = int16_t(lastClickCount_ + 1);
  if (count < 1) count = 1;
  lastClickTicks_ = click.GetTime();
  lastClickH_ = x;
  lastClickV_ = y;
  lastClickCount_ = count;
  HandleMouse(0, count, VPoint{x, y}, click.IsShift());
  // The selection follows the mouse while the button is held.
  while (TbxMouseButtonHeld()) {
    GetMouseLocal(&x, &y);
    HandleMouse(1, 0, VPoint{x, y}, false);
  }
  GetMouseLocal(&x, &y);
  HandleMouse(2, 0, VPoint{x, y}, false);
  return true;
}

void VFrameTextEdit::SetActive(bool on) {
  if (native_ == nullptr) return;
  native_->SetActiveByte(on);
  if (on) native_->Activate();
  else native_->Deactivate();
}

void VFrameTextEdit::Idle() {
  modified_ = true;
  if (native_ != nullptr) native_->SetComposing(true);
}

void VFrameTextEdit::OnIdle(bool) {
  if (native_ != nullptr) native_->OnIdle();
}

void VFrameTextEdit::FocusLost(VFrame* newFocus) {
  VFrame::FocusLost(newFocus);
  if (native_ == nullptr) return;
  if (savedOption7_ != 0) native_->SetOption(7, true);
  native_->Deactivate();
}

void VFrameTextEdit::FocusGained() {
  VFrame::FocusGained();
  if (native_ == nullptr) return;
  savedOption7_ = native_->GetOption(7) ? 1 : 0;
  native_->SetOption(7, false);
  native_->Activate();
}

bool VFrameTextEdit::Drop(VDragger* drag, const VPoint& point, DragDropInfo* info) {
  auto* dd = dynamic_cast<VDragDropDragger*>(drag);
  if (native_ == nullptr || dd == nullptr || dd->GetScrap() == nullptr) return false;
  VDragScrap* scrap = dd->GetScrap();
  struct Kind {
    OSType type;
    int32_t kind;
  };
  static const Kind kKinds[] = {{TbxFourCC("RTF "), kDropRichText},
                                {TbxFourCC("utxt"), kDropUnicodeText},
                                {TbxFourCC("TEXT"), kDropMacText}};
  for (const Kind& k : kKinds) {
    const TbxHandle h = scrap->GetFlavorData(k.type);
    if (!h) continue;
    // The native edit reads zero-terminated text: a copy with two 0 bytes.
    const int32_t size = TbxHandleGetSize(h);
    std::vector<uint8_t> data(size_t(size) + 2, 0);
    if (size > 0) std::memcpy(data.data(), TbxHandleDeref(h), size_t(size));
    const uint8_t bytes[3] = {info ? info->a : uint8_t(0), info ? info->b : uint8_t(0),
                              info ? info->c : uint8_t(0)};
    const int32_t taken =
        native_->Drop(k.kind, data.data(), size + 2, VPoint{point.h + windowX_, point.v + windowY_},
                      uint8_t(info ? info->value : 0), bytes);
    if (taken == 0) return false;
    Changed();
    return true;
  }
  return false;
}

// --- Rendering and measuring -------------------------------------------------------------

// The ports draw at 96 pixels per inch: a scaled rendering draws a rectangle
// of points at that resolution (x 96 / 72) with the zoom that takes the
// text along (96 : 72); drawing into a port that records a picture records
// it in the picture.
int32_t VFrameTextEdit::RenderToMetafile(VPainter* painter, const VRect& rect, bool scaled) {
  if (native_ == nullptr) return 0;
  if (painter != nullptr) {
    if (!painter->PrepareDeviceContext()) return 0;
    const VPoint offset = painter->GetDeviceOffset();
    native_->DrawAt(VRect(rect.GetLeft() + offset.h, rect.GetTop() + offset.v, rect.GetWidth(),
                          rect.GetHeight()));
    painter->ReleaseDeviceContext();
    return 1;
  }
  if (TbxPortGet() == 0) return 0;
  if (scaled) {
    auto px = [](int32_t v) { return int32_t((int64_t(v) * kTbxPixelsPerInch + 36) / 72); };
    const VRect device(px(rect.GetLeft()), px(rect.GetTop()), px(rect.GetWidth()),
                       px(rect.GetHeight()));
    int32_t num, den;
    native_->GetZoom(&num, &den);
    native_->SetZoom(kTbxPixelsPerInch, 72);
    native_->DrawAt(device);
    native_->SetZoom(num, den);
    return 1;
  }
  native_->DrawAt(rect);
  return 1;
}

// Scaled, the text is laid out at 96 : 72 in a rectangle 96 : 72 as large
// and the size measured scaled back by 72 : 96, which is the unscaled size
// (up to the rounding of the font sizes): both measure the natural size.
void VFrameTextEdit::MeasureText(int32_t* width, int32_t* height, bool scaled) {
  *width = *height = 0;
  if (native_ == nullptr) return;
  if (!scaled) {
    native_->GetNaturalSize(width, height);
    return;
  }
  int32_t num, den;
  native_->GetZoom(&num, &den);
  const VRect saved = native_->GetRect();
  auto px = [](int32_t v) { return int32_t((int64_t(v) * kTbxPixelsPerInch + 36) / 72); };
  native_->SetRect(
      VRect(saved.GetLeft(), saved.GetTop(), px(saved.GetWidth()), px(saved.GetHeight())));
  native_->SetZoom(kTbxPixelsPerInch, 72);
  int32_t w = 0, h = 0;
  native_->GetNaturalSize(&w, &h);
  native_->SetZoom(num, den);
  native_->SetRect(saved);
  *width = int32_t(int64_t(w) * 72 / kTbxPixelsPerInch);
  *height = int32_t(int64_t(h) * 72 / kTbxPixelsPerInch);
}

// --- Drops -------------------------------------------------------------------------------

int32_t VFrameTextEdit::TextEditDropHandler(NativeTextEdit* edit, void* host, int32_t kind,
                                            const void* data, int32_t length, VPoint point,
                                            uint8_t value, const uint8_t* eventBytes) {
  auto* self = static_cast<VFrameTextEdit*>(host);
  if (self == nullptr || self->dropCallback_ == nullptr) return 0;
  VFrameTextEditDropInfo info;
  if (!info.SetData(data, length, kind)) return 0;
  info.charIndex = edit->CharFromPoint(point.h, point.v);
  info.value = value;
  if (eventBytes != nullptr) std::memcpy(info.eventBytes, eventBytes, 3);
  return self->dropCallback_(self, self, &info, self->callbackObject_);
}

VFrameTextEditDropCallback VFrameTextEdit::SetDropCallback(VFrameTextEditDropCallback callback,
                                                           void* object) {
  if (native_ == nullptr) return nullptr;
  const VFrameTextEditDropCallback previous = dropCallback_;
  dropCallback_ = callback;
  callbackObject_ = object;
  return previous;
}

// --- No drawing ---------------------------------------------------------------------------

VNoDrawFrameTextEdit::VNoDrawFrameTextEdit(VFrameTextEdit* edit) : edit_(edit) {
  if (edit_ == nullptr) return;
  was_ = edit_->GetOption(0x800000);
  edit_->SetOption(0x800000, true);
}

VNoDrawFrameTextEdit::~VNoDrawFrameTextEdit() {
  if (edit_ != nullptr) edit_->SetOption(0x800000, was_);
}
