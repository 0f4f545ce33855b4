#include "chart/module/entry/ct_area_event.h"

#include <cstring>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_area_store.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_icons.h"
#include "chart/module/support/ct_text.h"
#include "kernel/system/host_objects.h"
#include "language/values/value_cell.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kSmallWidth = 300;
constexpr int16_t kSmallHeight = 150;
constexpr int32_t kCloseWithoutCancel = 130;

bool Narrow(const TbxRect& r) {
  return r.right - r.left < kSmallWidth || r.bottom - r.top < kSmallHeight;
}

void Grow(TbxRect* r) {
  r->top--;
  r->left--;
  r->bottom++;
  r->right++;
}

// The status of the record field "name_" of the table: 1 a picture field,
// 2 a field of another type, 3 none.
int16_t FieldStatus(int16_t table, const uint8_t* wanted) {
  int16_t count = 0;
  if (CtHostCountFields(table, &count) != 0) return 3;
  for (int16_t field = 1; field <= count; ++field) {
    uint8_t name[256];
    int16_t type = 0;
    if (CtHostFieldInfo(table, field, &type, nullptr, name, false) != 0) continue;
    if (name[0] == wanted[0] && std::memcmp(name + 1, wanted + 1, name[0]) == 0)
      return type == 3 || type == 30 ? 1 : 2;
  }
  return 3;
}

void DrawLines(const TbxRect& box, const uint8_t* text) {
  const TbxFontMetrics metrics = TbxFontMetricsOf(kTbxSystemFont, 12, 0);
  const int16_t lineHeight = int16_t(metrics.ascent + metrics.descent + metrics.leading);
  int16_t baseline = int16_t(box.top + metrics.ascent);
  int start = 1;
  for (int i = 1; i <= text[0] + 1; ++i) {
    if (i <= text[0] && text[i] != 13) continue;
    if (baseline > box.bottom) break;
    TbxPenMoveTo(box.left, baseline);
    TbxDrawText(reinterpret_cast<const char*>(text), int16_t(start), int16_t(i - start));
    baseline = int16_t(baseline + lineHeight);
    start = i + 1;
  }
}

void AnswerMethodRan(TbxHandle handle, CtEventRecord* event) {
  if (CtRunAreaEventMethod(handle)) event->message = kCtAnswerMethodCalled;
}

// Code 17: the save question, then the area goes.  False when the user
// cancelled: the area stays.
bool CloseArea(TbxHandle handle, CtAreaEventBlock* b) {
  CtArea* area = CtAreaOf(handle);
  if (area->kind == kCtAreaForm && area->settings.askToSave && CtEditor().save_question) {
    bool cancelled = false;
    if (area->unbound)
      cancelled = CtEditor().save_question(handle, b->event->message != kCloseWithoutCancel);
    else if (area->docDirty && (area->boundTable <= 0 || area->boundField <= 0))
      cancelled = CtEditor().save_question(handle, false);
    if (cancelled) {
      b->event->message = kCtAnswerCloseRefused;
      return false;
    }
  }
  area->eventPhase = 2;
  AnswerMethodRan(handle, b->event);
  if (CtEditor().drop_pending != nullptr) CtEditor().drop_pending(handle);
  CtReleaseArea(handle);
  CtDisposeArea(handle);
  *b->slot = {};
  return true;
}

void PassEvent(TbxHandle handle, CtAreaEventBlock* b, bool moved, bool resized) {
  CtGlobals* g = gCtGlobals;
  CtArea* area = CtAreaOf(handle);
  if (area->kind == kCtAreaForm || area->kind == kCtAreaPlaceholder) {
    const TbxPort saved = TbxPortGet();
    if (area->hostWindow != 0 && TbxPortExists(area->hostWindow)) TbxPortSet(area->hostWindow);
    if ((moved || resized) && CtEditor().relayout != nullptr)
      CtEditor().relayout(handle, moved, resized);
    TbxPortSet(saved);
  }
  if (b->event->what == kCtEventMouseDown && g->activeArea != handle) {
    CtEventRecord copy = *b->event;
    if (g->activeArea && CtIsOpenArea(g->activeArea)) {
      copy.what = kCtEventDeactivated;
      if (CtEditor().area_event != nullptr) CtEditor().area_event(g->activeArea, &copy);
      CtAutoStoreArea(CtAreaOf(g->activeArea));
    }
    copy = *b->event;
    copy.what = kCtEventActivated;
    if (CtEditor().area_event != nullptr) CtEditor().area_event(handle, &copy);
    g->activeArea = handle;
  }
  if (area->kind == kCtAreaNoTable) {
    if (CtEditor().own_event != nullptr) CtEditor().own_event(handle, b->event);
  } else if (CtEditor().area_event != nullptr) {
    CtEditor().area_event(handle, b->event);
  }
  // A deactivated area's document goes to its record field.
  if (b->event->what == kCtEventDeactivated && CtIsOpenArea(handle))
    CtAutoStoreArea(CtAreaOf(handle));
  // The handler may have closed the area.
  if (CtIsOpenArea(handle)) AnswerMethodRan(handle, b->event);
}

}  // namespace

bool CtRunAreaEventMethod(TbxHandle handle) {
  const CtGlobals* g = gCtGlobals;
  const CtArea* area = CtAreaOf(handle);
  if (area == nullptr || g->areaEventMethod[0] == 0) return false;
  const int16_t phase = area->eventPhase;
  if (phase < 1 || phase > 32 || !(area->eventMask & (1u << (phase - 1)))) return false;
  int32_t method = 0;
  if (CtHostMethodNumber(g->areaEventMethod, &method) != 0 || method <= 0) return false;
  // Cell 0 takes the result; the method gets the area and the phase.
  ValueCell cells[3];
  cells[1].type = kValLong;
  SetCellLong(cells[1], int32_t(handle.id));
  cells[2].type = kValLong;
  SetCellLong(cells[2], phase);
  ScopedHostObject list(HostObjectKind::kValueCell, cells, int32_t(sizeof cells));
  return list.id() != 0 && CtHostCallMethod(method, list.id(), 2) == 0;
}

