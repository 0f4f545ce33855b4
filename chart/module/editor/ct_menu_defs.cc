#include "chart/module/editor/ct_menu_defs.h"

#include <algorithm>
#include <string>

#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_module_resources.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_window_defs.h"

namespace {

TbxHandle gMenuArea{};

constexpr int16_t kLineWidthItems = 6;
constexpr int16_t kPatternCells = 36;
constexpr int16_t kPatternMenuWidth = 212, kPatternMenuHeight = 122;
constexpr int16_t kMarkFont = 200;
constexpr uint8_t kCheckMark = 18;
constexpr TbxPattern kGrey = {{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}};
constexpr TbxPattern kBlack = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr TbxPattern kWhite = {{0, 0, 0, 0, 0, 0, 0, 0}};

// The line-width menu's sample widths in pixels (0: no sample).
constexpr int16_t kSampleWidth[kLineWidthItems + 1] = {0, 0, 1, 2, 4, 6, 0};

// The colour grid: columns, rows, gaps, margins and cells.
struct ColorGrid {
  int16_t columns, rows, hGap, vGap, hMargin, vMargin, cellWidth, cellHeight;
};

ColorGrid GridFor(int16_t colors) {
  if (colors == 16) return {2, 8, 4, 4, 6, 6, 30, 15};
  if (colors == 256) return {16, 16, 2, 2, 4, 4, 8, 8};
  return {};
}

ColorGrid StoredGrid() {
  const int16_t* p = gCtGlobals->popupItems;
  return {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
}

int16_t GridWidth(const ColorGrid& g) {
  if (g.columns == 0) return 0;
  return int16_t((g.columns - 1) * g.hGap + g.columns * g.cellWidth + 2 * g.hMargin);
}
int16_t GridHeight(const ColorGrid& g) {
  if (g.rows == 0) return 0;
  return int16_t((g.rows - 1) * g.vGap + g.rows * g.cellHeight + 2 * g.vMargin);
}

CtArea* MenuArea() { return CtIsOpenArea(gMenuArea) ? CtAreaOf(gMenuArea) : nullptr; }

// The text state of the current port, saved around a menu's drawing.
struct TextState {
  int16_t font, size, face;
  TextState() { TbxPortTextSettings(&font, &size, &face); }
  ~TextState() {
    TbxTextFont(font);
    TbxTextSize(size);
    TbxTextFace(face);
  }
};

// The remembered marked item of an attribute menu in the menu area (0 none).
int16_t RememberedItem(const CtArea& area, int16_t menuIndex) {
  const CtMenuAreaState& m = area.menus;
  switch (menuIndex) {
    case 11: return m.textColorItem;
    case 19: return m.fillPatternItem;
    case 20: return m.fillColorItem;
    case 21: return m.linePatternItem;
    case 22: return m.lineColorItem;
    default: return 0;
  }
}

TbxMenu MenuOf(int16_t menuIndex) {
  if (gCtGlobals == nullptr || menuIndex < 1 || menuIndex > kCtMenuCount) return 0;
  return gCtGlobals->menus[menuIndex - 1];
}

bool ItemEnabled(TbxMenu menu, int16_t item) {
  return menu != 0 && TbxMenuItemIsEnabled(menu, 0) && TbxMenuItemIsEnabled(menu, item);
}

TbxRect Outset(const TbxRect& r, int16_t by) {
  return {int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by), int16_t(r.right + by)};
}

// A chosen cell: framed in exclusive-or, two pixels outside.
void HighlightCell(const TbxRect& cell) {
  TbxPenMode(kTbxPatXor);
  TbxRectFrame(Outset(cell, 2));
  TbxPenMode(kTbxPatCopy);
}

// The remembered cell: outset by 3, moved by (1, 1), framed with a 2 x 2 pen.
void MarkCell(const TbxRect& cell) {
  TbxRect r = Outset(cell, 3);
  r = {int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom + 1), int16_t(r.right + 1)};
  TbxPenSizeSet(2, 2);
  TbxRectFrame(r);
  TbxPenSizeSet(1, 1);
}

