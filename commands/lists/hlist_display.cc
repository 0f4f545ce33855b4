// Hierarchical lists on the screen (hlist_display.h).
#include "commands/lists/hlist_display.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_interaction.h"
#include "language/dialogs/runtime_mode.h"
#include "language/runtime/top_res_file.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_dialogs.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_options.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_transfer.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "resources/runtime/string_lists.h"
#include "shell/icons/icons.h"
#include "processes/app_font.h"

namespace {

HListDrawingServices gServices;

constexpr TbxResType kPictType = TbxFourCC("PICT");
constexpr int16_t kTriangleMark = 138;
constexpr int16_t kBoxMark = 140;
constexpr int16_t kBoxIndent = 10;
constexpr int16_t kMarkBox = 32;
constexpr int16_t kPopupTextLength = 31;
constexpr int16_t kSymbolFont = 109;
constexpr int16_t kButtonTitles = 70;
constexpr int16_t kAnnotationStrings = 1083;
constexpr int16_t kAnnotationCommandKey = 27;

// Colours when the drawing layer is not there.
uint32_t DefaultLookColor(int32_t index) {
  switch (index) {
    case kHListLookSelectedText: return 0xFFFFFF;
    case kHListLookSelectedBack: return 0x3A5FCD;
    default: return 0xFFFFFF;
  }
}

uint32_t LookColor(int32_t index) {
  return gServices.look_color ? gServices.look_color(index) : DefaultLookColor(index);
}

TbxColor48 Color48(uint32_t rgb) {
  return TbxColor48{uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
                    uint16_t((rgb & 0xFF) * 257)};
}

// A list colour: 0x00RRGGBB, or the look's list colour when negative.
uint32_t ListColor(int32_t color) {
  return color < 0 ? LookColor(kHListLookList) : uint32_t(color) & 0xFFFFFF;
}

void SetFore(uint32_t rgb) { TbxRGBForeColor(Color48(rgb)); }
void SetBack(uint32_t rgb) { TbxRGBBackColor(Color48(rgb)); }

// The port's colours, kept and put back.
class SavedColors {
 public:
  SavedColors() : fore_(TbxPortForeColor()), back_(TbxPortBackColor()) {}
  ~SavedColors() {
    TbxRGBForeColor(fore_.rgb);
    TbxRGBBackColor(back_.rgb);
  }
  SavedColors(const SavedColors&) = delete;
  SavedColors& operator=(const SavedColors&) = delete;

 private:
  TbxPortColor fore_, back_;
};

// The clip, kept and put back.
class SavedClip {
 public:
  SavedClip() : clip_(TbxPortGetClip()) {}
  ~SavedClip() { TbxPortSetClip(clip_); }
  SavedClip(const SavedClip&) = delete;
  SavedClip& operator=(const SavedClip&) = delete;

