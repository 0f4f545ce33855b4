#include "forms/controls/tab_control.h"

#include "commands/lists/hlist.h"
#include "commands/lists/hlist_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "drawing/appearance/vi_obj.h"
#include "drawing/painters/vpainter.h"
#include "forms/context/form_context.h"
#include "forms/controls/control_clicks.h"
#include "forms/entry/form_drag.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/object_drawing.h"
#include "gui/clipboard/drag_drop.h"
#include "language/values/array_elements.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int32_t kKeptWidthsList = 63;
constexpr int32_t kKeptWidthsArray = 62;
constexpr int32_t kTabTextLimit = 79;
constexpr int32_t kSelectedRoom = 40;
constexpr int32_t kBevelFieldLimit = 49;
constexpr int16_t kClickEvent = 4, kDoubleClickEvent = 13;

VRect ToVRect(const TbxRect& r) { return VRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

bool IsTabArrayType(uint8_t t) { return (t >= 14 && t <= 18) || t == 21; }

void PrepareFont(VPainter& p, VFormObject_Control* c) {
  const TbxHandle rec = c->record();
  const int16_t size = ObjGet16(rec, kVarFontSize);
  p.SetFontSize(size > 0 ? size : 12);
  p.SetBold((ObjGet8(rec, kVarStyle) & 1) != 0);
}

int16_t LineHeightOf(VFormObject_Control* c) {
  const TbxHandle rec = c->record();
  const int16_t size = ObjGet16(rec, kVarFontSize);
  const TbxFontMetrics m = TbxFontMetricsOf(ObjGet16(rec, kVarFontNumber),
                                            size > 0 ? size : int16_t(12), ObjGet8(rec, kVarStyle));
  return int16_t(m.ascent + m.descent + m.leading);
}

// The boolean array "name_" of the variable, when there is one.
bool ReadDisableArray(VFormObject_Control* c, ValueCell* out) {
  const uint8_t length = ObjGet8(c->record(), kVarName);
  if (length == 0 || length >= 31) return false;
  unsigned char name[33] = {};
  for (int32_t i = 1; i <= length; ++i) name[i] = ObjGet8(c->record(), kVarName + i);
  name[0] = uint8_t(length + 1);
  name[length + 1] = '_';
  const int16_t kind = ObjGet8(c->record(), kVarScope) ? kVarInterprocess : kVarProcess;
  if (!GetVariableValue(c->context(), kind, name, out, nullptr, nullptr, nullptr)) return false;
  return out->type == kValBooleanArray;
}

int32_t TabTextWidth(VFormObject_Control* c, const std::string& text) {
  const TbxHandle rec = c->record();
  const int16_t size = ObjGet16(rec, kVarFontSize);
  return TbxTextWidthOf(ObjGet16(rec, kVarFontNumber), size > 0 ? size : int16_t(12),
                        ObjGet8(rec, kVarStyle), text.data(), int32_t(text.size()));
}

// The live hierarchical list a long integer or real value names, else null.
HListRec* TabList(const ValueCell& v) {
  int32_t ref = 0;
  if (v.type == kValLong) ref = CellLong(v);
  else if (v.type == kValReal) ref = int32_t(CellReal(v));
  HListRec* list = ref != 0 ? HListFromId(uint32_t(ref)) : nullptr;
  if (list) HListEnsureBuilt(list);
  return list;
}

std::string ItemText(TbxHandle item) {
  const HListItem* it = HListItemOf(item);
  return it ? std::string(reinterpret_cast<const char*>(it->text + 1), it->text[0]) : std::string();
}

}  // namespace

std::string ResolveListItemReference(const std::string& text) {
  if (text.size() < 4 || text[0] != ':') return text;
  const size_t comma = text.find(',');
  if (comma == std::string::npos || comma < 2 || comma + 1 >= text.size()) return text;
  const std::string list = text.substr(1, comma - 1), item = text.substr(comma + 1);
  auto digits = [](const std::string& s) {
    return s.size() <= 5 &&
           std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  };
  if (!digits(list) || !digits(item)) return text;
  const long l = std::strtol(list.c_str(), nullptr, 10), i = std::strtol(item.c_str(), nullptr, 10);
  if (l > INT16_MAX || i > INT16_MAX || i < 1) return text;
  return IndStringText(int16_t(l), int16_t(i));
}

