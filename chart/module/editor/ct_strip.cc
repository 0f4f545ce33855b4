#include "chart/module/editor/ct_strip.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/editor/ct_menu_defs.h"
#include "chart/module/editor/ct_menu_state.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_icons.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_window_defs.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/win_system_look.h"

namespace {

constexpr TbxPattern kGrey = {{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}};
constexpr TbxPattern kBlack = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr int16_t kButtonWidth = 21;
constexpr int16_t kFontMenu = 8;

void Grey(uint16_t level) { TbxRGBForeColor(TbxColor48{level, level, level}); }
void White() { Grey(0xFFFF); }
void Black() { Grey(0); }

void UseSysColor(int32_t index) {
  TbxColor48 c{};
  CtSysColor(index, &c);
  TbxRGBForeColor(c);
}

// The port state a strip's drawing changes, restored when it goes.
class SavedDrawing {
 public:
  SavedDrawing() : clip_(TbxPortGetClip()), fore_(TbxPortForeColor()), back_(TbxPortBackColor()) {
    TbxPenStateGet(&pen_);
    TbxPortTextSettings(&font_, &size_, &face_);
  }
  ~SavedDrawing() {
    TbxPortSetClip(clip_);
    Restore(fore_, TbxRGBForeColor);
    Restore(back_, TbxRGBBackColor);
    TbxPenStateSet(pen_);
    TbxTextFont(font_);
    TbxTextSize(size_);
    TbxTextFace(face_);
    TbxTextMode(kTbxSrcOr);
  }
  SavedDrawing(const SavedDrawing&) = delete;
  SavedDrawing& operator=(const SavedDrawing&) = delete;

 private:
  static void Restore(const TbxPortColor& c, void (*set)(const TbxColor48&)) { set(c.rgb); }
  TbxRegion clip_;
  TbxPortColor fore_, back_;
  TbxPenState pen_{};
  int16_t font_ = 0, size_ = 0, face_ = 0;
};

bool StripShown(const CtArea& area) { return area.layout.toolStripShown != 0; }

std::string TitleOf(int16_t menuIndex) {
  const TbxMenu menu = CtMenuOfIndex(menuIndex);
  return menu != 0 ? TbxMenuTitle(menu) : std::string();
}

bool MenuEnabled(const CtArea& area, int16_t menuIndex) {
  return (area.menuEntries[menuIndex].enableMask & 1u) != 0;
}

void DrawTitle(const CtArea& area, int16_t menuIndex) {
  const std::string title = TitleOf(menuIndex);
  if (!MenuEnabled(area, menuIndex)) {
    if (CtNewShell()) {
      const TbxPoint at = TbxPenPosition();
      White();
      TbxPenMoveTo(int16_t(at.h + 1), int16_t(at.v + 1));
      TbxStringDraw(title.data(), int32_t(title.size()));
      TbxPenMoveTo(at.h, at.v);
    }
    UseSysColor(kSysGrayText);
  } else {
    UseSysColor(kSysMenuText);
  }
  const TbxPoint before = TbxPenPosition();
  TbxStringDraw(title.data(), int32_t(title.size()));
  if (TbxPenPosition().h == before.h && !title.empty())
    TbxPenMoveTo(int16_t(before.h + TbxStringWidth(title.data(), int32_t(title.size()))), before.v);
}

void UseTitleFont() {
  const CtMenuStripMetrics& m = gCtGlobals->menuStripMetrics;
  TbxTextFont(m.font);
  TbxTextSize(m.size);
  TbxTextFace(m.style);
}

}  // namespace

// ---- The window system's look ---------------------------------------------------

void CtSysColor(int32_t index, TbxColor48* out) {
  const uint32_t ref = GetSysColor(index);
  *out = {uint16_t((ref & 0xFF) * 257), uint16_t(((ref >> 8) & 0xFF) * 257),
          uint16_t(((ref >> 16) & 0xFF) * 257)};
}

bool CtNewShell() { return (GetVersion() & 0xFF) > 3; }

void CtMenuFontName(TbxPString out) {
  SysNonClientMetrics metrics{};
  metrics.size = sizeof metrics;
  std::string name;
  if (SystemParametersInfoA(kSpiGetNonClientMetrics, sizeof metrics, &metrics, 0))
    name = metrics.menuFont.faceName;
  if (name.empty()) name = TbxFontGetName(TbxFontGetAppFont());
  out[0] = uint8_t(std::min<size_t>(name.size(), 255));
  std::memcpy(out + 1, name.data(), out[0]);
}

