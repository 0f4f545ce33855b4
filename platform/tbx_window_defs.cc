// The window definitions' looks, parts and frame drawing.
#include "platform/tbx_window_defs.h"

#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kDocumentTitle = 20;  // a document's title bar, its bottom line included
constexpr int16_t kShortTitle = 12;     // floating and child tool windows
constexpr int16_t kGrowSide = 15;
constexpr int16_t kTitleFontSize = 12;
constexpr int16_t kTitleBaseline = 14;  // from the title bar's top

bool InRange(int16_t id, int16_t first, int16_t last) { return id >= first && id <= last; }

TbxWindowLook DocumentLook(bool goAway, bool grow, bool zoom) {
  TbxWindowLook look;
  look.titleHeight = kDocumentTitle;
  look.closeBox = goAway;
  look.growBox = grow;
  look.zoomBox = zoom;
  return look;
}

// A title-bar box of side pixels, inset from the bar's edge.
TbxRect TitleBox(const TbxRect& bar, bool left) {
  const int16_t side = bar.bottom - bar.top >= kDocumentTitle ? 11 : 7;
  const int16_t top = int16_t(bar.top + (bar.bottom - bar.top - 1 - side) / 2);
  const int16_t inset = side == 11 ? 8 : 3;
  const int16_t h = left ? int16_t(bar.left + inset) : int16_t(bar.right - inset - side);
  return TbxRect{top, h, int16_t(top + side), int16_t(h + side)};
}

void DrawBox(const TbxRect& box, bool inner) {
  TbxRectErase(box);
  TbxRectFrame(box);
  if (inner) {
    TbxRectFrame(TbxRect{box.top, box.left, int16_t(box.top + (box.bottom - box.top) / 2 + 1),
                         int16_t(box.left + (box.right - box.left) / 2 + 1)});
  }
}

void DrawTitleBar(const TbxWindowLook& look, const TbxRect& content, const std::string& title,
                  bool hilited) {
  const TbxRect bar = TbxWindowTitleBarOf(look, content);
  TbxRectErase(bar);
  TbxPenMoveTo(bar.left, int16_t(bar.bottom - 1));
  TbxPenLineTo(int16_t(bar.right - 1), int16_t(bar.bottom - 1));
  if (hilited) {
    // Stripes on every other row, leaving a row free at the top and bottom.
    for (int16_t v = int16_t(bar.top + 2); v < bar.bottom - 2; v = int16_t(v + 2)) {
      TbxPenMoveTo(int16_t(bar.left + 1), v);
      TbxPenLineTo(int16_t(bar.right - 2), v);
    }
  }
  if (look.titleHeight >= kDocumentTitle && !title.empty()) {
    TbxTextFont(kTbxSystemFont);
    TbxTextSize(kTitleFontSize);
    TbxTextFace(0);
    const int16_t width = TbxStringWidth(title.data(), int32_t(title.size()));
    const int16_t h = int16_t((bar.left + bar.right - width) / 2);
    TbxRectErase(TbxRect{int16_t(bar.top + 1), int16_t(h - 6), int16_t(bar.bottom - 1),
                         int16_t(h + width + 6)});
    TbxPenMoveTo(h, int16_t(bar.top + kTitleBaseline));
    TbxStringDraw(title.data(), int32_t(title.size()));
  }
  if (!hilited) return;
  if (look.closeBox) {
    const TbxRect box = TbxWindowCloseBoxOf(look, content);
    TbxRectErase(TbxRect{box.top, int16_t(box.left - 1), box.bottom, int16_t(box.right + 1)});
    DrawBox(box, false);
  }
  if (look.zoomBox) {
    const TbxRect box = TbxWindowZoomBoxOf(look, content);
    TbxRectErase(TbxRect{box.top, int16_t(box.left - 1), box.bottom, int16_t(box.right + 1)});
    DrawBox(box, true);
  }
}

}  // namespace