 private:
  TbxRegion clip_;
};

void SetListColors(const HListRec* list) {
  SetFore(ListColor(list->foreColor));
  SetBack(ListColor(list->backColor));
}

int32_t Rows(const HListRec* list) { return std::min<int32_t>(list->count, HListArrayRows(list)); }

int16_t CollapsedMark(const HListRec* list) {
  if (list->expandPicture != 0) return int16_t(list->expandPicture);
  return list->boxStyle ? kBoxMark : kTriangleMark;
}
int32_t MarkPicture(const HListRec* list, bool expanded) {
  const int32_t collapsed =
      list->expandPicture != 0 ? list->expandPicture : int32_t(CollapsedMark(list));
  return expanded ? collapsed + 1 : collapsed;
}

bool HasChildren(TbxHandle item) {
  const HListItem* it = HListItemOf(item);
  if (it->sublistList != 0) {
    const HListRec* attached = HListFromId(it->sublistList);
    return attached != nullptr && attached->rootItem;
  }
  return bool(it->firstChild);
}

TbxRect Rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return TbxRect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

int32_t RowTop(const HListRec* list, int32_t row) {
  return list->contentRect.top + (row - list->firstRow - 1) * list->rowHeight;
}
int32_t Baseline(const HListRec* list, int32_t row) {
  return RowTop(list, row) + list->leading + list->ascent;
}

// The row's full-width band.
TbxRect RowBand(const HListRec* list, int32_t row) {
  const int32_t top = RowTop(list, row);
  return Rect(top, list->contentRect.left, top + list->rowHeight, list->contentRect.right);
}

void Text(const unsigned char* s) {
  if (s[0] > 0) TbxStringDraw(reinterpret_cast<const char*>(s + 1), s[0]);
}
int16_t Width(const unsigned char* s) {
  return s[0] > 0 ? TbxStringWidth(reinterpret_cast<const char*>(s + 1), s[0]) : int16_t(0);
}

// The annotation of a shortcut value; empty for 0.
void AnnotationText(int16_t shortcut, unsigned char out[256]) {
  out[0] = 0;
  if (shortcut > 0) {
    const std::string n = std::to_string(shortcut);
    out[0] = uint8_t(n.size());
    std::memcpy(out + 1, n.data(), n.size());
  } else if (shortcut == -1) {
    GetIndString(out, kAnnotationStrings, kAnnotationCommandKey);
  } else if (shortcut < 0) {
    out[0] = 1;
    out[1] = uint8_t(-shortcut);
  }
}

// The picture a 'PICT' reference names, or null.
TbxHandle PictureOf(int32_t reference) {
  const int16_t id = int16_t(reference & 0xFFFF);
  switch (uint32_t(reference) >> 16) {
    case 1: return TbxResourceGet(kPictType, id);
    case 2: {
      if (gDatabaseFiles.structureRef == 0) return TbxHandle{};
      const int16_t before = PseudoCurResFile();
      PseudoUseResFile(gDatabaseFiles.structureRef);
      const TbxHandle h = PseudoGetResource(kPictType, id, false);
      if (before != 0) PseudoUseResFile(before);
      return h;
    }
    default: return TbxHandle{};
  }
}

bool IsIcon(int32_t reference) { return (uint32_t(reference) >> 16) == 0 && reference != 0; }

void DrawMark(const HListRec* list, TbxHandle item, int32_t left, int32_t top) {
  const int32_t picture = MarkPicture(list, HListItemOf(item)->expanded != 0);
  DrawPictureResource(picture, Rect(top, left, top + kMarkBox, left + kMarkBox), false, true,
                      false);
}

// The text of a row in its colours from the pen's position to the content's
// right side; the annotation at the right.
void DrawRowText(HListRec* list, int32_t row, TbxHandle item, bool selected) {
  const int32_t top = RowTop(list, row);
  const int32_t baseline = Baseline(list, row);
  const TbxPoint pen = TbxPenPosition();
  {
    SavedClip clip;
    TbxPortClipRect(Rect(std::max<int32_t>(top, list->contentRect.top), pen.h,
                         std::min<int32_t>(top + list->rowHeight, list->contentRect.bottom),
                         list->contentRect.right));
    unsigned char text[256];
    std::memcpy(text, HListItemOf(item)->text, size_t(HListItemOf(item)->text[0]) + 1);
    if (!HListDrawItemText(text, Rect(top, pen.h, top + list->rowHeight, list->contentRect.right),
                           list, 1)) {
      TbxPenMoveTo(pen.h, int16_t(baseline));
      Text(text);
    }
  }
  unsigned char note[256];
  AnnotationText(HListItemOf(item)->shortcut, note);
  if (note[0] > 0) {
    TbxTextFace(0);
    TbxPenMoveTo(int16_t(list->contentRect.right - Width(note) - 2), int16_t(baseline));
    Text(note);
  }
  if (selected) TbxTextMode(kTbxSrcCopy);
}

// Text colours of a row: the selected ones, or the item's.
void SetRowTextColors(HListRec* list, TbxHandle item, int32_t row, bool selected) {
  if (selected) {
    SetFore(LookColor(kHListLookSelectedText));
    TbxTextMode(kTbxSrcOr);
  } else if (!list->dialogItemMode) {
    SetFore(ListColor(HListItemColorAt(item, list, row)));
  }
}

// The row (visible array position) of an item, 0 when it has none.
int32_t RowOf(const HListRec* list, TbxHandle item) {
  return item ? HListIndexOfItem(item, list) : 0;
}

void VerticalLine(int32_t h, int32_t from, int32_t to) {
  if (to <= from) return;
  TbxPenMoveTo(int16_t(h), int16_t(from));
  TbxPenLineTo(int16_t(h), int16_t(to - 1));
}

// The dotted lines and the mark of a row in the lines style; the pen left
// where the row's icon or text starts.
void DrawLines(HListRec* list, int32_t row, TbxHandle item, bool noLines) {
  const HListItem* it = HListItemOf(item);
  const int32_t indent = HListIndentPerLevel(list);
  const int32_t top = RowTop(list, row);
  const int32_t half = list->rowHeight / 2;
  const int32_t x = it->level * indent + list->contentRect.left + 4;
  if (!noLines) {
    TbxPenReset();
    HListSetDottedPattern(list);
    TbxPenMoveTo(int16_t(x + 5), int16_t(top + half));
    TbxLine(int16_t(std::max(list->expandColumnWidth - 6, 0)), 0);
    const int32_t nextRow = RowOf(list, it->next);
    VerticalLine(x + 5, top,
                 nextRow > row ? top + (nextRow - row) * list->rowHeight : top + half + 1);
    if (it->siblingsHaveChildren && HasChildren(item)) {
      TbxPenReset();
      DrawMark(list, item, x, top + (list->rowHeight - list->expandPictureHeight) / 2);
      HListSetDottedPattern(list);
    }
    // The lines of the ancestors whose next siblings come further down.
    int32_t guard = 0;
    for (TbxHandle a = it->parent; a && guard < 4096; a = HListItemOf(a)->parent, ++guard) {
      const HListItem* ancestor = HListItemOf(a);
      if (ancestor->transparent) continue;
      const int32_t siblingRow = RowOf(list, ancestor->next);
      if (siblingRow == 0) continue;
      const int32_t ax = ancestor->level * indent + list->contentRect.left + 4 + 5;
      const int32_t ancestorRow = RowOf(list, a);
      const int32_t from = RowTop(list, ancestorRow) + list->rowHeight;
      const bool siblingGoesOn = RowOf(list, HListItemOf(ancestor->next)->next) != 0;
      const int32_t to = RowTop(list, siblingRow) + (siblingGoesOn ? list->rowHeight : half + 1);
      VerticalLine(ax, from, to);
    }
    TbxPenReset();
  }
  TbxPenMoveTo(int16_t(x + list->expandColumnWidth + 2), int16_t(Baseline(list, row)));
}

}  // namespace