// The menu's own background: erased, framed, with the platform's shadow.
void DrawMenuFrame(const TbxRect& r) {
  TbxPenReset();
  TbxRectErase(r);
  TbxRectFrame(r);
  TbxRectPaint(TbxRect{int16_t(r.top + 2), r.right, int16_t(r.bottom + 1), int16_t(r.right + 1)});
  TbxRectPaint(TbxRect{r.bottom, int16_t(r.left + 2), int16_t(r.bottom + 1), int16_t(r.right + 1)});
}

// --- Line-width menu --------------------------------------------------------------

bool MarkInFont200() { return gCtGlobals->textFont == gCtGlobals->systemFont; }

int16_t CharWidth(uint8_t c) {
  const char ch = char(c);
  return TbxStringWidth(&ch, 1);
}

int16_t MarkColumnWidth() {
  int16_t font = 0, size = 0, face = 0;
  TbxPortTextSettings(&font, &size, &face);
  if (MarkInFont200()) TbxTextFont(kMarkFont);
  const int16_t w = std::max(CharWidth(uint8_t(gCtGlobals->charListA)), CharWidth(kCheckMark));
  if (MarkInFont200()) TbxTextFont(font);
  return w;
}

void DrawMark(uint8_t mark, int16_t h, int16_t v) {
  if (mark == 0) return;
  int16_t font = 0, size = 0, face = 0;
  TbxPortTextSettings(&font, &size, &face);
  if (MarkInFont200()) TbxTextFont(kMarkFont);
  TbxPenMoveTo(h, v);
  TbxCharDraw(char(mark));
  if (MarkInFont200()) TbxTextFont(font);
}

void UseMenuText() {
  TbxTextFont(gCtGlobals->textFont);
  TbxTextSize(gCtGlobals->textSize);
  TbxTextFace(0);
}

TbxRect LineWidthRow(const TbxRect& menu, int16_t item) {
  const int16_t row = std::max<int16_t>(gCtGlobals->popupState, 1);
  const auto top = int16_t(menu.top + (item - 1) * row);
  return {top, menu.left, int16_t(top + row), menu.right};
}

void SizeLineWidthMenu(TbxMenuDefCall* call, TbxMenu menu) {
  TextState saved;
  UseMenuText();
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  gCtGlobals->popupState = int16_t(m.ascent + m.descent + m.leading);
  int16_t widest = 0;
  for (int16_t item = 1; item <= kLineWidthItems; ++item) {
    const std::string text = menu != 0 ? TbxMenuItemGetText(menu, item) : std::string();
    auto w = int16_t(TbxStringWidth(text.data(), int32_t(text.size())));
    if (item >= 2 && item <= 5) w = int16_t(w + 44);
    widest = std::max(widest, w);
  }
  call->width = int16_t(widest + MarkColumnWidth() + 14);
  call->height = int16_t(kLineWidthItems * gCtGlobals->popupState);
}

void DrawLineWidthItem(const TbxRect& menuRect, TbxMenu menu, int16_t item, int16_t markWidth) {
  const TbxRect row = LineWidthRow(menuRect, item);
  const auto middle = int16_t(row.top + gCtGlobals->popupState / 2);
  const auto baseline = int16_t(middle + 4);
  const auto markH = int16_t(menuRect.left + 3);
  DrawMark(menu != 0 ? TbxMenuItemGetMark(menu, item) : 0, markH, baseline);
  const std::string text = menu != 0 ? TbxMenuItemGetText(menu, item) : std::string();
  TbxPenMoveTo(int16_t(markH + markWidth + 3), baseline);
  TbxStringDraw(text.data(), int32_t(text.size()));
  if (const int16_t w = kSampleWidth[item]; w > 0) {
    const TbxPoint after = TbxPenPosition();
    const auto v = int16_t(middle - (w >> 1));
    TbxPenSizeSet(w, w);
    TbxPenMoveTo(int16_t(after.h + 4), v);
    TbxPenLineTo(int16_t(menuRect.right - w - 8), v);
    TbxPenSizeSet(1, 1);
  }
  if (!ItemEnabled(menu, item)) {
    TbxPenMode(kTbxPatBic);
    TbxPenPat(kGrey);
    TbxRectPaint(row);
    TbxPenReset();
  }
}