TbxWindowLook TbxWindowLookOf(int16_t procId, bool goAway) {
  if (InRange(procId, 0, 15)) {
    if (procId == 5 || procId == 13) {
      TbxWindowLook look = DocumentLook(false, false, false);
      look.popup = true;
      return look;
    }
    TbxWindowLook look;
    look.popup = true;
    switch (procId & 3) {
      case 0: return DocumentLook(goAway, (procId & 4) == 0, (procId & 8) != 0);
      case 1:
        look.border = 3;
        look.doubleFrame = true;
        return look;
      case 2: return look;
      default: look.shadow = 2; return look;
    }
  }
  if (InRange(procId, 16, 31)) return DocumentLook(goAway, false, false);
  if (procId == 255) {
    TbxWindowLook look;
    look.border = 0;
    look.popup = true;
    return look;
  }
  if (InRange(procId, 720, 735) || InRange(procId, 1984, 1999) || InRange(procId, 2016, 2031)) {
    TbxWindowLook look;
    look.titleHeight = kShortTitle;
    look.closeBox = goAway;
    const bool child = procId >= 2016;
    look.popup = !child;
    look.floating = !child;
    return look;
  }
  return DocumentLook(goAway, true, false);
}

TbxRect TbxWindowStructureOf(const TbxWindowLook& look, const TbxRect& content) {
  const int16_t b = look.border;
  return TbxRect{int16_t(content.top - look.titleHeight - b), int16_t(content.left - b),
                 int16_t(content.bottom + b + look.shadow),
                 int16_t(content.right + b + look.shadow)};
}

TbxRect TbxWindowTitleBarOf(const TbxWindowLook& look, const TbxRect& content) {
  if (look.titleHeight == 0) return TbxRect{0, 0, 0, 0};
  return TbxRect{int16_t(content.top - look.titleHeight), content.left, content.top, content.right};
}

TbxRect TbxWindowCloseBoxOf(const TbxWindowLook& look, const TbxRect& content) {
  if (!look.closeBox || look.titleHeight == 0) return TbxRect{0, 0, 0, 0};
  return TitleBox(TbxWindowTitleBarOf(look, content), true);
}

TbxRect TbxWindowZoomBoxOf(const TbxWindowLook& look, const TbxRect& content) {
  if (!look.zoomBox || look.titleHeight == 0) return TbxRect{0, 0, 0, 0};
  return TitleBox(TbxWindowTitleBarOf(look, content), false);
}

TbxRect TbxWindowGrowBoxOf(const TbxWindowLook& look, const TbxRect& content) {
  if (!look.growBox) return TbxRect{0, 0, 0, 0};
  return TbxRect{int16_t(content.bottom - kGrowSide), int16_t(content.right - kGrowSide),
                 content.bottom, content.right};
}

void TbxWindowDrawFrame(const TbxWindowLook& look, const TbxRect& content, const std::string& title,
                        bool hilited) {
  TbxPenReset();
  const TbxRect structure = TbxWindowStructureOf(look, content);
  const TbxRect outline{structure.top, structure.left, int16_t(structure.bottom - look.shadow),
                        int16_t(structure.right - look.shadow)};
  if (look.border > 0) {
    TbxRectErase(outline);
    TbxRectFrame(outline);
  }
  if (look.doubleFrame) {
    TbxRectFrame(TbxRect{int16_t(outline.top + 2), int16_t(outline.left + 2),
                         int16_t(outline.bottom - 2), int16_t(outline.right - 2)});
  }
  if (look.shadow > 0) {
    TbxRectPaint(TbxRect{int16_t(outline.top + look.shadow), outline.right, structure.bottom,
                         structure.right});
    TbxRectPaint(TbxRect{outline.bottom, int16_t(outline.left + look.shadow), structure.bottom,
                         structure.right});
  }
  if (look.titleHeight > 0) DrawTitleBar(look, content, title, hilited);
}

void TbxWindowDrawGrowBox(const TbxWindowLook& look, const TbxRect& content, bool hilited) {
  const TbxRect box = TbxWindowGrowBoxOf(look, content);
  if (box.bottom <= box.top) return;
  TbxPenReset();
  TbxRectErase(box);
  // The lines that part the grow box from the scroll bars' places.
  TbxPenMoveTo(box.left, box.top);
  TbxPenLineTo(int16_t(box.right - 1), box.top);
  TbxPenMoveTo(box.left, box.top);
  TbxPenLineTo(box.left, int16_t(box.bottom - 1));
  if (!hilited) return;
  TbxRectFrame(TbxRect{int16_t(box.top + 4), int16_t(box.left + 4), int16_t(box.bottom - 2),
                       int16_t(box.right - 2)});
  TbxRectErase(TbxRect{int16_t(box.top + 3), int16_t(box.left + 3), int16_t(box.top + 9),
                       int16_t(box.left + 9)});
  TbxRectFrame(TbxRect{int16_t(box.top + 3), int16_t(box.left + 3), int16_t(box.top + 9),
                       int16_t(box.left + 9)});
}