namespace {

// The registered row-drawing routines; slot i is number i + 1.
constexpr size_t kDrawRoutineSlots = 64;
HListDrawRoutine gDrawRoutines[kDrawRoutineSlots] = {};

HListDrawRoutine DrawRoutineOf(uint32_t number) {
  return number >= 1 && number <= kDrawRoutineSlots ? gDrawRoutines[number - 1] : nullptr;
}

}  // namespace

int16_t HListDrawItemId = 0;
unsigned char HListDrawnItemText[81] = {0};
HListRec* HListDrawList = nullptr;

uint32_t HListRegisterDrawRoutine(HListDrawRoutine routine) {
  if (routine == nullptr) return 0;
  for (size_t i = 0; i < kDrawRoutineSlots; ++i)
    if (gDrawRoutines[i] == routine) return uint32_t(i + 1);
  for (size_t i = 0; i < kDrawRoutineSlots; ++i) {
    if (gDrawRoutines[i] == nullptr) {
      gDrawRoutines[i] = routine;
      return uint32_t(i + 1);
    }
  }
  return 0;
}

void HListUnregisterDrawRoutine(uint32_t number) {
  if (number >= 1 && number <= kDrawRoutineSlots) gDrawRoutines[number - 1] = nullptr;
}

void SetHListDrawingServices(const HListDrawingServices& services) { gServices = services; }

namespace {
HListStyledTextProc gStyledText = nullptr;
}  // namespace

void SetHListStyledTextProc(HListStyledTextProc proc) { gStyledText = proc; }

bool HListDrawItemText(const unsigned char* text, const TbxRect& rect, const HListRec*,
                       int16_t mode) {
  if (gStyledText == nullptr) return false;
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  const int16_t down = int16_t((rect.bottom - rect.top - m.ascent - m.descent - m.leading) / 2);
  const TbxRect at{int16_t(rect.top + down), rect.left, int16_t(rect.bottom + down), rect.right};
  const int16_t alignment = mode == 2 ? 2 : mode == 3 ? 1 : 0;
  return gStyledText(text, at, alignment);
}

QListResSwitcher::QListResSwitcher(const HListRec* list) {
  if (list == nullptr || !list->useTopResourceFile) return;
  active_ = true;
  SaveRuntimeModeFlags(flags_, false, false, false);
  file_ = PseudoCurResFile();
  UseTopResFile();
}

QListResSwitcher::~QListResSwitcher() {
  if (!active_) return;
  RestoreRuntimeModeFlags(flags_);
  if (file_ != 0) PseudoUseResFile(file_);
}