void BuildTabInfoBlock(VFormObject_Control* c, VI_TabInfoBlock* out) {
  *out = VI_TabInfoBlock{};
  out->tabHeight =
      ObjGet16(c->record(), kVarTabHeight) > 0 ? ObjGet16(c->record(), kVarTabHeight) : int16_t(18);
  ValueCell v;
  if (!c->PeekVariableValue(&v, nullptr)) return;
  out->firstVisible = std::max(0, ObjGet16(c->record(), kVarFirstTab) - 1);
  out->iconsOnly = (ObjGet16(c->record(), kVarTabState) & kTabsIconsOnly) != 0;
  if (HListRec* list = TabList(v)) {
    // One tab per visible row: its text, icon and enabled flag the item's.
    for (int32_t i = 1; i <= list->count; ++i) {
      const TbxHandle item = HListGetItem(list, i);
      const HListItem* it = HListItemOf(item);
      VI_TabEntry t;
      t.text = ResolveListItemReference(ItemText(item));
      if (int32_t(t.text.size()) > kTabTextLimit) t.text.resize(kTabTextLimit);
      t.icon = it ? it->icon : 0;
      t.enabled = it && it->accepts != 0;
      out->tabs.push_back(t);
    }
    int32_t selected = list->selected;
    if (selected < 1 || selected > list->count) selected = 1;
    out->selected = selected - 1 < out->firstVisible ? -1 : selected - 1;
    if (out->selected >= 0 && out->selected < int32_t(out->tabs.size()))
      out->tabs[size_t(out->selected)].selected = true;
    return;
  }
  if (!IsTabArrayType(v.type)) return;
  unsigned char format[256];
  c->GetFormat(format);
  ValueCell disabled;
  const bool hasDisabled = ReadDisableArray(c, &disabled);
  const int32_t count = ArrayCount(&v);
  out->tabs.reserve(size_t(std::min<int32_t>(count, 4096)));
  for (int32_t i = 1; i <= count; ++i) {
    VI_TabEntry t;
    std::string text;
    GetObjectDisplayText(format, i, v, &text);
    t.text = ResolveListItemReference(text);
    if (int32_t(t.text.size()) > kTabTextLimit) t.text.resize(kTabTextLimit);
    t.enabled = !hasDisabled || BoolArrayTestElement(disabled, i);
    out->tabs.push_back(t);
  }
  int32_t selected = CellCurrent(v);
  if (selected < 1 || selected > count) selected = 1;
  out->firstVisible = std::max(0, ObjGet16(c->record(), kVarFirstTab) - 1);
  out->selected = selected - 1 < out->firstVisible ? -1 : selected - 1;
  if (out->selected >= 0) out->tabs[size_t(out->selected)].selected = true;
  out->iconsOnly = (ObjGet16(c->record(), kVarTabState) & kTabsIconsOnly) != 0;
}

