// Menu records, the menu list and bar, tracking, drawing and menu keys.
#include "platform/tbx_menus.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "platform/handle_state_saver.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kItemHeight = 16;
constexpr int16_t kTitlePad = 10;
constexpr int16_t kMarkColumn = 14;
constexpr int16_t kKeyColumn = 36;
constexpr int16_t kFontSize = 12;
constexpr int16_t kSmallIcon = 16;
constexpr int16_t kSmallIconGap = 2;
constexpr uint8_t kSubmenuKey = 0x1B;
constexpr TbxColor48 kGray{0x8080, 0x8080, 0x8080};
constexpr TbxColor48 kBlack{0, 0, 0};

struct Item {
  std::string text;
  uint8_t icon = 0, key = 0, mark = 0, style = 0;
  bool enabled = true;
  int16_t submenu = 0;
  int16_t smallIconFamily = 0;  // 'SICN' of the icon shown before the text
};

struct Menu {
  int16_t id = 0;
  std::string title;
  bool enabled = true;
  std::vector<Item> items;
  TbxMenuDefinition definition;  // empty: the layer lays out the items
};

// A menu open on the screen while it is tracked.
struct Open {
  TbxMenu menu;
  TbxRect rect;
  int16_t hilite = 0;
};

struct State {
  std::map<TbxMenu, Menu> menus;
  TbxMenu next = 1;
  std::vector<TbxMenu> bar;           // left to right
  std::vector<TbxMenu> hierarchical;  // submenus and pop-ups
  int16_t hiliteTitle = 0;
  std::vector<Open> open;
  int32_t command = 0;  // of TbxMenuCommand, for the next TbxMenuSelect
};

State& S() {
  static State state;
  return state;
}

Menu* Find(TbxMenu menu) {
  auto it = S().menus.find(menu);
  return it == S().menus.end() ? nullptr : &it->second;
}

Item* FindItem(TbxMenu menu, int16_t item) {
  Menu* m = Find(menu);
  if (!m || item < 1 || size_t(item) > m->items.size()) return nullptr;
  return &m->items[size_t(item) - 1];
}

std::string FromPString(TbxConstPString p) {
  return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}

TbxMenu ById(int16_t id) {
  for (const auto& [menu, m] : S().menus) {
    if (m.id == id) return menu;
  }
  return 0;
}

bool InList(TbxMenu menu) {
  const auto& b = S().bar;
  const auto& h = S().hierarchical;
  return std::find(b.begin(), b.end(), menu) != b.end() ||
         std::find(h.begin(), h.end(), menu) != h.end();
}

int16_t TextWidth(const std::string& text) {
  return TbxTextWidthOf(kTbxSystemFont, kFontSize, 0, text.data(), int32_t(text.size()));
}

// The application menu's title is the application-menu symbol (character
// 0x14 of the menu's title), which the bundled faces have no glyph for: the
// bar shows it as the lozenge (Mac Roman 0xD7), which they have.
constexpr char kApplicationMenuSymbol = '\x14';
constexpr char kApplicationMenuGlyph = '\xD7';

std::string ShownTitle(const std::string& title) {
  return title == std::string(1, kApplicationMenuSymbol) ? std::string(1, kApplicationMenuGlyph)
                                                         : title;
}

// The bar's title rectangles, left to right with the bar's menus.
std::vector<TbxRect> TitleRects(const TbxRect& bar) {
  std::vector<TbxRect> rects;
  int16_t x = int16_t(bar.left + kTitlePad);
  for (TbxMenu menu : S().bar) {
    const int16_t w = int16_t(TextWidth(ShownTitle(Find(menu)->title)) + 2 * kTitlePad);
    rects.push_back(TbxRect{bar.top, x, int16_t(bar.bottom - 1), int16_t(x + w)});
    x = int16_t(x + w);
  }
  return rects;
}

// What the menu's own definition answers to one message.
TbxMenuDefCall AskDefinition(const Menu& m, TbxMenuDefCall call) {
  m.definition(&call);
  return call;
}