void PictureFrameSize(int32_t reference, int16_t* height, int16_t* width) {
  *height = *width = 0;
  if (IsIcon(reference)) {
    const AIcon icon(int16_t(reference), true);
    icon.GetSize(width, height);
    return;
  }
  const TbxHandle picture = PictureOf(reference);
  TbxRect frame{};
  if (picture && TbxPictureGetFrame(picture, &frame)) {
    *height = int16_t(std::max(frame.bottom - frame.top, 0));
    *width = int16_t(std::max(frame.right - frame.left, 0));
  }
}

void DrawPictureResource(int32_t reference, const TbxRect& rect, bool selected, bool plainIcon,
                         bool transparent) {
  const SavedColors colors;
  TbxPenReset();
  if (IsIcon(reference)) {
    // Like a picture, an icon keeps its own size at the rectangle's top
    // left: the rows give marks and icons a 32-pixel box, which would
    // otherwise stretch a 12-pixel mark over three rows.
    const AIcon icon(int16_t(reference), plainIcon);
    int16_t w = 0, h = 0;
    icon.GetSize(&w, &h);
    TbxRect at = rect;
    if (w > 0 && h > 0)
      at = Rect(rect.top, rect.left, std::min<int32_t>(rect.top + h, rect.bottom),
                std::min<int32_t>(rect.left + w, rect.right));
    icon.Draw(at, false, false, selected ? 1 : 0);
    return;
  }
  const TbxHandle picture = PictureOf(reference);
  TbxRect frame{};
  if (!picture || !TbxPictureGetFrame(picture, &frame)) return;
  const TbxRect at = Rect(rect.top, rect.left, rect.top + (frame.bottom - frame.top),
                          rect.left + (frame.right - frame.left));
  SetFore(0);
  SetBack(0xFFFFFF);
  if (!transparent) {
    DrawPictureNoPurge(picture, at);
    return;
  }
  // The picture's white lets the row show through; the layer's picture
  // options get back what they were.
  const int32_t opaque = TbxLayerOptionGet(kLayerOptionOpaquePictures);
  const int32_t see = TbxLayerOptionGet(kLayerOptionTransparentPictures);
  TbxLayerOptionSet(kLayerOptionOpaquePictures, 0);
  TbxLayerOptionSet(kLayerOptionTransparentPictures, 1);
  DrawPictureNoPurge(picture, at);
  TbxLayerOptionSet(kLayerOptionOpaquePictures, opaque);
  TbxLayerOptionSet(kLayerOptionTransparentPictures, see);
}

int16_t HListIndentPerLevel(const HListRec* list) {
  if (list->boxStyle) return kBoxIndent;
  return list->expandColumnWidth != 0 ? list->expandColumnWidth : int16_t(1);
}

int32_t HListItemColorAt(TbxHandle item, const HListRec* list, int32_t row) {
  if (!item) item = HListGetItem(list, row);
  if (!item) return list->foreColor;
  const int32_t color = HListItemOf(item)->color;
  return color == -1 ? list->foreColor : color;
}

void HListRowRect(const HListRec* list, int32_t row, TbxRect* rect, TbxPoint* origin) {
  const TbxHandle item = HListGetItem(list, row);
  if (!item) {
    *rect = TbxRect{};
    if (origin != nullptr) *origin = TbxPoint{};
    return;
  }
  const HListItem* it = HListItemOf(item);
  const int32_t top = RowTop(list, row);
  int32_t left = list->hasHierarchy
                     ? it->level * HListIndentPerLevel(list) + list->contentRect.left +
                           list->expandColumnWidth + (list->boxStyle ? 0 : 4)
                     : list->contentRect.left + it->level * kBoxIndent;
  int32_t textH = left + 2;
  if (it->icon != 0 && DrawRoutineOf(it->drawCallback) == nullptr) {
    int16_t h = 0, w = 0;
    PictureFrameSize(it->icon, &h, &w);
    if (h != 0) {
      left += w + 3;
      textH += w + 4;
    }
  }
  *rect = Rect(top, left, top + list->rowHeight, list->contentRect.right);
  if (origin != nullptr) *origin = TbxPoint{int16_t(Baseline(list, row)), int16_t(textH)};
}

void HListSetDottedPattern(const HListRec* list) {
  const bool odd = ((int32_t(list->firstRow) * list->rowHeight) & 1) != 0;
  TbxPattern p;
  for (int i = 0; i < 8; ++i) p.rows[i] = ((i & 1) != 0) != odd ? 0xAA : 0x55;
  TbxPenPat(p);
}