int16_t CtMenuFontHeight() {
  SysNonClientMetrics metrics{};
  metrics.size = sizeof metrics;
  if (!SystemParametersInfoA(kSpiGetNonClientMetrics, sizeof metrics, &metrics, 0)) return 12;
  return int16_t(std::abs(metrics.menuFont.height));
}

// ---- Geometry -------------------------------------------------------------------

TbxRect CtMenuStripRect(const CtArea& area) {
  const TbxRect& a = area.areaRect;
  const int16_t height = std::max<int16_t>(gCtGlobals->menuStripMetrics.height, 0);
  return {int16_t(a.top + 1), a.left, int16_t(a.top + 1 + height), a.right};
}

TbxRect CtEditButtonRect(const CtArea& area) {
  const TbxRect& a = area.areaRect;
  return {int16_t(a.top + 2), int16_t(a.right - 13), int16_t(a.top + 11), int16_t(a.right - 4)};
}

TbxRect CtBandRect(const CtArea& area) {
  const TbxRect& f = area.frame;
  const auto left = int16_t(f.left - 1);
  return {f.top, left, int16_t(f.top + 27), std::max<int16_t>(int16_t(f.right + 1), left)};
}

TbxRect CtChartButtonRect(const CtArea& area) {
  const TbxRect& f = area.frame;
  const auto left = int16_t(f.left - 1);
  const TbxRect cell{f.top, left, int16_t(f.top + 27),
                     std::min<int16_t>(int16_t(left + 34), int16_t(f.right + 1))};
  return {int16_t(cell.top + 3), int16_t(cell.left + 2), int16_t(cell.top + 24),
          int16_t(cell.left + 34)};
}

TbxRect CtToolStripCell(const CtArea& area) {
  const TbxRect& f = area.frame;
  const auto left = int16_t(area.layout.chartButtonShown ? f.left + 33 : f.left - 1);
  return {f.top, left, int16_t(f.top + 27), std::max<int16_t>(int16_t(f.right + 1), left)};
}

TbxRect CtToolButtonRect(const CtArea& area, int16_t tool) {
  const TbxRect cell = CtToolStripCell(area);
  int16_t h = cell.left;
  for (int16_t i = 0; i <= tool; ++i) {
    if (i <= 1) h = int16_t(h + 8);
    if (i < tool) h = int16_t(h + kButtonWidth);
  }
  return {int16_t(cell.top + 3), h, int16_t(cell.top + 24), int16_t(h + kButtonWidth)};
}

// ---- Menu strip -----------------------------------------------------------------

void CtDrawMenuStrip(CtArea* area) {
  if (gCtGlobals == nullptr) return;
  SavedDrawing saved;
  TbxRect strip = CtMenuStripRect(*area);
  TbxPortClipRect(strip);
  TbxColor48 back{};
  CtSysColor(kSysMenu, &back);
  TbxRGBBackColor(back);
  TbxRectErase(TbxRect{strip.top, int16_t(strip.left + 1), strip.bottom, int16_t(strip.right - 1)});
  strip.bottom = int16_t(strip.bottom - 1);
  UseSysColor(kSysWindowFrame);
  if (!CtNewShell()) {
    TbxPenMoveTo(strip.left, strip.bottom);
    TbxPenLineTo(int16_t(strip.right - 1), strip.bottom);
  }
  const CtMenuStripMetrics& m = gCtGlobals->menuStripMetrics;
  TbxPenReset();
  TbxPenMoveTo(int16_t(strip.left + 1), int16_t(strip.bottom - m.descentOffset));
  UseTitleFont();
  TbxTextMode(kTbxSrcOr);
  const auto spacing = std::max<int16_t>(m.spacing, 0);
  for (int16_t menu = 2; menu <= 7; ++menu) {
    const TbxPoint start = TbxPenPosition();
    area->menus.titleLeft[menu - 2] = int16_t(start.h - strip.left);
    TbxPenMoveTo(int16_t(start.h + spacing / 2), start.v);
    DrawTitle(*area, menu);
    const TbxPoint end = TbxPenPosition();
    TbxPenMoveTo(int16_t(end.h + spacing - spacing / 2), end.v);
    area->menus.titleRight[menu - 2] = int16_t(TbxPenPosition().h - strip.left);
  }
}