// Where menu opens with its top left at (top, left).
TbxRect MenuRect(const Menu& m, int16_t top, int16_t left) {
  if (m.definition) {
    const TbxMenuDefCall size = AskDefinition(m, TbxMenuDefCall{kTbxMenuSize});
    return TbxRect{top, left, int16_t(top + std::max<int16_t>(size.height, 0)),
                   int16_t(left + std::max<int16_t>(size.width, 0))};
  }
  int16_t width = 0;
  for (const Item& item : m.items) {
    const int16_t icon = item.smallIconFamily != 0 ? kSmallIcon + kSmallIconGap : 0;
    width = std::max(width, int16_t(TextWidth(item.text) + icon));
  }
  width = int16_t(width + kMarkColumn + kKeyColumn);
  return TbxRect{top, left, int16_t(top + 2 + kItemHeight * int16_t(m.items.size())),
                 int16_t(left + width)};
}

// The item of an open menu under p (0 for none or outside).
int16_t ItemAt(const Open& o, TbxPoint p) {
  if (!TbxRectHas(o.rect, p)) return 0;
  const Menu* m = Find(o.menu);
  if (m && m->definition) {
    TbxMenuDefCall choose{kTbxMenuChoose, o.rect, p};
    choose.item = o.hilite;
    return std::max<int16_t>(AskDefinition(*m, choose).item, 0);
  }
  const int16_t item = int16_t((p.v - o.rect.top - 1) / kItemHeight + 1);
  return m && item >= 1 && size_t(item) <= m->items.size() ? item : 0;
}

bool Choosable(TbxMenu menu, int16_t item) {
  const Menu* m = Find(menu);
  if (m && m->definition) return m->enabled && item > 0;
  const Item* i = FindItem(menu, item);
  return m && i && m->enabled && i->enabled && i->text.rfind('-', 0) != 0;
}

// The open menus follow the mouse at p: a title under it opens its menu,
// an item under it is highlighted and opens its submenu.
void Follow(TbxPoint p, const std::vector<TbxRect>& titles, bool fromBar) {
  State& s = S();
  if (fromBar) {
    for (size_t t = 0; t < titles.size(); ++t) {
      if (!TbxRectHas(titles[t], p)) continue;
      const TbxMenu menu = s.bar[t];
      if (s.open.empty() || s.open[0].menu != menu) {
        s.open.clear();
        s.open.push_back(Open{menu, MenuRect(*Find(menu), titles[t].bottom, titles[t].left)});
        s.hiliteTitle = Find(menu)->id;
      }
      return;
    }
  }
  for (size_t level = s.open.size(); level-- > 0;) {
    const int16_t item = ItemAt(s.open[level], p);
    if (item == 0) continue;
    s.open.resize(level + 1);
    Open& o = s.open[level];
    o.hilite = Choosable(o.menu, item) ? item : 0;
    const Item* i = FindItem(o.menu, item);
    const TbxMenu sub = i && i->submenu ? ById(i->submenu) : 0;
    if (o.hilite && sub) {
      s.open.push_back(
          Open{sub, MenuRect(*Find(sub), int16_t(o.rect.top + 1 + (item - 1) * kItemHeight),
                             int16_t(o.rect.right - 2))});
    }
    return;
  }
  if (!s.open.empty()) s.open.back().hilite = 0;
}

int32_t Track(TbxPoint start, bool fromBar) {
  const std::vector<TbxRect> titles = TitleRects(TbxMenuBarRect());
  TbxPoint p = start;
  Follow(p, titles, fromBar);
  while (TbxMouseButtonHeld()) {
    TbxMouseGetGlobal(&p);
    Follow(p, titles, fromBar);
  }
  if (!tbx::WaitingMouseUp(&p)) TbxMouseGetGlobal(&p);
  Follow(p, titles, fromBar);
  int32_t result = 0;
  for (const Open& o : S().open) {
    const int16_t item = ItemAt(o, p);
    const Item* i = FindItem(o.menu, item);
    if (item && Choosable(o.menu, item) && !(i && i->submenu && ById(i->submenu))) {
      result = int32_t(uint32_t(uint16_t(Find(o.menu)->id)) << 16 | uint16_t(item));
    }
  }
  S().open.clear();
  if (result == 0) S().hiliteTitle = 0;
  return result;
}