void LayoutTabControl(VFormObject_Control* c) {
  if (c->SubKind() != 16) return;
  const TbxHandle rec = c->record();
  int16_t state = ObjGet16(rec, kVarTabState);
  if (!(state & kTabsLaidOut) || (state & kTabsIconsOnly)) ObjPut16(rec, kVarFirstTab, 1);
  state = kTabsLaidOut;
  int32_t height = LineHeightOf(c);
  ValueCell v;
  int32_t total = 0, selectedWidth = 0, s = 1, count = 0;
  std::vector<int32_t> running;  // running[i]: the widths of tabs 1..i+1
  HListRec* list = nullptr;
  int32_t iconsOnlyWidth = 0;
  bool textOnlyTab = false;
  const bool read = c->PeekVariableValue(&v, nullptr);
  if (read && (list = TabList(v)) != nullptr) {
    // A list's rows are the tabs; those with icons could show the icon
    // alone.
    count = list->count;
    s = std::clamp<int32_t>(list->selected, 1, std::max(1, count));
    for (int32_t i = 1; i <= count; ++i) {
      const TbxHandle item = HListGetItem(list, i);
      int32_t w = TabTextWidth(c, ResolveListItemReference(ItemText(item))) + 10;
      int16_t iconHeight = 0, iconWidth = 0;
      if (const HListItem* it = HListItemOf(item); it && it->icon != 0)
        PictureFrameSize(it->icon, &iconHeight, &iconWidth);
      if (iconWidth > 0) {
        w += iconWidth + 2;
        height = std::max<int32_t>(height, iconHeight);
        iconsOnlyWidth += iconWidth + 10;
      } else {
        textOnlyTab = true;
      }
      total += w;
      if (i <= kKeptWidthsList) running.push_back(total);
      if (i == s) selectedWidth = w;
    }
  } else if (read && IsTabArrayType(v.type)) {
    unsigned char format[256];
    c->GetFormat(format);
    count = ArrayCount(&v);
    s = std::clamp<int32_t>(CellCurrent(v), 1, std::max(1, count));
    for (int32_t i = 1; i <= count; ++i) {
      std::string text;
      if (!GetObjectDisplayText(format, i, v, &text)) continue;
      const int32_t w = TabTextWidth(c, ResolveListItemReference(text)) + 10;
      total += w;
      if (i <= kKeptWidthsArray) running.push_back(total);
      if (i == s) selectedWidth = w;
    }
  }
  TbxRect r;
  c->GetDisplayRect(&r);
  const int32_t width = r.right - r.left;
  if (total > width - 2) {
    if (!list || textOnlyTab || iconsOnlyWidth > width - 2) state |= kTabsScroll;
    else state |= kTabsIconsOnly;
  }
  ObjPut16(rec, kVarTabHeight, int16_t(height + 5));
  int32_t first = ObjGet16(rec, kVarFirstTab);
  if (state & kTabsScroll) {
    if (s < first) {
      first = std::max(1, s);
    } else if (s > first && !running.empty()) {
      // Tabs f+1..s must fit beside the selected one with 40 pixels to
      // spare; beyond the kept widths the last kept one stands in.
      const auto at = [&](int32_t n) {
        return running[size_t(std::clamp<int32_t>(n, 1, int32_t(running.size())) - 1)];
      };
      const int32_t room = width - selectedWidth - kSelectedRoom;
      while (first < s && at(s) - at(first) >= room) ++first;
    }
  } else {
    first = 1;
  }
  ObjPut16(rec, kVarFirstTab, int16_t(first));
  ObjPut16(rec, kVarTabState, state);
}

void DrawTabControl(VFormObject_Control* c) {
  LayoutTabControl(c);
  VI_TabInfoBlock block;
  BuildTabInfoBlock(c, &block);
  TbxRect r;
  c->GetDisplayRect(&r);
  VIObj o(kVITabControl, ToVRect(r), "");
  o.tabs = &block;
  if (c->LacksValue()) o.state |= kVIDimmed;
  VScreenPainter painter(TbxPortGet());
  PrepareFont(painter, c);
  o.Draw(&painter);
  int16_t state = ObjGet16(c->record(), kVarTabState);
  if (block.iconsOnlyRequest) state |= kTabsIconsOnly;
  if (block.scrollRequest) state |= kTabsScroll;
  ObjPut16(c->record(), kVarTabState, state);
}

bool ClickTabControl(VFormObject_Control* c, TbxPoint where) {
  if (c->LacksValue()) return false;
  VI_TabInfoBlock block;
  BuildTabInfoBlock(c, &block);
  TbxRect r;
  c->GetDisplayRect(&r);
  VScreenPainter painter(TbxPortGet());
  PrepareFont(painter, c);
  TbxMouseWaitUp();
  const int32_t tab = TabAtPoint(painter, ToVRect(r), block, VPoint{where.h, where.v});
  if (tab == -1 || tab == -2) {
    const int32_t first = ObjGet16(c->record(), kVarFirstTab);
    const int32_t now = std::clamp<int32_t>(first + (tab == -1 ? -1 : 1), 1,
                                            std::max<int32_t>(1, int32_t(block.tabs.size())));
    ObjPut16(c->record(), kVarFirstTab, int16_t(now));
    c->InvalidateIfShown(true);
    return false;
  }
  if (tab < 0) return false;
  ValueCell v;
  if (!c->PeekVariableValue(&v, nullptr)) return false;
  if (HListRec* list = TabList(v)) {
    if (const TbxHandle item = HListGetItem(list, tab + 1)) HListSelectItem(list, item, false, 0);
    c->InvalidateIfShown(true);
    return true;
  }
  if (!IsTabArrayType(v.type)) return false;
  SetCellCurrent(v, int16_t(tab + 1));
  c->ReplaceValue(&v);
  c->InvalidateIfShown(true);
  return true;
}