void CtHiliteMenuTitle(CtArea* area, bool hilite, int16_t menuIndex) {
  if (menuIndex < 2 || menuIndex > 7) return;
  const TbxRect strip = CtMenuStripRect(*area);
  const TbxRect title{strip.top, int16_t(strip.left + area->menus.titleLeft[menuIndex - 2]),
                      int16_t(strip.bottom - 1),
                      int16_t(strip.left + area->menus.titleRight[menuIndex - 2])};
  if (!hilite) {
    CtDrawMenuStrip(area);
    return;
  }
  SavedDrawing saved;
  TbxPortClipRect(strip);
  TbxRectInvert(title);
}

int16_t CtMenuTitleAt(const TbxRect& strip, const CtArea& area, TbxPoint point) {
  const int16_t h = int16_t(point.h - strip.left);
  if (h >= area.menus.titleRight[kCtStripTitleCount - 1]) return 0;
  for (int16_t menu = 7; menu >= 2; --menu)
    if (area.menus.titleLeft[menu - 2] <= h) return menu;
  return 0;
}

void CtDrawEditButton(CtArea* area) {
  SavedDrawing saved;
  CtPlotIcon(CtEditButtonRect(*area), int16_t(-kCtEditButtonIcon));
}

bool CtTrackEditButton(CtArea* area, TbxPoint point) {
  SavedDrawing saved;
  const TbxRect button = CtEditButtonRect(*area);
  TbxPortClipRect(button);
  bool inside = TbxRectHas(button, point);
  if (inside) CtPlotIcon(button, int16_t(-kCtEditButtonIcon));
  while (TbxMouseButtonHeld()) {
    TbxPoint p{};
    TbxMouseGetLocal(&p);
    const bool now = TbxRectHas(button, p);
    if (now == inside) continue;
    inside = now;
    CtPlotIcon(button, int16_t(inside ? -kCtEditButtonIcon : -kCtEditButtonOutIcon));
  }
  if (inside) CtPlotIcon(button, int16_t(-kCtEditButtonOutIcon));
  return inside;
}

// ---- Tool strip -----------------------------------------------------------------

void CtDrawStripButton(int16_t iconId, bool dim, const TbxRect& rect, CtArea* /*area*/,
                       int16_t look) {
  SavedDrawing saved;
  if (iconId <= 0) {
    int16_t id = iconId;
    if (look == kCtLookHover) id = int16_t(id - 200);
    if (look == kCtLookPressed) id = int16_t(id - 100);
    CtPlotIcon(rect, id);
  } else {
    const bool raised = look == kCtLookNormal;
    Grey(raised ? 0xDDDD : 0x4444);
    TbxRectFill(rect, kBlack);
    Grey(raised ? 0xAAAA : 0x6969);
    TbxPenMoveTo(int16_t(rect.right - 2), int16_t(rect.top + 1));
    TbxPenLineTo(int16_t(rect.right - 2), int16_t(rect.bottom - 1));
    TbxPenLineTo(int16_t(rect.left + 1), int16_t(rect.bottom - 1));
    if (raised) White();
    TbxPenLineTo(int16_t(rect.left + 1), rect.top);
    TbxPenLineTo(int16_t(rect.right - 2), rect.top);
    Black();
    CtPlotIcon(rect, int16_t(-iconId));
    TbxPenMoveTo(rect.left, rect.top);
    TbxPenLineTo(rect.left, int16_t(rect.bottom - 1));
    TbxPenMoveTo(int16_t(rect.right - 1), rect.top);
    TbxPenLineTo(int16_t(rect.right - 1), int16_t(rect.bottom - 1));
  }
  if (dim) {
    TbxPenMode(kTbxPatBic);
    TbxPenPat(kGrey);
    TbxRectPaint(rect);
    TbxPenReset();
  }
}

void CtDrawChartButton(CtArea* area) {
  if (!area->layout.chartButtonShown) return;
  const int16_t look = area->layout.chartButtonHover ? kCtLookHover : kCtLookNormal;
  CtDrawStripButton(int16_t(-kCtChartButtonIcon), false, CtChartButtonRect(*area), area, look);
}