void ParseItems(Menu* m, const std::string& text) {
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of(";\r", at);
    if (end == std::string::npos) end = text.size();
    Item item;
    for (size_t i = at; i < end; ++i) {
      const char c = text[i];
      const bool arg = i + 1 < end;
      if (c == '^' && arg) item.icon = uint8_t(text[++i] - '0');
      else if (c == '!' && arg) item.mark = uint8_t(text[++i]);
      else if (c == '/' && arg) item.key = uint8_t(std::toupper(uint8_t(text[++i])));
      else if (c == '<' && arg) {
        const char st = text[++i];
        item.style |= st == 'B'   ? 1
                      : st == 'I' ? 2
                      : st == 'U' ? 4
                      : st == 'O' ? 8
                      : st == 'S' ? 16
                                  : 0;
      } else if (c == '(') item.enabled = false;
      else item.text.push_back(c);
    }
    if (item.text.rfind('-', 0) == 0) item.enabled = false;
    if (!item.text.empty() || end > at) m->items.push_back(item);
    at = end + 1;
  }
}

void DrawText(const std::string& text, int16_t h, int16_t v) {
  TbxPenMoveTo(h, v);
  TbxStringDraw(text.data(), int32_t(text.size()));
}

// Icon number index of the 'SICN' list family, its top left at (h, v); a
// missing family or icon draws nothing.
void DrawSmallIcon(int16_t family, int16_t index, int16_t h, int16_t v) {
  const TbxHandle list = TbxResourceGet(TbxFourCC("SICN"), family);
  if (!list) return;
  TbxPixMap icon;
  {
    HandleStateSaver lock(list);
    const auto* data = lock.as<const uint8_t>();
    if (!data || TbxSmallIconDecode(data, size_t(TbxHandleGetSize(list)), index, &icon) != kNoErr)
      return;
  }
  TbxPixelsCopy(TbxPixelSourceOfMap(icon), icon.bounds,
                TbxRect{v, h, int16_t(v + kSmallIcon), int16_t(h + kSmallIcon)}, kTbxSrcOr,
                nullptr);
}

void DrawMenu(const Open& o) {
  const Menu& m = *Find(o.menu);
  if (m.definition) {
    TbxMenuDefCall draw{kTbxMenuDraw, o.rect};
    draw.item = o.hilite;
    AskDefinition(m, draw);
    return;
  }
  TbxPenReset();
  const TbxRect r = o.rect;
  TbxRectErase(r);
  TbxRectFrame(r);
  TbxRectPaint(TbxRect{int16_t(r.top + 2), r.right, int16_t(r.bottom + 1), int16_t(r.right + 1)});
  TbxRectPaint(TbxRect{r.bottom, int16_t(r.left + 2), int16_t(r.bottom + 1), int16_t(r.right + 1)});
  TbxTextFont(kTbxSystemFont);
  TbxTextSize(kFontSize);
  for (size_t k = 0; k < m.items.size(); ++k) {
    const Item& item = m.items[k];
    const TbxRect row{int16_t(r.top + 1 + kItemHeight * int16_t(k)), int16_t(r.left + 1),
                      int16_t(r.top + 1 + kItemHeight * int16_t(k + 1)), int16_t(r.right - 1)};
    const int16_t base = int16_t(row.top + 12);
    if (item.text.rfind('-', 0) == 0) {
      TbxPenPat(*TbxQDPattern(TbxQDPatternKind::kGray));
      TbxPenMoveTo(row.left, int16_t(row.top + kItemHeight / 2));
      TbxPenLineTo(int16_t(row.right - 1), int16_t(row.top + kItemHeight / 2));
      TbxPenReset();
      continue;
    }
    if (!item.enabled || !m.enabled) TbxRGBForeColor(kGray);
    int16_t textLeft = int16_t(r.left + kMarkColumn);
    if (item.smallIconFamily != 0) {
      DrawSmallIcon(item.smallIconFamily, item.icon, textLeft, row.top);
      textLeft = int16_t(textLeft + kSmallIcon + kSmallIconGap);
    }
    TbxTextFace(item.style);
    DrawText(item.text, textLeft, base);
    TbxTextFace(0);
    if (item.mark && !item.submenu) {
      DrawText(item.mark == kTbxCheckMark ? std::string("\xC3") : std::string(1, char(item.mark)),
               int16_t(r.left + 3), base);
    }
    if (item.key)
      DrawText(std::string("^") + char(item.key), int16_t(r.right - kKeyColumn + 8), base);
    if (item.submenu) DrawText(">", int16_t(r.right - 12), base);
    TbxRGBForeColor(kBlack);
    if (o.hilite == int16_t(k + 1)) TbxRectInvert(row);
  }
}

}  // namespace