// --- Pattern menus --------------------------------------------------------------

TbxRect PatternCell(const TbxRect& menu, int16_t n) {
  const auto top = int16_t(menu.top + 6 + ((n - 1) / 6) * 19);
  const auto left = int16_t(menu.left + 6 + ((n - 1) % 6) * 34);
  return {top, left, int16_t(top + 15), int16_t(left + 30)};
}

int16_t PatternItemAt(const TbxRect& menu, TbxPoint p) {
  if (p.v < menu.top || p.v >= menu.bottom || p.h < menu.left || p.h >= menu.right) return 0;
  const int16_t column = std::min<int16_t>(int16_t(std::max(0, p.h - menu.left - 6) / 34 + 1), 6);
  const int16_t row = std::min<int16_t>(int16_t(std::max(0, p.v - menu.top - 6) / 19 + 1), 6);
  return std::min<int16_t>(int16_t((row - 1) * 6 + column), kPatternCells);
}

void DrawPatternCell(const CtArea& area, TbxMenu menu, int16_t menuIndex, const TbxRect& cell,
                     int16_t n) {
  TbxRectFrame(Outset(cell, 1));
  if (n == 1) {
    TextState saved;
    TbxTextFont(TbxFontGetAppFont());
    TbxTextSize(9);
    TbxTextFace(0);
    const std::string text = menu != 0 ? TbxMenuItemGetText(menu, 1) : std::string();
    const int16_t width = TbxStringWidth(text.data(), int32_t(text.size()));
    TbxPenMoveTo(int16_t(cell.left + (cell.right - cell.left - width) / 2),
                 int16_t(cell.bottom - 5));
    TbxStringDraw(text.data(), int32_t(text.size()));
    return;
  }
  if (n == 2) return TbxRectFill(cell, kWhite);
  if (n == 3) return TbxRectFill(cell, kBlack);
  const int table = CtPatternTableOf(menuIndex);
  TbxPattern pattern{};
  std::copy_n(area.editor.patterns[table][n - 4], 8, pattern.rows);
  TbxRectFill(cell, pattern);
}

// --- Colour menus ---------------------------------------------------------------

TbxRect ColorCell(const TbxRect& menu, const ColorGrid& g, int16_t n) {
  const auto top = int16_t(menu.top + g.vMargin + ((n - 1) / g.columns) * (g.cellHeight + g.vGap));
  const auto left = int16_t(menu.left + g.hMargin + ((n - 1) % g.columns) * (g.cellWidth + g.hGap));
  return {top, left, int16_t(top + g.cellHeight), int16_t(left + g.cellWidth)};
}

int16_t ColorItemAt(const TbxRect& menu, const ColorGrid& g, TbxPoint p) {
  if (g.columns == 0) return 0;
  if (p.v < menu.top || p.v >= menu.bottom || p.h < menu.left || p.h >= menu.right) return 0;
  const int d = std::max(0, p.v - g.vMargin - menu.top);
  const int e = std::max(0, p.h - g.hMargin - menu.left);
  const int column = std::min<int>(e / (g.cellWidth + g.hGap) + 1, g.columns);
  const int row = std::min<int>(d / (g.cellHeight + g.vGap) + 1, g.rows);
  return int16_t(std::min<int>(column + g.columns * (row - 1), gCtGlobals->screenColors));
}

