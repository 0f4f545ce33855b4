#include "gui/text/list_editor.h"

#include <algorithm>
#include <new>
#include <string>

#include "commands/lists/hlist_display.h"
#include "commands/lists/hlist_editor.h"
#include "gui/frames/key_switch.h"
#include "gui/frames/vwindow.h"
#include "gui/text/shared_text_edit.h"
#include "gui/text/vframe_text_edit.h"
#include "kernel/system/vclic.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/mac_roman.h"
#include "platform/tbx_ports.h"

namespace {

// The editor's creation flags: a single line with the native window shown.
constexpr uint32_t kEditorFlags = 0x60010;

// The window wrapper over the list's port and the edit in it (its child:
// deleting the wrapper deletes the edit).
struct ListEditor {
  VWindow* window = nullptr;
  VFrameTextEdit* edit = nullptr;
};

ListEditor* Of(void* editor) { return static_cast<ListEditor*>(editor); }

ListEditFactory gFactory = nullptr;

VText MacText(const unsigned char* text) {
  VText t;
  for (int i = 1; i <= text[0]; ++i) t.AppendUniChar(UniChar(tbx::MacRomanToUnicode(text[i])));
  return t;
}

unsigned char ToMacRoman(char16_t c) {
  if (c < 128) return static_cast<unsigned char>(c);
  for (int b = 128; b < 256; ++b)
    if (tbx::MacRomanToUnicode(static_cast<unsigned char>(b)) == char32_t(c))
      return static_cast<unsigned char>(b);
  return '?';
}

VRect ToVRect(const TbxRect& r) { return VRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void* Create(const TbxRect& rect, int16_t font, int16_t size, uint8_t style,
             const unsigned char* text, bool /*framed: the list draws the frame*/) {
  const uint32_t native = TbxPortWindow(TbxPortGet());
  if (native == 0 || rect.right <= rect.left || rect.bottom <= rect.top) return nullptr;
  auto* e = new (std::nothrow) ListEditor;
  if (e == nullptr) return nullptr;
  e->window = new (std::nothrow) VWindow(nullptr, TbxWindow(native));
  if (e->window == nullptr) {
    delete e;
    return nullptr;
  }
  const VRect place = ToVRect(rect);
  e->edit = gFactory ? gFactory(e->window, kEditorFlags, &place)
                     : new (std::nothrow) VFrameTextEdit(e->window, kEditorFlags, &place, nullptr);
  if (e->edit == nullptr || e->edit->GetNativeEdit() == nullptr) {
    delete e->window;
    delete e;
    return nullptr;
  }
  VFrameTextEdit* edit = e->edit;
  edit->SetFocusable(true);
  edit->SetCharFilter(0);
  edit->SetAlignmentIfChanged(1, false);
  edit->SetFontByNumber(font, 0);
  edit->SetFontSize(size, 0);
  edit->SetBold(style & 1, 0);
  edit->SetItalic(style & 2, 0);
  edit->SetUnderline(style & 4, 0);
  edit->SetStrikeout(style & 8, 0);
  edit->SetText(MacText(text), false);
  // The text's own height centred in the rectangle.
  int32_t width = 0, height = 0;
  edit->MeasureText(&width, &height, false);
  const int32_t down = (place.GetHeight() - height) / 2;
  if (down > 0) edit->SetPosition(edit->GetLeft(), edit->GetTop() + down, 0);
  edit->SetVisible(true);
  edit->SelectAll();
  edit->RequestFocus();
  edit->SetActive(true);
  return e;
}

void Destroy(void* editor) {
  ListEditor* e = Of(editor);
  if (e == nullptr) return;
  delete e->window;
  delete e;
}

void GetText(void* editor, unsigned char out[256]) {
  out[0] = 0;
  ListEditor* e = Of(editor);
  if (e == nullptr || e->edit->GetNativeEdit() == nullptr) return;
  const std::u16string units = e->edit->GetNativeEdit()->GetTextRange(0, -1);
  const size_t n = std::min<size_t>(units.size(), 255);
  for (size_t i = 0; i < n; ++i) out[i + 1] = ToMacRoman(units[i]);
  out[0] = static_cast<unsigned char>(n);
}

void* WindowOf(void* editor) { return Of(editor)->window; }

TbxRect Rect(void* editor) {
  const VRect r = Of(editor)->edit->GetPortRect();
  return TbxRect{int16_t(r.GetTop()), int16_t(r.GetLeft()), int16_t(r.GetTop() + r.GetHeight()),
                 int16_t(r.GetLeft() + r.GetWidth())};
}

void MoveBy(void* editor, int16_t dh, int16_t dv) {
  VFrameTextEdit* edit = Of(editor)->edit;
  edit->SetPosition(edit->GetLeft() + dh, edit->GetTop() + dv, 0);
}

void Draw(void* editor) { Of(editor)->edit->Invalidate(2); }

// The click's port point made the frame's own.
void Click(void* editor, TbxPoint where, uint32_t when, uint16_t modifiers) {
  VFrameTextEdit* edit = Of(editor)->edit;
  const VPoint origin = edit->GetWindowPosition();
  VClic click(where.h - origin.h, where.v - origin.v, when);
  click.SetButtonDown(true);
  click.SetShift(modifiers & 0x200);
  click.SetCommand(modifiers & 0x100);
  click.SetOption(modifiers & 0x800);
  edit->DoClick(click);
}

// A list key (a Mac Roman character) as the frame's key.
VKeySwitch KeyOf(uint8_t c, uint16_t modifiers) {
  uint16_t key = 0;
  uint16_t character = 0;
  switch (c) {
    case 1: key = 144; break;
    case 3: key = kKeyEnter; break;
    case 4: key = 145; break;
    case 8: key = kKeyBackspace; break;
    case 9:
      key = kKeyTab;
      character = 9;
      break;
    case 11: key = 142; break;
    case 12: key = 143; break;
    case 13:
      key = kKeyReturn;
      character = 13;
      break;
    case 27: key = kKeyEscape; break;
    case 28: key = kKeyLeft; break;
    case 29: key = kKeyRight; break;
    case 30: key = kKeyUp; break;
    case 31: key = kKeyDown; break;
    case 127: key = 147; break;
    default:
      character = c >= 32 ? UniChar(tbx::MacRomanToUnicode(c)) : 0;
      key = c >= 'a' && c <= 'z' ? uint16_t(c - 32) : c;
  }
  return VKeySwitch(character, key, modifiers & 0x100, modifiers & 0x800, modifiers & 0x200);
}

void Key(void* editor, uint8_t c, uint16_t modifiers) {
  Of(editor)->edit->HandleKeyDown(KeyOf(c, modifiers));
}

void Idle(void* editor) { Of(editor)->edit->OnIdle(false); }

// A row's text on one line through the shared edit, in the port's style.
bool DrawItemText(const unsigned char* text, const TbxRect& rect, int16_t alignment) {
  if (text[0] == 0) return true;
  return DrawStyledTextInRect(nullptr, MacText(text), alignment, 0, ToVRect(rect), false, false,
                              true, nullptr, false) != 0;
}

}  // namespace

void SetListEditFactory(ListEditFactory factory) { gFactory = factory; }

void InstallListServices() {
  HListEditorServices services;
  services.create = Create;
  services.destroy = Destroy;
  services.window = WindowOf;
  services.get_text = GetText;
  services.rect = Rect;
  services.move_by = MoveBy;
  services.draw = Draw;
  services.click = Click;
  services.key = Key;
  services.idle = Idle;
  SetHListEditorServices(services);
  SetHListStyledTextProc(DrawItemText);
}

VFrameTextEdit* ListEditorFrame(void* editor) {
  return editor != nullptr ? Of(editor)->edit : nullptr;
}

void RemoveListServices() {
  SetHListEditorServices(HListEditorServices{});
  SetHListStyledTextProc(nullptr);
}