void HListUpdateScrollBar(HListRec* list) {
  if (!list->listBoxMode || list->scrollBar == 0 || list->scrollBar == TbxControl(-1)) return;
  if (list->rowHeight == 0) list->rowHeight = AppLineHeight;
  const int32_t fit = list->rowHeight > 0
                          ? (list->contentRect.bottom - list->contentRect.top) / list->rowHeight
                          : 0;
  const int32_t maximum = std::max<int32_t>(Rows(list) - fit, 0);
  const bool visible = TbxControlIsVisible(list->scrollBar);
  TbxControlSetVisibility(list->scrollBar, false, false);
  TbxControlSetMax(list->scrollBar, int16_t(std::min<int32_t>(maximum, INT16_MAX)));
  TbxControlSetVisibility(list->scrollBar, visible, visible);
  const int16_t value = TbxControlGetValue(list->scrollBar);
  if (list->firstRow > value) list->firstRow = value;
}

void HListUpdateDialogButtons(HListRec* list, TbxWindow dialog) {
  if (!list->dialogItemMode || dialog == 0) return;
  const TbxHandle item = HListSelectedItem(list);
  const bool accepts = item && HListItemOf(item)->accepts;
  const bool third = item && HListItemOf(item)->thirdButton;
  const bool children = item && HasChildren(item);
  const bool expanded = children && HListItemOf(item)->expanded;
  auto activate = [&](int16_t number, bool on) {
    if (const TbxControl c = TbxDialogItemControl(dialog, number))
      TbxControlHilite(c, on ? int16_t(0) : int16_t(kTbxInactiveHilite));
  };
  activate(list->acceptButton, accepts);
  activate(list->expandButton, children);
  activate(list->thirdButton, third);
  if (const TbxControl c = TbxDialogItemControl(dialog, list->expandButton)) {
    unsigned char title[256];
    GetIndString(title, kButtonTitles, expanded ? 4 : 3);
    if (TbxControlGetTitle(c) != std::string(reinterpret_cast<char*>(title + 1), title[0]))
      TbxControlSetTitle(c, title);
  }
}