int16_t CellCount(const ColorGrid& g) {
  return int16_t(std::min<int>(g.columns * g.rows, gCtGlobals->screenColors));
}

}  // namespace

void CtSetMenuArea(TbxHandle area) { gMenuArea = area; }
TbxHandle CtMenuArea() { return gMenuArea; }

bool CtPaletteEntryColor(int16_t entry, TbxColor48* out) {
  if (gCtGlobals == nullptr || entry < 0) return false;
  const TbxHandle palette = gCtGlobals->palette;
  const int32_t size = CtHandleSize(palette);
  if (size < 16) return false;
  const auto* p = static_cast<const uint8_t*>(CtHandleData(palette));
  const int32_t declared = p[0] << 8 | p[1];
  if (entry >= declared || 16 + 16 * (int32_t(entry) + 1) > size) return false;
  const uint8_t* e = p + 16 + 16 * entry;
  *out = {uint16_t(e[0] << 8 | e[1]), uint16_t(e[2] << 8 | e[3]), uint16_t(e[4] << 8 | e[5])};
  return true;
}

void CtLineWidthMenuProc(TbxMenuDefCall* call, int16_t menuIndex) {
  if (gCtGlobals == nullptr) return;
  const TbxMenu menu = MenuOf(menuIndex);
  switch (call->message) {
    case kTbxMenuSize: return SizeLineWidthMenu(call, menu);
    case kTbxMenuPlace: {
      TbxMenuDefCall size{kTbxMenuSize};
      SizeLineWidthMenu(&size, menu);
      call->rect = {call->point.v, call->point.h, int16_t(call->point.v + size.height),
                    int16_t(call->point.h + size.width)};
      return;
    }
    case kTbxMenuChoose: {
      call->item = 0;
      if (menu == 0 || !TbxMenuItemIsEnabled(menu, 0)) return;
      for (int16_t item = 1; item <= kLineWidthItems; ++item) {
        const TbxRect row = LineWidthRow(call->rect, item);
        if (ItemEnabled(menu, item) && TbxRectHas(row, call->point)) call->item = item;
        if (call->item != 0) return;
      }
      return;
    }
    case kTbxMenuDraw: {
      TextState saved;
      DrawMenuFrame(call->rect);
      UseMenuText();
      const int16_t markWidth = MarkColumnWidth();
      for (int16_t item = 1; item <= kLineWidthItems; ++item)
        DrawLineWidthItem(call->rect, menu, item, markWidth);
      if (call->item >= 1 && call->item <= kLineWidthItems)
        TbxRectInvert(LineWidthRow(call->rect, call->item));
      return;
    }
  }
}

void CtPatternMenuProc(TbxMenuDefCall* call, int16_t menuIndex) {
  if (gCtGlobals == nullptr) return;
  switch (call->message) {
    case kTbxMenuSize:
      call->width = kPatternMenuWidth;
      call->height = kPatternMenuHeight;
      return;
    case kTbxMenuPlace:
      call->rect = {call->point.v, call->point.h, int16_t(call->point.v + kPatternMenuHeight),
                    int16_t(call->point.h + kPatternMenuWidth)};
      return;
    case kTbxMenuChoose: call->item = PatternItemAt(call->rect, call->point); return;
    case kTbxMenuDraw: {
      const CtArea* area = MenuArea();
      if (area == nullptr) return;
      const TbxMenu menu = MenuOf(menuIndex);
      DrawMenuFrame(call->rect);
      for (int16_t n = 1; n <= kPatternCells; ++n)
        DrawPatternCell(*area, menu, menuIndex, PatternCell(call->rect, n), n);
      if (const int16_t marked = RememberedItem(*area, menuIndex); marked >= 1 && marked <= 36)
        MarkCell(PatternCell(call->rect, marked));
      if (call->item >= 1 && call->item <= kPatternCells)
        HighlightCell(PatternCell(call->rect, call->item));
      return;
    }
  }
}