TbxMenu TbxMenuNew(int16_t id, TbxConstPString title) {
  if (ById(id)) return 0;
  const TbxMenu menu = S().next++;
  Menu m;
  m.id = id;
  m.title = FromPString(title);
  S().menus.emplace(menu, std::move(m));
  return menu;
}

TbxMenu TbxMenuLoad(int16_t id) {
  const TbxHandle h = TbxResourceGet(kTbxMenuType, id);
  if (!h) return 0;
  HandleStateSaver saver(h);
  const auto* p = saver.as<const uint8_t>();
  const size_t size = size_t(TbxHandleGetSize(h));
  // id 2, width 2, height 2, definition 4, filler 2, enable flags 4, title.
  constexpr size_t kHead = 14;
  if (size < kHead + 1 || kHead + 1 + p[kHead] > size) return 0;
  const auto menuId = int16_t(p[0] << 8 | p[1]);
  const uint32_t flags =
      uint32_t(p[10]) << 24 | uint32_t(p[11]) << 16 | uint32_t(p[12]) << 8 | p[13];
  Menu m;
  m.id = menuId;
  m.title.assign(reinterpret_cast<const char*>(p + kHead + 1), p[kHead]);
  m.enabled = flags & 1;
  size_t at = kHead + 1 + p[kHead];
  while (at < size && p[at] != 0) {
    const size_t length = p[at];
    if (at + 1 + length + 4 > size) return 0;
    Item item;
    item.text.assign(reinterpret_cast<const char*>(p + at + 1), length);
    at += 1 + length;
    item.icon = p[at];
    item.key = p[at + 1];
    item.mark = p[at + 2];
    item.style = p[at + 3];
    if (item.key == kSubmenuKey) {
      item.submenu = item.mark;
      item.key = 0;
      item.mark = 0;
    }
    const size_t index = m.items.size() + 1;
    item.enabled = index > 31 || (flags >> index & 1);
    m.items.push_back(item);
    at += 4;
  }
  if (ById(menuId)) return 0;
  const TbxMenu menu = S().next++;
  S().menus.emplace(menu, std::move(m));
  return menu;
}

void TbxMenuDispose(TbxMenu menu) {
  if (!Find(menu)) return;
  // Out of the lists by its own handle: no freed handle stays in the bar or
  // the hierarchical list.
  auto& b = S().bar;
  auto& h = S().hierarchical;
  b.erase(std::remove(b.begin(), b.end(), menu), b.end());
  h.erase(std::remove(h.begin(), h.end(), menu), h.end());
  S().menus.erase(menu);
}

void TbxMenuSetDefinition(TbxMenu menu, TbxMenuDefinition definition) {
  if (Menu* m = Find(menu)) m->definition = std::move(definition);
}

void TbxMenuAppend(TbxMenu menu, TbxConstPString text) {
  if (Menu* m = Find(menu)) ParseItems(m, FromPString(text));
}

void TbxMenuInsertItem(TbxMenu menu, TbxConstPString text, int16_t after) {
  Menu* m = Find(menu);
  if (!m) return;
  Item item;
  item.text = FromPString(text);
  const size_t at = std::clamp<size_t>(size_t(std::max<int16_t>(after, 0)), 0, m->items.size());
  m->items.insert(m->items.begin() + std::ptrdiff_t(at), item);
}