void CtDrawCompactPlaceholder(const TbxRect& rect, const uint8_t* name) {
  TbxRectErase(rect);
  TbxRoundRectFrame(rect, 12, 12);
  TbxTextFont(kTbxSystemFont);
  TbxTextSize(12);
  TbxTextFace(0);
  const int16_t width =
      TbxTextWidthOf(kTbxSystemFont, 12, 0, reinterpret_cast<const char*>(name + 1), name[0]);
  const TbxFontMetrics m = TbxFontMetricsOf(kTbxSystemFont, 12, 0);
  const int16_t h = int16_t((rect.left + rect.right - width) / 2);
  const int16_t v = int16_t((rect.top + rect.bottom + m.ascent - m.descent) / 2);
  TbxPenMoveTo(h, v);
  TbxDrawText(reinterpret_cast<const char*>(name), 1, name[0]);
}

void CtDrawFullPlaceholder(const TbxRect& rect, const uint8_t* name, int16_t table) {
  TbxRectErase(rect);
  CtPlotIcon(TbxRect{int16_t(rect.top + 3), int16_t(rect.left + 3), int16_t(rect.top + 35),
                     int16_t(rect.left + 35)},
             int16_t(-kCtPlaceholderIcon));
  uint8_t text[256];
  bool wrong = false;
  if (table <= 0) {
    TbxStringListGetItem(text, kCtPlaceholderStrings, 4);
  } else if (name[0] == 0) {
    TbxStringListGetItem(text, kCtPlaceholderStrings, 5);
  } else {
    uint8_t fieldName[256];
    CtCopyPString(name, fieldName, 254);
    CtAppendChar(fieldName, '_');
    const int16_t status = FieldStatus(table, fieldName);
    wrong = status != 1;
    uint8_t status_line[256];
    TbxStringListGetItem(status_line, kCtPlaceholderStrings, status);
    uint8_t reference[256];
    reference[0] = 0;
    uint8_t tableName[256];
    bool hidden = false;
    if (CtHostTableName(table, &hidden, tableName) == 0) {
      CtAppendChar(reference,
                   uint8_t(gCtGlobals->charOpenBracket ? gCtGlobals->charOpenBracket : '['));
      CtAppendPString(reference, tableName);
      CtAppendChar(reference,
                   uint8_t(gCtGlobals->charCloseBracket ? gCtGlobals->charCloseBracket : ']'));
    }
    CtAppendPString(reference, fieldName);
    static const uint8_t kDollar[] = {1, '$'};
    CtReplacePString(kDollar, reference, status_line);
    CtCopyPString(name, text, 255);
    CtAppendChar(text, 13);
    CtAppendPString(text, status_line);
  }
  TbxTextFont(kTbxSystemFont);
  TbxTextSize(12);
  TbxTextFace(0);
  TbxTextMode(kTbxSrcCopy);
  TbxColor48 colour;
  CtClassicColorRGB(wrong ? kCtClassicRed : kCtClassicBlack, &colour);
  CtSetForeColor(colour);
  const TbxRect box = {int16_t(rect.top + 3), int16_t(rect.left + 35), int16_t(rect.bottom - 3),
                       int16_t(rect.right - 3)};
  DrawLines(box, text);
  CtSetBlackForeColor();
  TbxRectFrame(rect);
}

void CtAreaEvent(void* raw) {
  auto* b = static_cast<CtAreaEventBlock*>(raw);
  if (b == nullptr || b->event == nullptr || b->rect == nullptr || b->slot == nullptr) return;
  CtGlobals* g = gCtGlobals;
  static const uint8_t kNoName[] = {0};
  const uint8_t* name = b->name != nullptr ? b->name : kNoName;
  const int16_t code = b->event->what;
  if (code == kCtEventPlaceholder) {
    if ((g->prefs[0] & 0x10) && Narrow(*b->rect)) CtDrawCompactPlaceholder(*b->rect, name);
    else CtDrawFullPlaceholder(*b->rect, name, b->event->modifiers);
    b->event->message = kCtAnswerPlaceholderDrawn;
    return;
  }
  const TbxPort port = TbxPortGet();
  const TbxRegion clip = TbxPortGetClip();
  if (code == kCtEventAreaCreated) {
    TbxHandle made;
    CtAreaFromHostEvent(*b->slot, name, b->event, *b->rect, &made);
    *b->slot = made;
    if (CtArea* area = CtAreaOf(made)) {
      area->eventPhase = 1;
      AnswerMethodRan(made, b->event);
    }
    TbxPortSetClip(clip);
    return;
  }
  const TbxHandle handle = *b->slot;
  if (!CtMakeAreaCurrent(handle)) {
    TbxPortSetClip(clip);
    return;
  }
  CtArea* area = CtAreaOf(handle);
  TbxRect rect = *b->rect;
  if (area->unbound) Grow(&rect);
  const TbxRect& old = area->areaRect;
  const bool moved = rect.top != old.top || rect.left != old.left;
  const bool resized = rect.bottom - rect.top != old.bottom - old.top ||
                       rect.right - rect.left != old.right - old.left;
  area->areaRect = rect;
  area->eventPhase = 0;
  if (code == kCtEventAreaClosing) CloseArea(handle, b);
  else PassEvent(handle, b, moved, resized);
  if (port == 0 || TbxPortExists(port)) TbxPortSet(port);
  TbxPortSetClip(clip);
}