void CtColorMenuProc(TbxMenuDefCall* call, int16_t menuIndex) {
  if (gCtGlobals == nullptr) return;
  switch (call->message) {
    case kTbxMenuSize: {
      const ColorGrid g = GridFor(gCtGlobals->screenColors);
      const int16_t stored[8] = {g.columns, g.rows,    g.hGap,      g.vGap,
                                 g.hMargin, g.vMargin, g.cellWidth, g.cellHeight};
      std::copy_n(stored, 8, gCtGlobals->popupItems);
      call->width = GridWidth(g);
      call->height = GridHeight(g);
      return;
    }
    case kTbxMenuPlace: {
      const ColorGrid g = StoredGrid();
      call->rect = {call->point.v, call->point.h, int16_t(call->point.v + GridHeight(g)),
                    int16_t(call->point.h + GridWidth(g))};
      return;
    }
    case kTbxMenuChoose: call->item = ColorItemAt(call->rect, StoredGrid(), call->point); return;
    case kTbxMenuDraw: {
      const CtArea* area = MenuArea();
      const ColorGrid g = StoredGrid();
      if (area == nullptr || g.columns == 0) return;
      DrawMenuFrame(call->rect);
      for (int16_t n = 1; n <= CellCount(g); ++n) {
        TbxColor48 rgb{0, 0, 0};
        CtPaletteEntryColor(int16_t(n - 1), &rgb);
        TbxRGBForeColor(rgb);
        TbxRectFill(ColorCell(call->rect, g, n), kBlack);
      }
      CtSetBlackForeColor();
      if (const int16_t marked = RememberedItem(*area, menuIndex); marked >= 1)
        MarkCell(ColorCell(call->rect, g, marked));
      if (call->item >= 1 && call->item <= CellCount(g))
        HighlightCell(ColorCell(call->rect, g, call->item));
      return;
    }
  }
}

int CtPatternTableOf(int16_t menuIndex) { return menuIndex == 19 ? 1 : 0; }

TbxMenuDefinition CtMenuDefinition(void (*proc)(TbxMenuDefCall*, int16_t), int16_t menuIndex) {
  return [proc, menuIndex](TbxMenuDefCall* call) { proc(call, menuIndex); };
}

int16_t CtScreenColorCount() {
  TbxRect bounds{};
  int16_t depth = 0;
  TbxDeviceGetInfo(TbxDeviceGetMain(), &bounds, &depth);
  if (depth >= 8) return 256;
  return int16_t(1 << std::max<int16_t>(depth, 1));
}

void CtSetColorMenuDef(int16_t menuIndex) {
  const TbxMenu menu = MenuOf(menuIndex);
  if (menu == 0) return;
  const bool grid = gCtGlobals->colorMenus && gCtGlobals->screenColors >= 16;
  TbxMenuSetDefinition(menu,
                       grid ? CtMenuDefinition(CtColorMenuProc, menuIndex) : TbxMenuDefinition{});
}

void CtInstallMenuDefs() {
  CtGlobals* g = gCtGlobals;
  if (TbxMenu menu = MenuOf(23))
    TbxMenuSetDefinition(menu, CtMenuDefinition(CtLineWidthMenuProc, 23));
  for (int16_t index : {19, 21})
    if (TbxMenu menu = MenuOf(index))
      TbxMenuSetDefinition(menu, CtMenuDefinition(CtPatternMenuProc, index));
  if (g->colorDrawing) {
    g->screenColors = CtScreenColorCount();
    if (g->colorMenus && g->screenColors >= 16)
      for (int16_t index : {11, 20, 22}) CtSetColorMenuDef(index);
  } else {
    for (int16_t index : {11, 20, 22})
      if (TbxMenu menu = MenuOf(index)) TbxMenuItemDisable(menu, 8);
  }
}