void TbxMenuDeleteItem(TbxMenu menu, int16_t item) {
  Menu* m = Find(menu);
  if (m && FindItem(menu, item)) m->items.erase(m->items.begin() + (item - 1));
}

void TbxMenuAddResourceNames(TbxMenu menu, TbxResType type) {
  Menu* m = Find(menu);
  if (!m) return;
  std::vector<std::string> names;
  const int16_t count = TbxResourceCount(type);
  for (int16_t i = 1; i <= count; ++i) {
    TbxResourceLoadingSet(false);
    const TbxHandle h = TbxResourceGetIndexed(type, i);
    TbxResourceLoadingSet(true);
    unsigned char name[256] = {};
    int16_t id = 0;
    TbxResType t = 0;
    if (h) TbxResourceGetInfo(h, &id, &t, name);
    if (name[0] > 0 && name[1] != '.' && name[1] != '%') names.push_back(FromPString(name));
  }
  if (type == TbxFourCC("FONT") || type == TbxFourCC("FOND")) {
    for (int16_t font : {kTbxSystemFont, int16_t(2), int16_t(4)})
      names.push_back(TbxFontGetName(font));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& n : names) {
    Item item;
    item.text = n;
    m->items.push_back(item);
  }
}

void TbxMenuInsert(TbxMenu menu, int16_t beforeId) {
  if (!Find(menu) || InList(menu)) return;
  if (beforeId == kTbxMenuHierarchical) {
    S().hierarchical.push_back(menu);
    return;
  }
  auto& bar = S().bar;
  auto it = std::find_if(bar.begin(), bar.end(), [&](TbxMenu m) {
    const Menu* found = Find(m);
    return found && found->id == beforeId;
  });
  bar.insert(beforeId == kTbxMenuAtEnd ? bar.end() : it, menu);
}

void TbxMenuDelete(int16_t menuId) {
  const TbxMenu menu = ById(menuId);
  auto& b = S().bar;
  auto& h = S().hierarchical;
  b.erase(std::remove(b.begin(), b.end(), menu), b.end());
  h.erase(std::remove(h.begin(), h.end(), menu), h.end());
}

TbxMenu TbxMenuGet(int16_t menuId) {
  const TbxMenu menu = ById(menuId);
  return InList(menu) ? menu : 0;
}

std::vector<int16_t> TbxMenuBarGet() {
  std::vector<int16_t> ids;
  for (TbxMenu m : S().bar) {
    if (const Menu* found = Find(m)) ids.push_back(found->id);
  }
  return ids;
}

void TbxMenuBarSet(const std::vector<int16_t>& ids) {
  S().bar.clear();
  for (int16_t id : ids) {
    if (const TbxMenu m = ById(id)) S().bar.push_back(m);
  }
}

void TbxMenuBarClear() {
  S().bar.clear();
  S().hierarchical.clear();
}

void TbxMenuBarDraw() {
  std::vector<int32_t> counts;
  for (TbxMenu m : S().bar) counts.push_back(int32_t(Find(m)->items.size()));
  TbxNativeSetMenuBar(counts);
}

void TbxMenuBarInvalidate() { TbxMenuBarDraw(); }
void TbxMenuHighlight(int16_t menuId) { S().hiliteTitle = menuId; }

int16_t TbxMenuId(TbxMenu menu) {
  const Menu* m = Find(menu);
  return m ? m->id : int16_t(0);
}

std::string TbxMenuTitle(TbxMenu menu) {
  const Menu* m = Find(menu);
  return m ? m->title : std::string();
}

int16_t TbxMenuCountItems(TbxMenu menu) {
  const Menu* m = Find(menu);
  return m ? int16_t(m->items.size()) : int16_t(0);
}

std::string TbxMenuItemGetText(TbxMenu menu, int16_t item) {
  const Item* i = FindItem(menu, item);
  return i ? i->text : std::string();
}

void TbxMenuItemSetText(TbxMenu menu, int16_t item, TbxConstPString text) {
  if (Item* i = FindItem(menu, item)) i->text = FromPString(text);
}