void HListLayout(HListRec* list, int32_t ownerRef, TbxControl scrollBar, void* ownerInfo,
                 int16_t filterMode, const uint8_t* filterSet, bool selectFirst) {
  const TbxPort port = TbxPortGet();
  const TbxWindow window = TbxPortWindow(port);
  if (!scrollBar) list->scrollBar = 0;
  const TbxHandle remembered = HListSelectedItem(list);
  if (filterMode == 0) list->filterActive = 0;
  if (filterMode == 1 && filterSet != nullptr) {
    std::memcpy(list->filterSet, filterSet, sizeof list->filterSet);
    list->filterActive = 1;
  }
  const TbxFontMetrics m = TbxFontMetricsOf(list->fontNumber, list->fontSize, 0);
  list->ascent = m.ascent;
  list->descent = m.descent;
  list->widest = m.widMax;
  list->leading = m.leading;
  list->rowHeight = int16_t(m.ascent + m.descent + m.leading);
  if (list->minRowHeight > 0 && list->rowHeight < list->minRowHeight) {
    list->descent = int16_t(list->descent + (list->minRowHeight - list->rowHeight) / 2);
    list->rowHeight = list->minRowHeight;
    list->leading = int16_t(list->minRowHeight - list->ascent - list->descent);
  }
  if (list->rowHeight <= 0) list->rowHeight = AppLineHeight > 0 ? AppLineHeight : int16_t(1);
  int16_t h1 = 0, w1 = 0, h2 = 0, w2 = 0;
  PictureFrameSize(MarkPicture(list, false), &h1, &w1);
  PictureFrameSize(MarkPicture(list, true), &h2, &w2);
  list->expandColumnWidth = int16_t(std::max(w1, w2) + 4);
  list->expandPictureHeight = std::max(h1, h2);
  list->frameRect = list->boundsRect;
  list->contentRect = Rect(list->boundsRect.top + 1, list->boundsRect.left + 1,
                           list->boundsRect.bottom - 1, list->boundsRect.right - 1);
  HListEnsureBuilt(list);
  const int32_t height = list->contentRect.bottom - list->contentRect.top;
  list->rowsShown = int16_t(std::max<int32_t>((height + list->rowHeight - 1) / list->rowHeight, 0));
  const int32_t rows = Rows(list);
  if (list->centreOnLayout) {
    list->centreOnLayout = 0;
    list->firstRow = 0;
    if (list->selected > list->rowsShown) {
      list->firstRow = int16_t(list->selected - list->rowsShown / 2);
      if (list->firstRow + list->rowsShown > rows)
        list->firstRow = int16_t(std::max<int32_t>(rows - list->rowsShown, 0));
    }
  } else if (remembered) {
    if (!list->laidOut) list->firstRow = 0;
    const int16_t before = list->firstRow;
    const intptr_t tag = intptr_t(remembered.id);
    if (list->laidOut) list->selectionTag = tag;
    HListSelectItem(list, remembered, false, tag);
    if (list->firstRow != before && window != 0) TbxInvalRect(list->contentRect);
  } else {
    list->firstRow = 0;
    list->selected = selectFirst && rows > 0 ? 1 : 0;
    if (const TbxHandle item = HListGetItem(list, list->selected)) HListItemOf(item)->selected = 1;
  }
  if (window != 0) {
    const int32_t barWidth =
        gServices.vertical_scroll_bar_width ? gServices.vertical_scroll_bar_width() : 16;
    bool visible = true;
    if (scrollBar) {
      list->scrollBar = scrollBar;
      visible = TbxControlIsVisible(scrollBar);
    } else {
      const TbxRect bar = Rect(list->frameRect.top, list->frameRect.right - barWidth,
                               list->frameRect.bottom, list->frameRect.right);
      list->scrollBar =
          TbxControlNew(window, bar, nullptr, false, 0, 0, 0, kTbxScrollBarProc, ownerRef);
      if (list->scrollBar) TbxControlSetAction(list->scrollBar, HListScrollActionRoutine());
    }
    if (list->scrollBar) {
      TbxControlSetVisibility(list->scrollBar, false, false);
      HListUpdateScrollBar(list);
      TbxControlSetValue(list->scrollBar, list->firstRow);
      if (!list->enabled) TbxControlHilite(list->scrollBar, kTbxInactiveHilite);
      list->contentRect.right = int16_t(list->contentRect.right - (barWidth - 1));
      list->frameRect.right = int16_t(list->frameRect.right - (barWidth - 1));
      HListUpdateDialogButtons(list, window);
      TbxControlSetVisibility(list->scrollBar, visible, visible);
    }
  }
  if (ownerInfo != nullptr) list->ownerInfo = ownerInfo;
  list->editClickPending = 0;
  list->minRowHeightChanged = 0;
  list->laidOut = 1;
  TbxPortSet(port);
}

void HListReset(HListRec* list) {
  HListCurrent = list;
  const TbxHandle remembered = HListSelectedItem(list);
  list->listBoxMode = 0;
  list->dirty = 1;
  HListEnsureBuilt(list);
  list->frameRect = list->boundsRect;
  list->contentRect = list->boundsRect;
  HListUpdateDialogButtons(list, TbxPortWindow(TbxPortGet()));
  if (!list->centreOnLayout && remembered) list->selected = int16_t(RowOf(list, remembered));
  if (list->selected > Rows(list)) list->selected = int16_t(Rows(list));
  list->scrollBar = TbxControl(-1);
}

void HListDrawRowBackground(HListRec* list, int32_t row, bool selected) {
  if (!list->enabled) return;
  const TbxHandle item = HListGetItem(list, row);
  if (!item) return;
  const SavedClip clip;
  TbxPortClipRect(list->contentRect);
  TbxRect rect;
  HListRowRect(list, row, &rect, nullptr);
  const SavedColors colors;
  if (selected) {
    SetBack(LookColor(kHListLookSelectedBack));
    TbxRectErase(rect);
    if (!list->boxStyle) {
      TbxPenPat(*TbxQDPattern(TbxQDPatternKind::kGray));
      TbxRectFrame(rect);
      TbxPenReset();
    }
  } else {
    SetFore(ListColor(HListItemColorAt(item, list, row)));
    SetBack(ListColor(list->backColor));
    TbxRectErase(rect);
  }
}

void HListEraseRow(HListRec* list, int32_t row) {
  const SavedColors colors;
  SetListColors(list);
  TbxPortClipRect(list->contentRect);
  TbxRectErase(RowBand(list, row));
  TbxPortClipRect(TbxPortRect());
}

