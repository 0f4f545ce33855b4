// Hierarchical lists on the screen: the layout in a window, the list box
// (rows with indentation, expand marks, dotted connecting lines, icons,
// styled texts, right-hand annotations and the selection), the closed
// pop-up box, and the pictures and icons named by 32-bit picture references.
//
// Picture reference: high 16 bits 0 (low bits non-zero) an icon of that
// number (AIcon); 1 'PICT' low bits of the resource chain; 2 'PICT' low
// bits of the structure file; anything else names nothing.
//
// Drawing goes to the current port.  What the drawing layer above owns (the
// look's colours, the scroll bar's width, small icons, the disabled image)
// comes through HListDrawingServices, installed when that layer starts;
// without it the colours are black on white with a dark selection, the
// width 16, and no small icon or disabled image is drawn.
#pragma once

#include <cstdint>

#include "commands/lists/hlist.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_types.h"

// The 'SICN' list of the small icons an item in the symbol font shows (the
// character 160 + n of its text names icon n), in the closed pop-up box and
// in the pop-up menu's items alike.
constexpr int16_t kHListSmallIcons = 256;

// What the lists ask of the drawing layer.
struct HListDrawingServices {
  // The colour (0x00RRGGBB) of a colour index of the current look: 23 a
  // list's, 28 a selected text's, 30 a selected row's background.
  uint32_t (*look_color)(int32_t index) = nullptr;
  int32_t (*vertical_scroll_bar_width)() = nullptr;
  // Icon index (from 1) of 'SICN' id with its top left at point.
  void (*draw_small_icon)(int16_t id, int16_t index, TbxPoint point) = nullptr;
  // The rectangle's image made the disabled one.
  void (*draw_area_embossed)(const TbxRect& rect) = nullptr;
};
// Installed once by the drawing layer (copied); a default group takes it out.
void SetHListDrawingServices(const HListDrawingServices& services);

// The styled-text drawing of the windowing layer, installed when it starts:
// Mac Roman text on one line at the top of rect in the current port, in the
// port's font, face, size and colour; alignment 0 left, 1 right, 2 centre.
// False when nothing was drawn.  Without it (or when it fails) the texts are
// drawn by the platform's text drawing at the row's baseline.
using HListStyledTextProc = bool (*)(const unsigned char* text, const TbxRect& rect,
                                     int16_t alignment);
void SetHListStyledTextProc(HListStyledTextProc proc);
// Draws text in rect moved down by half of what the current font's line
// leaves of its height: through the styled-text drawing with alignment 0
// for mode 1, 2 for mode 2 and 1 for mode 3; false when that is not
// available.
bool HListDrawItemText(const unsigned char* text, const TbxRect& rect, const HListRec* list,
                       int16_t mode);

// Look colour indexes of the list drawing.
enum : int32_t {
  kHListLookList = 23,
  kHListLookSelectedText = 28,
  kHListLookSelectedBack = 30,
};

// While it lives, a list whose useTopResourceFile is set draws with the
// runtime-mode flags cleared and the top file of the resource commands'
// files current; everything goes back at its end.  Nothing otherwise.
class QListResSwitcher {
 public:
  explicit QListResSwitcher(const HListRec* list);
  ~QListResSwitcher();
  QListResSwitcher(const QListResSwitcher&) = delete;
  QListResSwitcher& operator=(const QListResSwitcher&) = delete;

 private:
  bool active_ = false;
  uint8_t flags_[3] = {};
  int16_t file_ = 0;
};

// --- Pictures ----------------------------------------------------------------
// 0 and 0 when the reference names nothing or what it names is missing.
void PictureFrameSize(int32_t reference, int16_t* height, int16_t* width);
// A picture with its frame's top left moved to the rectangle's; an icon at
// its own size at the rectangle's top left, cut to the rectangle
// (plainIcon: the platform's plain icon when the cache has none).  Colours
// and pen as they were afterwards.
void DrawPictureResource(int32_t reference, const TbxRect& rect, bool selected, bool plainIcon,
                         bool transparent);

// --- Layout ------------------------------------------------------------------
// Lays the list out in its boundsRect in the current port (a window's port
// gets a scroll bar: the one given, or a new one whose reference is
// ownerRef).  filterMode 0 turns the editor's filter off, 1 takes filterSet
// (32 bytes); selectFirst selects row 1 when nothing is selected.
void HListLayout(HListRec* list, int32_t ownerRef, TbxControl scrollBar, void* ownerInfo,
                 int16_t filterMode, const uint8_t* filterSet, bool selectFirst);
// Lays the list out as a closed pop-up box (every item collected).
void HListReset(HListRec* list);
// The scroll bar's maximum after a rebuild: the rows that do not fit.
void HListUpdateScrollBar(HListRec* list);
// In dialogItemMode: the dialog's accept, expand and third buttons follow the
// selected item.
void HListUpdateDialogButtons(HListRec* list, TbxWindow dialog);

// --- Geometry ----------------------------------------------------------------
int16_t HListIndentPerLevel(const HListRec* list);
// The item's colour (the item of row when item is null); the list's
// foreColor for -1.
int32_t HListItemColorAt(TbxHandle item, const HListRec* list, int32_t row);
// The row's text rectangle and text origin; an empty rectangle (and origin
// 0, 0) outside 1..count.
void HListRowRect(const HListRec* list, int32_t row, TbxRect* rect, TbxPoint* origin);

// --- Owner-drawn rows ----------------------------------------------------------
// What an item's row-drawing routine receives: the list, the item, whether
// the row is drawn selected, the row's text rectangle and text origin (as
// HListRowRect gives them).
struct HListOwnerDrawRecord {
  HListRec* list;
  TbxHandle item;
  uint8_t selected;
  TbxRect textRect;
  TbxPoint textOrigin;
};
using HListDrawRoutine = void (*)(HListOwnerDrawRecord* record);
// An item's drawCallback is the number of a routine registered by the
// routine's owner (from 1; 0 when the table is full or the routine null).
// A number that names no routine draws the row the standard way.
uint32_t HListRegisterDrawRoutine(HListDrawRoutine routine);
void HListUnregisterDrawRoutine(uint32_t number);
// Set for the routine before it is called, the pen at the text origin: the
// item's id, its text (at most 80 characters) and the list; the id and the
// list are cleared when it returns.
extern int16_t HListDrawItemId;
// (HListDrawItemText is the text-drawing routine; the text is here.)
extern unsigned char HListDrawnItemText[81];
extern HListRec* HListDrawList;

// --- Drawing -----------------------------------------------------------------
void HListDraw(HListRec* list);
// One row; an owner-drawn item's row (unless it is the row being edited) is
// its routine's after the marks and lines.
void HListDrawRow(HListRec* list, int32_t row, bool selected, bool noLines);
// The text area of one row again (background, text, annotation); an
// owner-drawn row is erased and drawn whole.
void HListRedrawRow(HListRec* list, int32_t row, bool selected);
void HListDrawRowBackground(HListRec* list, int32_t row, bool selected);
void HListEraseRow(HListRec* list, int32_t row);
void HListEraseSelectedRow(HListRec* list);
void HListDrawPopupBox(HListRec* list);
// The 8-byte dotted pattern whose phase follows firstRow × rowHeight, so
// that a scrolled list keeps its dots in place.
void HListSetDottedPattern(const HListRec* list);