void TbxMenuItemEnable(TbxMenu menu, int16_t item) {
  if (item == 0) {
    if (Menu* m = Find(menu)) m->enabled = true;
  } else if (Item* i = FindItem(menu, item)) {
    i->enabled = true;
  }
}

void TbxMenuItemDisable(TbxMenu menu, int16_t item) {
  if (item == 0) {
    if (Menu* m = Find(menu)) m->enabled = false;
  } else if (Item* i = FindItem(menu, item)) {
    i->enabled = false;
  }
}

bool TbxMenuItemIsEnabled(TbxMenu menu, int16_t item) {
  const Menu* m = Find(menu);
  if (item == 0) return m && m->enabled;
  const Item* i = FindItem(menu, item);
  return i && i->enabled;
}

void TbxMenuItemCheck(TbxMenu menu, int16_t item, bool checked) {
  if (Item* i = FindItem(menu, item)) i->mark = checked ? kTbxCheckMark : 0;
}

uint8_t TbxMenuItemGetStyle(TbxMenu menu, int16_t item) {
  const Item* i = FindItem(menu, item);
  return i ? i->style : 0;
}

void TbxMenuItemSetStyle(TbxMenu menu, int16_t item, uint8_t style) {
  if (Item* i = FindItem(menu, item)) i->style = style;
}

uint8_t TbxMenuItemGetMark(TbxMenu menu, int16_t item) {
  const Item* i = FindItem(menu, item);
  return i ? i->mark : 0;
}

void TbxMenuItemSetMark(TbxMenu menu, int16_t item, uint8_t mark) {
  if (Item* i = FindItem(menu, item)) i->mark = mark;
}

uint8_t TbxMenuItemGetKey(TbxMenu menu, int16_t item) {
  const Item* i = FindItem(menu, item);
  return i ? i->key : 0;
}

uint8_t TbxMenuItemGetIcon(TbxMenu menu, int16_t item) {
  const Item* i = FindItem(menu, item);
  return i ? i->icon : 0;
}

void TbxMenuItemSetIcon(TbxMenu menu, int16_t item, uint8_t icon) {
  if (Item* i = FindItem(menu, item)) i->icon = icon;
}

void TbxMenuItemSetSmallIcon(TbxMenu menu, int16_t item, int16_t family) {
  if (Item* i = FindItem(menu, item)) i->smallIconFamily = family;
}

int16_t TbxMenuItemGetSmallIcon(TbxMenu menu, int16_t item) {
  const Item* i = FindItem(menu, item);
  return i ? i->smallIconFamily : int16_t(0);
}

int16_t TbxMenuItemGetSubmenu(TbxMenu menu, int16_t item) {
  const Item* i = FindItem(menu, item);
  return i ? i->submenu : int16_t(0);
}

void TbxMenuItemSetSubmenu(TbxMenu menu, int16_t item, int16_t submenuId) {
  if (Item* i = FindItem(menu, item)) i->submenu = submenuId;
}

int32_t TbxMenuSelect(TbxPoint start) {
  S().open.clear();
  if (const int32_t command = std::exchange(S().command, 0); command != 0) {
    const auto id = int16_t(uint32_t(command) >> 16);
    const TbxMenu menu = TbxMenuGet(id);
    if (menu == 0 || !Choosable(menu, int16_t(command & 0xFFFF))) return 0;
    S().hiliteTitle = id;
    return command;
  }
  return Track(start, true);
}

void TbxMenuCommand(uint16_t code) {
  const auto id = int16_t(code >> 8);
  if (id == 0) return;
  S().command = int32_t(uint32_t(uint16_t(id)) << 16 | (code & 0xFF));
  const TbxRect bar = TbxMenuBarRect();
  TbxEventPostAt(kTbxMouseDown, 0, TbxPoint{bar.top, bar.left});
}