void HListEraseSelectedRow(HListRec* list) {
  if (list->selected > 0) HListEraseRow(list, list->selected);
}

void HListDrawRow(HListRec* list, int32_t row, bool selected, bool noLines) {
  const SavedColors colors;
  if (!list->dialogItemMode) SetListColors(list);
  const SavedClip clip;
  TbxPortClipRect(list->contentRect);
  const TbxHandle item = HListGetItem(list, row);
  if (!item) return;
  TbxTextFont(list->fontNumber);
  TbxTextSize(list->fontSize);
  TbxTextFace(0);
  if (!list->dialogItemMode) {
    SetFore(ListColor(HListItemColorAt(item, list, row)));
    SetBack(ListColor(list->backColor));
  }
  const int32_t top = RowTop(list, row);
  if (list->hasHierarchy) {
    if (list->boxStyle) {
      if (HasChildren(item))
        DrawMark(list, item, list->contentRect.left + 2,
                 top + (list->rowHeight - list->expandPictureHeight) / 2);
      TbxPenMoveTo(int16_t(HListItemOf(item)->level * kBoxIndent + list->contentRect.left + 2 +
                           list->expandColumnWidth),
                   int16_t(Baseline(list, row)));
    } else {
      DrawLines(list, row, item, noLines);
    }
  } else {
    TbxPenMoveTo(int16_t(list->contentRect.left + HListItemOf(item)->level * kBoxIndent + 2),
                 int16_t(Baseline(list, row)));
  }
  // An owner-drawn row is its routine's from here, but for the row being
  // edited, whose text is the editor's.
  if (const HListDrawRoutine routine = DrawRoutineOf(HListItemOf(item)->drawCallback);
      routine != nullptr && !(row == list->selected && HListIsEditing(list))) {
    HListOwnerDrawRecord record{list, item, uint8_t(selected ? 1 : 0), {}, {}};
    HListRowRect(list, row, &record.textRect, &record.textOrigin);
    const HListItem* it = HListItemOf(item);
    HListDrawItemId = it->id;
    const int32_t n = std::min<int32_t>(it->text[0], 80);
    HListDrawnItemText[0] = uint8_t(n);
    std::memcpy(HListDrawnItemText + 1, it->text + 1, size_t(n));
    HListDrawList = list;
    TbxPenMoveTo(record.textOrigin.h, record.textOrigin.v);
    routine(&record);
    // Set only for the routine's call: the list may be freed afterwards.
    HListDrawList = nullptr;
    HListDrawItemId = 0;
    return;
  }
  TbxTextFace(HListItemOf(item)->style);
  if (const int32_t icon = HListItemOf(item)->icon; icon != 0) {
    int16_t h = 0, w = 0;
    PictureFrameSize(icon, &h, &w);
    if (h != 0) {
      const TbxPoint pen = TbxPenPosition();
      const int32_t iconTop = top + (list->rowHeight - h) / 2;
      DrawPictureResource(icon, Rect(iconTop, pen.h, iconTop + kMarkBox, pen.h + kMarkBox), false,
                          true, false);
      TbxPenMoveTo(int16_t(pen.h + w + 4), pen.v);
    }
  }
  // The selected row's text is the open editor's, which draws itself.
  if (row == list->selected && HListIsEditing(list)) {
    HListEditorDraw(list);
    return;
  }
  const TbxPoint pen = TbxPenPosition();
  HListDrawRowBackground(list, row, selected);
  TbxPenMoveTo(pen.h, pen.v);
  SetRowTextColors(list, item, row, selected);
  TbxTextFace(HListItemOf(item)->style);
  DrawRowText(list, row, item, selected);
}

void HListRedrawRow(HListRec* list, int32_t row, bool selected) {
  if (!list->enabled) return;
  const TbxHandle item = HListGetItem(list, row);
  if (!item) return;
  const QListResSwitcher switcher(list);
  if (DrawRoutineOf(HListItemOf(item)->drawCallback) != nullptr) {
    HListEraseRow(list, row);
    HListDrawRow(list, row,
                 selected || (HListInMultiSelection(list) && HListItemOf(item)->selected), false);
    return;
  }
  const SavedColors colors;
  const SavedClip clip;
  TbxPortClipRect(list->contentRect);
  const bool marked = selected || (HListInMultiSelection(list) && HListItemOf(item)->selected);
  TbxRect rect;
  TbxPoint origin;
  HListRowRect(list, row, &rect, &origin);
  if (marked) {
    SetBack(LookColor(kHListLookSelectedBack));
    TbxRectErase(rect);
    if (row == list->selected && !list->boxStyle) {
      TbxPenPat(*TbxQDPattern(TbxQDPatternKind::kGray));
      TbxRectFrame(rect);
      TbxPenReset();
    }
  } else {
    SetFore(ListColor(HListItemColorAt(item, list, row)));
    SetBack(ListColor(list->backColor));
    TbxRectErase(rect);
  }
  TbxTextFont(list->fontNumber);
  TbxTextSize(list->fontSize);
  TbxTextFace(HListItemOf(item)->style);
  SetRowTextColors(list, item, row, marked);
  TbxPenMoveTo(origin.h, origin.v);
  DrawRowText(list, row, item, marked);
}