// ---- 3-D buttons ----

void Draw3DButton(VFormObject_Control* c, const TbxRect& rect) {
  std::string title;
  if (auto* bevel = dynamic_cast<VFormObject_BevelButton*>(c)) title = bevel->info().title;
  VIObj o(kVIBevelButton, ToVRect(rect), title);
  o.value = c->SubKind() == kVarKindBevelButton ? 0 : c->GetValueAsLong();
  if (c->LacksValue()) o.state |= kVIDimmed;
  VScreenPainter painter(TbxPortGet());
  PrepareFont(painter, c);
  o.Draw(&painter);
}

int16_t Click3DButton(VFormObject_Control* c, TbxPoint /*where*/) {
  if (c->LacksValue()) return 0;
  TbxRect r;
  c->GetDisplayRect(&r);
  std::string title;
  if (auto* bevel = dynamic_cast<VFormObject_BevelButton*>(c)) title = bevel->info().title;
  VIObj o(kVIBevelButton, ToVRect(r), title);
  const uint8_t k = c->SubKind();
  o.value = c->GetValueAsLong() == 1 && k != kVarKindBevelButton ? 1 : 0;
  VDragDropProperties properties;
  if (ReadObjectDragProperties(c->record(), &properties) &&
      properties.CountFlavors(true, false) > 0)
    o.state |= kVIDragSource;
  if (!o.Track()) return 0;
  switch (k) {
    case kVarKindBevelButton: c->SetBooleanValue(true); break;
    case kVarKindBevelRadio:
      c->SetBooleanValue(true);
      UncheckOtherGroupMembers(c);
      break;
    case kVarKindBevelCheckBox: c->SetLongValue(o.value ? 0 : 1); break;
    default: break;
  }
  c->InvalidateIfShown(false);
  return 1;
}

// ---- button grids ----

void ButtonGridShape(VFormObject_Control* c, int16_t* columns, int16_t* rows) {
  unsigned char format[256];
  c->GetFormat(format);
  const std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
  const std::string sep = ParameterSeparator();
  const size_t at = text.find(sep);
  const std::string a = text.substr(0, at),
                    b = at == std::string::npos ? "" : text.substr(at + sep.size());
  auto number = [](const std::string& s) {
    const long n = std::strtol(s.c_str(), nullptr, 10);
    return int16_t(n >= 1 && n <= 256 ? n : 1);
  };
  *columns = number(a);
  *rows = number(b);
}

namespace {

int32_t GridValue(VFormObject_Control* c) {
  ValueCell v;
  if (!c->PeekVariableValue(&v, nullptr)) return 0;
  switch (v.type) {
    case kValReal: return int32_t(std::clamp<double>(CellReal(v), INT32_MIN, INT32_MAX));
    case kValLong: return CellLong(v);
    case kValWide: return int32_t(CellWideLow(v));
    default: return 0;
  }
}

}  // namespace

void DrawButtonGridObject(VFormObject_Control* c, const TbxRect& rect) {
  VIObj o(kVIButtonGrid, ToVRect(rect), "");
  ButtonGridShape(c, &o.columns, &o.rows);
  o.value = GridValue(c);
  if (c->LacksValue()) o.state |= kVIDimmed;
  o.Draw();
}

bool ClickButtonGrid(VFormObject_Control* c, TbxPoint where) {
  if (c->LacksValue()) return false;
  TbxRect r;
  c->GetDisplayRect(&r);
  int16_t columns = 1, rows = 1;
  ButtonGridShape(c, &columns, &rows);
  TbxPoint at = where;
  TbxPoint up{};
  if (TbxMouseWaitUp() && tbx::WaitingMouseUp(&up)) TbxMouseGetLocal(&at);
  const int32_t cell = GridCellFromPoint(ToVRect(r), columns, rows, 0, VPoint{at.h, at.v});
  if (cell == 0 || cell == GridValue(c)) return false;
  c->SetLongValue(cell);
  c->InvalidateIfShown(false);
  return true;
}

// ---- bevel buttons ----