int32_t TbxMenuPopUpSelect(TbxMenu menu, int16_t top, int16_t left, int16_t popUpItem) {
  const Menu* m = Find(menu);
  if (!m) return 0;
  S().open.clear();
  if (m->definition) {
    // The owner places its pop-up; the marked item is its to show.
    TbxMenuDefCall place{kTbxMenuPlace, MenuRect(*m, top, left), TbxPoint{top, left}};
    S().open.push_back(Open{menu, AskDefinition(*m, place).rect});
  } else {
    const int16_t shift = int16_t(std::max<int16_t>(popUpItem - 1, 0) * kItemHeight);
    S().open.push_back(Open{menu, MenuRect(*m, int16_t(top - shift), left)});
  }
  TbxPoint start{};
  TbxMouseGetGlobal(&start);
  return Track(start, false);
}

int32_t TbxMenuKey(uint8_t key) {
  const auto wanted = uint8_t(std::toupper(key));
  if (wanted == 0) return 0;
  for (const auto* list : {&S().bar, &S().hierarchical}) {
    for (TbxMenu menu : *list) {
      const Menu* found = Find(menu);
      if (!found) continue;
      const Menu& m = *found;
      for (size_t k = 0; k < m.items.size(); ++k) {
        if (m.items[k].key == wanted && Choosable(menu, int16_t(k + 1))) {
          S().hiliteTitle = m.id;
          return int32_t(uint32_t(uint16_t(m.id)) << 16 | uint16_t(k + 1));
        }
      }
    }
  }
  return 0;
}

namespace tbx {

void DrawMenuBar(const TbxRect& bar) {
  const std::vector<TbxRect> titles = TitleRects(bar);
  TbxTextFont(kTbxSystemFont);
  TbxTextSize(kFontSize);
  TbxTextFace(0);
  for (size_t t = 0; t < titles.size(); ++t) {
    const Menu& m = *Find(S().bar[t]);
    if (!m.enabled) TbxRGBForeColor(kGray);
    DrawText(ShownTitle(m.title), int16_t(titles[t].left + kTitlePad), int16_t(bar.top + 14));
    TbxRGBForeColor(kBlack);
    if (m.id == S().hiliteTitle) TbxRectInvert(titles[t]);
  }
}

void DrawOpenMenus() {
  for (const Open& o : S().open) DrawMenu(o);
}

void AppendMenuLook(std::string* out) {
  const auto add = [out](const auto& value) {
    out->append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  const auto addText = [&](const std::string& text) {
    add(uint32_t(text.size()));
    out->append(text);
  };
  const auto addMenu = [&](TbxMenu id) {
    const Menu* m = Find(id);
    add(id);
    if (m == nullptr) return;
    addText(m->title);
    add(uint8_t(m->enabled));
    add(uint32_t(m->items.size()));
    for (const Item& item : m->items) {
      addText(item.text);
      add(item.icon), add(item.key), add(item.mark), add(item.style), add(uint8_t(item.enabled));
      add(item.submenu), add(item.smallIconFamily);
    }
  };
  add(uint32_t(S().bar.size()));
  for (TbxMenu id : S().bar) addMenu(id);
  add(S().hiliteTitle);
  add(uint32_t(S().open.size()));
  for (const Open& o : S().open) {
    addMenu(o.menu);
    add(o.rect.top), add(o.rect.left), add(o.rect.bottom), add(o.rect.right), add(o.hilite);
  }
}

void ResetMenus() { S() = State{}; }

bool MenuBarItemPoints(int16_t menuId, int16_t item, TbxPoint* title, TbxPoint* row) {
  const std::vector<TbxRect> titles = TitleRects(TbxMenuBarRect());
  for (size_t t = 0; t < titles.size() && t < S().bar.size(); ++t) {
    const Menu* m = Find(S().bar[t]);
    if (m == nullptr || m->id != menuId) continue;
    const TbxRect& r = titles[t];
    *title = TbxPoint{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    const TbxRect open = MenuRect(*m, r.bottom, r.left);
    *row = TbxPoint{int16_t(open.top + 1 + (item - 1) * kItemHeight + kItemHeight / 2),
                    int16_t(open.left + 12)};
    return true;
  }
  return false;
}

}  // namespace tbx