void CtDrawToolButton(CtArea* area, int16_t tool, int16_t look) {
  if (tool < 0 || tool >= kCtToolCount || !StripShown(*area) || !area->active) return;
  SavedDrawing saved;
  TbxPortClipRect(CtToolStripCell(*area));
  const TbxRect rect = CtToolButtonRect(*area, tool);
  area->layout.toolButtons[tool] = rect;
  // The tool table gives each tool its icon; 14500 + the tool before it is
  // filled.
  const int16_t entry = gCtGlobals->toolEntries[tool].iconId;
  const int16_t icon = entry != 0 ? entry : int16_t(14500 + tool);
  CtDrawStripButton(int16_t(-icon), area->editor.toolEnabled[tool] == 0, rect, area, look);
}

void CtDrawToolStrip(CtArea* area) {
  if (!StripShown(*area) || !area->active) return;
  for (int16_t tool = 0; tool < kCtToolCount; ++tool) {
    const TbxRect rect = CtToolButtonRect(*area, tool);
    if (tool <= 1) {
      SavedDrawing saved;
      TbxPortClipRect(CtToolStripCell(*area));
      Grey(0x8888);
      TbxPenMoveTo(int16_t(rect.left - 5), rect.top);
      TbxPenLineTo(int16_t(rect.left - 5), int16_t(rect.bottom - 1));
      White();
      TbxPenMoveTo(int16_t(rect.left - 4), rect.top);
      TbxPenLineTo(int16_t(rect.left - 4), int16_t(rect.bottom - 1));
    }
    int16_t look = area->layout.toolHover[tool] ? kCtLookHover : kCtLookNormal;
    if (tool == area->editor.tool) look = kCtLookPressed;
    CtDrawToolButton(area, tool, look);
  }
}

void CtSwitchToolButton(CtArea* area, int16_t tool) {
  if (tool == area->editor.tool) return;
  if (StripShown(*area)) {
    CtDrawToolButton(area, area->editor.tool, kCtLookNormal);
    CtDrawToolButton(area, tool, kCtLookPressed);
  }
  area->editor.tool = tool;
}

void CtSetToolButtonEnabled(CtArea* area, int16_t button, bool disable) {
  if (button < 0 || button >= kCtToolCount) return;
  area->editor.toolEnabled[button] = disable ? 0 : 1;
  if (StripShown(*area))
    CtDrawToolButton(area, button, button == area->editor.tool ? kCtLookPressed : kCtLookNormal);
}

// ---- Tracking -------------------------------------------------------------------

void CtInsertSubmenus(CtArea* area, int16_t menuIndex) {
  const TbxMenu menu = CtMenuOfIndex(menuIndex);
  if (menu == 0) return;
  area->menus.tempMenuIds[menuIndex] = TbxMenuId(menu);
  TbxMenuInsert(menu, kTbxMenuHierarchical);
  if (menuIndex == kFontMenu) return;
  for (int16_t item = 1; item <= TbxMenuCountItems(menu); ++item) {
    const int16_t sub = TbxMenuItemGetSubmenu(menu, item);
    if (sub < 1 || sub > kCtMenuCount || sub == menuIndex) continue;
    if (area->menus.tempMenuIds[sub] != 0) continue;  // already in: no cycle
    CtInsertSubmenus(area, sub);
    TbxMenuItemSetSubmenu(menu, item, area->menus.tempMenuIds[sub]);
  }
}

void CtRemoveSubmenus(CtArea* area, int16_t menuIndex) {
  const TbxMenu menu = CtMenuOfIndex(menuIndex);
  if (menu == 0 || area->menus.tempMenuIds[menuIndex] == 0) return;
  TbxMenuDelete(TbxMenuId(menu));
  area->menus.tempMenuIds[menuIndex] = 0;
  if (menuIndex == kFontMenu) return;
  for (int16_t item = 1; item <= TbxMenuCountItems(menu); ++item) {
    const int16_t id = TbxMenuItemGetSubmenu(menu, item);
    if (id <= kCtFirstMenuId - 1 || id >= kCtFirstMenuId + kCtMenuCount) continue;
    const auto sub = int16_t(id - (kCtFirstMenuId - 1));
    CtRemoveSubmenus(area, sub);
    TbxMenuItemSetSubmenu(menu, item, sub);
  }
}