std::string ParameterSeparator() {
  const std::string s = IndStringText(104, 1);
  return s.empty() ? std::string(";") : s;
}

void ParseBevelFormat(const std::string& format, const std::string& separator,
                      VI_BevelInfoBlock* out) {
  *out = VI_BevelInfoBlock{};
  const size_t at = separator.empty() ? std::string::npos : format.find(separator);
  out->title = format.substr(0, at);
  if (at == std::string::npos) return;
  const std::string rest = format.substr(at + separator.size());
  size_t from = 0;
  while (out->count < kBevelFieldLimit) {
    const size_t semi = rest.find(';', from);
    out->parameters[out->count++] = rest.substr(from, semi - from);
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
}

std::string ParamStringMerger(const std::string& stored, const std::string& update) {
  auto split = [](const std::string& s) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (int32_t(fields.size()) < kBevelFieldLimit) {
      const size_t semi = s.find(';', from);
      fields.push_back(s.substr(from, semi - from));
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
    return fields;
  };
  std::vector<std::string> a = split(stored);
  const std::vector<std::string> b = split(update);
  if (a.size() < b.size()) a.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    if (!b[i].empty()) a[i] = b[i];
  std::string out;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i) out += ';';
    out += a[i];
  }
  return out;
}

VFormObject_BevelButton::VFormObject_BevelButton(VFormContext* context, TbxHandle record,
                                                 int16_t page)
    : VFormObject_Control(context, record, page) {
  Bind();
}

VFormObject* MakeBevelButton(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_BevelButton(context, record, page);
}

void VFormObject_BevelButton::Bind() {
  unsigned char format[256];
  GetFormat(format);
  ParseBevelFormat(std::string(reinterpret_cast<const char*>(format + 1), format[0]),
                   ParameterSeparator(), &info_);
}

const VI_BevelInfoBlock& VFormObject_BevelButton::info() {
  if (info_.recompute) {
    Bind();
    info_.recompute = false;
  }
  return info_;
}

void VFormObject_BevelButton::StoreFormat(const std::string& text) {
  const std::string cut = text.substr(0, 255);
  const int32_t need = kVarFormat + 1 + int32_t(cut.size()) + 4;
  if (TbxHandleGetSize(record_) < need) {
    TbxHandleSetSize(record_, need);
    if (TbxHandleGetSize(record_) < need) return;  // no room: nothing stored
  }
  unsigned char p[256];
  p[0] = uint8_t(cut.size());
  std::memcpy(p + 1, cut.data(), cut.size());
  ObjPutBytes(record_, kVarFormat, p, 1 + int32_t(cut.size()));
  info_.recompute = true;
  MarkForRedraw(true);
}

void VFormObject_BevelButton::SetFormat(TbxConstPString parameters) {
  const std::string update(reinterpret_cast<const char*>(parameters + 1), parameters[0]);
  const VI_BevelInfoBlock& now = info();
  std::string stored;
  for (int32_t i = 0; i < now.count; ++i) stored += (i ? ";" : "") + now.parameters[i];
  StoreFormat(now.title + ParameterSeparator() + ParamStringMerger(stored, update));
}

void VFormObject_BevelButton::SetFormatText(TbxConstPString title) {
  unsigned char format[256];
  GetFormat(format);
  const std::string stored(reinterpret_cast<const char*>(format + 1), format[0]);
  const std::string sep = ParameterSeparator();
  const size_t at = stored.find(sep);
  if (!stored.empty() && at != std::string::npos) {
    StoreFormat(std::string(reinterpret_cast<const char*>(title + 1), title[0]) +
                stored.substr(at));
    return;
  }
  SetFormat(title);
}

void VFormObject_BevelButton::BoundsChanged(const TbxRect& /*old*/, const TbxRect& /*now*/) {
  info_.recompute = true;
}

void VFormObject_BevelButton::Click(const FormClick& click) {
  saisierec* entry = context_->GetEntryContext();
  const bool twice = click.clicks > 1;
  if (entry) entry->double_click = twice ? 1 : 0;
  const int16_t pressed = Click3DButton(this, click.where);
  // A drag source's tracking stops when the press moves off: it drags.
  if (pressed == 0) DragWhileHeld(click);
  if (pressed == 1) RunObjectAction(twice ? kDoubleClickEvent : kClickEvent);
}