void HListDraw(HListRec* list) {
  const QListResSwitcher switcher(list);
  HListEnsureBuilt(list);
  TbxPenReset();
  const SavedColors colors;
  if (!list->dialogItemMode) SetListColors(list);
  const SavedClip clip;
  TbxPortClipRect(list->contentRect);
  TbxRectErase(list->contentRect);
  for (int32_t i = 1; i <= list->rowsShown; ++i) {
    const int32_t row = i + list->firstRow;
    if (row > Rows(list)) break;
    HListDrawRow(list, row, HListIsRowSelected(row, list), false);
  }
  TbxPenReset();
  if (HListIsEditing(list) && list->frameEditor) {
    TbxRect r{};
    HListEditorRect(list, &r);
    const TbxRect frame{int16_t(r.top - 2), int16_t(r.left - 2), int16_t(r.bottom + 2),
                        int16_t(r.right + 2)};
    if (frame.bottom > list->contentRect.top && frame.top < list->contentRect.bottom) {
      SetFore(0);
      TbxRectFrame(frame);
      SetFore(0xFFFFFF);
      TbxRectFrame(TbxRect{int16_t(frame.top + 1), int16_t(frame.left + 1),
                           int16_t(frame.bottom - 1), int16_t(frame.right - 1)});
    }
  }
  if (!list->enabled && !list->dialogItemMode && gServices.draw_area_embossed)
    gServices.draw_area_embossed(list->contentRect);
}

void HListDrawPopupBox(HListRec* list) {
  unsigned char text[256] = {0};
  if (const TbxHandle item = HListSelectedItem(list))
    std::memcpy(text, HListItemOf(item)->text, size_t(HListItemOf(item)->text[0]) + 1);
  if (text[0] > kPopupTextLength) text[0] = kPopupTextLength;
  TbxTextFont(list->fontNumber);
  TbxTextFace(0);
  TbxTextSize(list->fontSize);
  const TbxFontMetrics m = TbxFontMetricsOf(list->fontNumber, list->fontSize, 0);
  TbxRect box = Rect(list->boundsRect.top, list->boundsRect.left, 0, list->boundsRect.right - 2);
  box.bottom = int16_t(box.top + m.ascent + m.descent + 4);
  const SavedColors colors;
  SetFore(0);
  SetBack(0xFFFFFF);
  TbxRectPaint(Rect(box.top + 1, box.left + 1, box.bottom + 1, box.right + 1));
  TbxRectErase(box);
  TbxPenReset();
  TbxRectFrame(box);
  TbxTextMode(kTbxSrcOr);
  const SavedClip clip;
  TbxPortClipRect(box);
  const TbxRect inner = Rect(box.top + 1, box.left + 1, box.bottom - 1, box.right - 1);
  int32_t h = box.left + 2;
  const int32_t baseline = box.top + m.ascent + 1;
  if (list->fontNumber == kSymbolFont && text[0] > 0 && text[1] >= 160 && text[1] <= 208) {
    const int16_t icon = int16_t(text[1] - 160);
    std::memmove(text + 1, text + 2, size_t(text[0] - 1));
    --text[0];
    if (gServices.draw_small_icon)
      gServices.draw_small_icon(kHListSmallIcons, icon,
                                TbxPoint{int16_t(baseline - 16), int16_t(h)});
    h += 16;
  }
  const TbxRect textRect =
      Rect(inner.top, std::max<int32_t>(h, inner.left), inner.bottom, inner.right);
  TbxPortClipRect(textRect);
  if (!HListDrawItemText(text, textRect, list, 1)) {
    TbxPenMoveTo(int16_t(h), int16_t(baseline));
    Text(text);
  }
  TbxTextMode(kTbxSrcCopy);
}
