// Drawing a dialog's items in its port.
#include <algorithm>

#include "platform/handle_state_saver.h"
#include "platform/tbx_dialog_internal.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kIconSide = 32;
constexpr size_t kIconBytes = 128;
constexpr TbxRect kAlertIconBox{10, 20, 42, 52};
constexpr int16_t kEditFrameInset = 3;
constexpr int16_t kDefaultRingInset = 4;
constexpr int16_t kDefaultRingPen = 3;
constexpr int16_t kDefaultRingOval = 16;
constexpr int16_t kListTextInset = 4;

int16_t LineHeight() {
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  return int16_t(m.ascent + m.descent + m.leading);
}

// Text wrapped at spaces to the box's width, CR breaking lines, drawn from
// the box's top while whole lines fit.
void DrawTextBox(const std::string& text, const TbxRect& box) {
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  const int16_t height = LineHeight();
  const int32_t width = box.right - box.left;
  int32_t top = box.top;
  size_t at = 0;
  while (at < text.size() && top + height <= box.bottom) {
    const size_t lineEnd = std::min(text.find('\r', at), text.size());
    // The most whole words that fit, at least the first.
    size_t fit = at, scan = at;
    while (scan < lineEnd) {
      size_t next = scan;
      while (next < lineEnd && text[next] != ' ') ++next;
      if (fit > at && TbxStringWidth(text.data() + at, int32_t(next - at)) > width) break;
      fit = next;
      scan = next;
      while (scan < lineEnd && text[scan] == ' ') ++scan;
    }
    TbxPenMoveTo(box.left, int16_t(top + m.ascent));
    TbxStringDraw(text.data() + at, int32_t(fit - at));
    top += height;
    at = scan < lineEnd ? scan : lineEnd + 1;
  }
}

// 'cicn' id, else 'ICON' id (32 by 32, one bit), drawn in box.
void DrawIcon(int16_t id, const TbxRect& box) {
  const TbxPort port = TbxPortGet();
  if (const TbxHandle h = TbxResourceGet(TbxFourCC("cicn"), id)) {
    HandleStateSaver saver(h);
    TbxColorIcon icon;
    if (TbxColorIconDecode(saver.as<const uint8_t>(), size_t(TbxHandleGetSize(h)), &icon) ==
        kNoErr) {
      TbxPixelsCopy(TbxPixelSourceOfMap(icon.pixels), icon.pixels.bounds, box, 0, nullptr,
                    &icon.mask);
      return;
    }
  }
  const TbxHandle h = TbxResourceGet(TbxFourCC("ICON"), id);
  if (!h || size_t(TbxHandleGetSize(h)) < kIconBytes) return;
  TbxPixMap map;
  if (TbxPixMapNew(&map, TbxRect{0, 0, kIconSide, kIconSide}, 1) != kNoErr) return;
  HandleStateSaver saver(h);
  const uint8_t* bits = saver.as<const uint8_t>();
  for (int16_t row = 0; row < kIconSide; ++row) {
    std::copy_n(bits + row * 4, 4, map.data.begin() + row * map.rowBytes);
  }
  TbxPixelsCopy(TbxPixelSourceOfMap(map), map.bounds, box, 0, nullptr);
  (void)port;
}

// The layer's own stop, note and caution signs where the chain has no icon.
void DrawAlertIcon(int16_t kind) {
  if (TbxResourceGet(TbxFourCC("cicn"), kind) || TbxResourceGet(TbxFourCC("ICON"), kind)) {
    DrawIcon(kind, kAlertIconBox);
    return;
  }
  const TbxRect& b = kAlertIconBox;
  const char* sign = kind == kTbxStopIcon ? "!" : kind == kTbxNoteIcon ? "i" : "?";
  if (kind == kTbxStopIcon) {
    TbxOvalPaint(b);
  } else {
    TbxPenSizeSet(2, 2);
    TbxRoundRectFrame(b, 8, 8);
    TbxPenSizeSet(1, 1);
  }
  TbxTextFace(kTbxBold);
  TbxTextSize(24);
  const int16_t w = TbxStringWidth(sign, 1);
  if (kind == kTbxStopIcon) TbxRGBForeColor(TbxColor48{0xFFFF, 0xFFFF, 0xFFFF});
  TbxPenMoveTo(int16_t((b.left + b.right - w) / 2), int16_t(b.bottom - 7));
  TbxStringDraw(sign, 1);
  TbxRGBForeColor(TbxColor48{0, 0, 0});
  TbxTextSize(12);
  TbxTextFace(0);
}