void CtPopUpStripMenu(int16_t h, int16_t v, int16_t* menuIndex, CtArea* area, int16_t* item) {
  TbxPoint at{v, h};
  TbxPointLocalToGlobal(&at);
  const TbxMenu menu = CtMenuOfIndex(*menuIndex);
  *item = 0;
  if (menu == 0) {
    *menuIndex = 0;
    return;
  }
  TbxHandle self{};
  for (TbxHandle a = gCtGlobals->areaList; a && !self; a = CtAreaOf(a)->next)
    if (CtAreaOf(a) == area) self = a;
  const TbxHandle before = CtMenuArea();
  CtSetMenuArea(self);
  const int32_t chosen = TbxMenuPopUpSelect(menu, int16_t(at.v + 5), at.h, 1);
  CtSetMenuArea(before);
  const auto id = int16_t(chosen >> 16);
  *item = int16_t(chosen & 0xFFFF);
  *menuIndex = id >= kCtFirstMenuId && id < kCtFirstMenuId + kCtMenuCount
                   ? int16_t(id - (kCtFirstMenuId - 1))
                   : 0;
}

void CtTrackMenuStrip(CtArea* area, int16_t* menuIndex, int16_t* item) {
  *menuIndex = *item = 0;
  area->menus.savedPort = TbxPortGet();
  std::fill(std::begin(area->menus.tempMenuIds), std::end(area->menus.tempMenuIds), int16_t(0));
  const TbxRect strip = CtMenuStripRect(*area);
  TbxPoint last{-32000, -32000};
  bool colorsOpened = false;
  do {
    TbxPoint p{};
    TbxMouseGetLocal(&p);
    if ((p.v == last.v && p.h == last.h) || !TbxRectHas(strip, p)) continue;
    last = p;
    int16_t m = CtMenuTitleAt(strip, *area, p);
    if (m == area->menus.trackedTitle) {
      TbxEventsFlush(0xFFFF, 0);
      m = 0;
    }
    area->menus.trackedTitle = m;
    if (m <= 0) continue;
    CtHiliteMenuTitle(area, true, m);
    const auto h = int16_t(area->menus.titleLeft[m - 2] + strip.left + 1);
    if (m == 6) {
      CtSetMenuColors(area, CtScreenColorCount());
      colorsOpened = true;
    }
    CtInsertSubmenus(area, m);
    int16_t chosen = m;
    CtPopUpStripMenu(h, strip.bottom, &chosen, area, item);
    CtRemoveSubmenus(area, m);
    CtHiliteMenuTitle(area, false, m);
    if (chosen > 0 && *item > 0) {
      *menuIndex = chosen;
      area->menus.trackedTitle = 0;
      break;
    }
  } while (TbxMouseButtonHeld());
  const int16_t chosen = *menuIndex;
  if (colorsOpened && chosen != 11 && chosen != 20 && chosen != 22)
    CtSetMenuColors(area, CtScreenColorCount());
}

// ---- The strips together --------------------------------------------------------

void CtDrawBand(CtArea* area) {
  SavedDrawing saved;
  const TbxRect band = CtBandRect(*area);
  TbxPortClipRect(band);
  TbxColor48 face{0x8888, 0x8888, 0x8888};
  if (CtNewShell()) CtSysColor(kSysMenu, &face);
  TbxRGBForeColor(face);
  TbxRectFill(band, kBlack);
  const auto right = int16_t(band.right - 1);
  if (CtNewShell()) {
    Grey(0x8888);
    TbxPenMoveTo(band.left, band.top);
    TbxPenLineTo(right, band.top);
    White();
    TbxPenMoveTo(band.left, int16_t(band.top + 1));
    TbxPenLineTo(right, int16_t(band.top + 1));
  }
  Grey(0x8888);
  TbxPenMoveTo(band.left, int16_t(band.bottom - 2));
  TbxPenLineTo(right, int16_t(band.bottom - 2));
  White();
  TbxPenMoveTo(band.left, int16_t(band.bottom - 1));
  TbxPenLineTo(right, int16_t(band.bottom - 1));
}

void CtDrawStrips(CtArea* area) {
  if (gCtGlobals == nullptr) return;
  if (area->layout.chartButtonShown || StripShown(*area)) {
    CtDrawBand(area);
    CtDrawChartButton(area);
    CtDrawToolStrip(area);
  }
  if (area->layout.stripShown && area->kind == kCtAreaForm) {
    CtDrawMenuStrip(area);
    if (area->windowButtonShown) CtDrawEditButton(area);
  }
}