void DrawList(const tbx::DialogRecord& d, const TbxRect& box) {
  TbxRectErase(box);
  TbxRectFrame(box);
  const int32_t rows = (box.bottom - box.top - 2) / tbx::kDialogListLineHeight;
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  for (int32_t r = 0; r < rows && size_t(d.listTop + r) < d.lines.size(); ++r) {
    const std::string& line = d.lines[size_t(d.listTop + r)];
    const int16_t top = int16_t(box.top + 1 + r * tbx::kDialogListLineHeight);
    TbxPenMoveTo(int16_t(box.left + kListTextInset), int16_t(top + m.ascent + 1));
    TbxStringDraw(line.data(), int32_t(line.size()));
    if (d.listTop + r == d.listChosen) {
      TbxRectInvert(TbxRect{top, int16_t(box.left + 1), int16_t(top + tbx::kDialogListLineHeight),
                            tbx::DialogListTextRight(d)});
    }
  }
  // Over the ends of long lines.
  tbx::DrawDialogListScrollBar(d);
}

TbxRect Inset(const TbxRect& r, int16_t by) {
  return TbxRect{int16_t(r.top + by), int16_t(r.left + by), int16_t(r.bottom - by),
                 int16_t(r.right - by)};
}

}  // namespace

namespace tbx {

void DrawDialogItems(TbxNativeWindow dialog, DialogRecord& d) {
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(dialog));
  TbxRectErase(TbxPortRect());
  if (d.alertIcon >= 0) DrawAlertIcon(d.alertIcon);
  for (size_t i = 0; i < d.items.size(); ++i) {
    DialogItem& item = d.items[i];
    const TbxRect& box = item.t.box;
    const int16_t number = int16_t(i + 1);
    switch (item.t.kind) {
      case kTbxButtonItem:
      case kTbxCheckBoxItem:
      case kTbxRadioButtonItem:
      case kTbxResourceControlItem:
        if (item.control != 0) TbxControlDraw(item.control);
        if (number == d.defaultItem && item.t.kind == kTbxButtonItem) {
          TbxPenSizeSet(kDefaultRingPen, kDefaultRingPen);
          TbxRoundRectFrame(Inset(box, int16_t(-kDefaultRingInset)), kDefaultRingOval,
                            kDefaultRingOval);
          TbxPenSizeSet(1, 1);
        }
        break;
      case kTbxStaticTextItem: DrawTextBox(WithParamTexts(item.t.text), box); break;
      case kTbxEditTextItem:
        TbxRectFrame(Inset(box, int16_t(-kEditFrameInset)));
        TbxTextEditUpdate(box, item.edit);
        break;
      case kTbxIconItem: DrawIcon(item.t.resourceId, box); break;
      case kTbxPictureItem:
        if (const TbxHandle h = TbxResourceGet(TbxFourCC("PICT"), item.t.resourceId)) {
          TbxPictureDraw(h, box);
        }
        break;
      default:
        if (number == d.listItem) {
          DrawList(d, box);
        } else if (item.routine) {
          item.routine(dialog, number);
          TbxPortSet(TbxWindowGetPort(dialog));
        }
        break;
    }
  }
  TbxPortSet(saved);
}

int16_t DialogItemAt(const DialogRecord& d, TbxPoint local) {
  for (size_t i = 0; i < d.items.size(); ++i) {
    const TbxRect& b = d.items[i].t.box;
    if (local.v >= b.top && local.v < b.bottom && local.h >= b.left && local.h < b.right) {
      return int16_t(i + 1);
    }
  }
  return 0;
}

int32_t DialogListLineAt(const DialogRecord& d, TbxPoint local) {
  if (d.listItem == 0) return -1;
  const TbxRect& box = d.items[size_t(d.listItem - 1)].t.box;
  if (local.v <= box.top || local.v >= box.bottom - 1) return -1;
  if (local.h >= DialogListTextRight(d)) return -1;  // the scroll bar
  const int32_t line = d.listTop + (local.v - box.top - 1) / kDialogListLineHeight;
  return line < int32_t(d.lines.size()) ? line : -1;
}

}  // namespace tbx
