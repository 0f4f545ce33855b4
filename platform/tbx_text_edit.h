// Text-edit records of the platform layer, plain and styled, drawn into
// their port and edited by keys, clicks and the text-edit scrap.
//
// A record holds Mac Roman text (CR breaks lines), a selection [start, end)
// and, when it draws, its port and its destination and view rectangles
// (local): lines wrap at the destination's width, at the last space that
// fits.  A plain record has one style, its port's text settings when made;
// a styled one keeps runs of font, face, size and colour, and a null style
// that the next typed or inserted text takes after TbxTextEditSetStyle on
// an empty selection.  Cut and copy go to the text edit's own scrap (its
// text and, from a styled record, its styles), which paste inserts and
// TbxTextEditToScrap / TbxTextEditFromScrap exchange with the clipboard.
// A double click (a second click within TbxDoubleClickTicks near the
// first) selects the word under it; while the button stays down the
// selection follows the mouse.  Each record can undo its last change (a run
// of typing counts as one; undoing again redoes it).  With automatic
// scrolling on, the text scrolls by lines to keep the selection's end in the
// view: after each change, and while a held mouse is above or below the
// view.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

using TbxTextEdit = uint32_t;  // 0 is no record

// TbxTextEditSetStyle's modes.
enum : int16_t {
  kTbxDoFont = 1,
  kTbxDoFace = 2,
  kTbxDoSize = 4,
  kTbxDoColor = 8,
  kTbxDoAll = 15,
  kTbxAddSize = 16,
  kTbxDoToggle = 32,
};
// Alignments.
enum : int16_t { kTbxAlignLeft = 0, kTbxAlignCenter = 1, kTbxAlignRight = -1 };

struct TbxTextStyle {
  int16_t font = 0;
  int16_t face = 0;
  int16_t size = 12;
  TbxColor48 color{0, 0, 0};
};

// A record holding text (bytes as they are), selection at the end, that
// does not draw; 0 is no record.
TbxTextEdit TbxTextEditNew(const std::string& text);
// Records drawing into the current port (0 without one).
TbxTextEdit TbxTextEditNewPlain(const TbxRect& dest, const TbxRect& view);
TbxTextEdit TbxTextEditNewStyled(const TbxRect& dest, const TbxRect& view);
void TbxTextEditDispose(TbxTextEdit edit);

void TbxTextEditSetText(TbxTextEdit edit, const char* text, int32_t length);
std::string TbxTextEditText(TbxTextEdit edit);
inline std::string TbxTextEditGetText(TbxTextEdit edit) { return TbxTextEditText(edit); }
// Selects bytes [start, end) (clamped to the text).
void TbxTextEditSetSelection(TbxTextEdit edit, int32_t start, int32_t end);
void TbxTextEditGetSelection(TbxTextEdit edit, int32_t* start, int32_t* end);

// A typed character: backspace (8) deletes the selection or the character
// before the caret, the arrows (28-31) move the caret, any other character
// replaces the selection.
void TbxTextEditKey(uint8_t character, TbxTextEdit edit);
// A click at local point: the caret there, or with extend the selection
// stretched to it; a double click selects the word.
void TbxTextEditClick(TbxPoint local, bool extend, TbxTextEdit edit);
void TbxTextEditInsert(const char* text, int32_t length, TbxTextEdit edit);
void TbxTextEditDelete(TbxTextEdit edit);
// Copies the selection to the text-edit scrap; Cut also removes it.
void TbxTextEditCut(TbxTextEdit edit);
void TbxTextEditCopy(TbxTextEdit edit);
// Replaces the selection with the text-edit scrap (with its styles into a
// styled record).
void TbxTextEditPaste(TbxTextEdit edit);
// Puts back the text, styles and selection before the last change (typing,
// delete, cut, paste, insert); the change comes back on the next call.
// TbxTextEditSetText leaves nothing to undo.
void TbxTextEditUndo(TbxTextEdit edit);
bool TbxTextEditCanUndo(TbxTextEdit edit);
// Puts the text-edit scrap on the clipboard as 'TEXT' (after clearing it);
// FromScrap takes the clipboard's 'TEXT' into it.
OSErr TbxTextEditToScrap();
OSErr TbxTextEditFromScrap();

// Sets what mode says of style on the selection (an empty one: the null
// style); redraw draws the record again.
void TbxTextEditSetStyle(int16_t mode, const TbxTextStyle& style, bool redraw, TbxTextEdit edit);
// The style at offset (a plain record's one style).
TbxTextStyle TbxTextEditStyleAt(TbxTextEdit edit, int32_t offset);
// Whether every character of the selection has one value of what mode asks;
// *style the values of its first character.
bool TbxTextEditContinuousStyle(int16_t mode, TbxTextStyle* style, TbxTextEdit edit);

// A style scrap: runs of one style, each from its offset (counted from the
// scrap's first character) to the next run's.
struct TbxStyleRun {
  int32_t start = 0;
  TbxTextStyle style;
};
// The runs of the selection (of a plain record: its one style).
std::vector<TbxStyleRun> TbxTextEditGetStyleScrap(TbxTextEdit edit);
// Inserts text at the selection's start (as TbxTextEditInsert), its
// characters taking the runs' styles (the insertion style where none is
// given).
void TbxTextEditStyleInsert(const char* text, int32_t length, const std::vector<TbxStyleRun>& runs,
                            TbxTextEdit edit);
// Gives [start, end) the runs' styles, the first run from start; redraw
// draws the record again.
void TbxTextEditSetStyleScrap(int32_t start, int32_t end, const std::vector<TbxStyleRun>& runs,
                              bool redraw, TbxTextEdit edit);
void TbxTextEditSetAlign(int16_t align, TbxTextEdit edit);
int16_t TbxTextEditGetAlign(TbxTextEdit edit);
// The carriage-return-only value: below 0 lines break only at CRs, never
// at the destination's width.
void TbxTextEditSetCrOnly(int8_t value, TbxTextEdit edit);
int8_t TbxTextEditGetCrOnly(TbxTextEdit edit);
bool TbxTextEditIsStyled(TbxTextEdit edit);

void TbxTextEditActivate(TbxTextEdit edit);
void TbxTextEditDeactivate(TbxTextEdit edit);
// The idle step: the caret of an active record with no selection blinks on
// the caret time (tbx_caret.h), the record drawn again when it showed or
// hid.  Every change of the record shows its caret at once.
void TbxTextEditIdle(TbxTextEdit edit);
// The idle step without drawing: true when the caret showed or hid (the
// caller draws the record at its next update, for a record drawn over what
// lies beneath it).
bool TbxTextEditCaretStep(TbxTextEdit edit);
// Lays the lines out again (after the rectangles or the port's text changed).
void TbxTextEditRecalc(TbxTextEdit edit);
// Draws the record within rect (local) of its port: its text, the
// selection inverted and the caret while active.  A plain record draws in
// the port's foreground colour; the port's pen, colour and text settings
// are as they were afterwards.
void TbxTextEditUpdate(const TbxRect& rect, TbxTextEdit edit);
// The number of lines, the height of lines [startLine, endLine] (from 1),
// and the local point (v: the line's baseline) at which offset is drawn.
int32_t TbxTextEditLineCount(TbxTextEdit edit);
int32_t TbxTextEditGetHeight(int32_t endLine, int32_t startLine, TbxTextEdit edit);
TbxPoint TbxTextEditGetPoint(int32_t offset, TbxTextEdit edit);
// Where each line starts (its first byte), in order, and last the text's
// length: line k (from 1) holds bytes [starts[k - 1], starts[k]).  Empty
// for no record.
std::vector<int32_t> TbxTextEditLineStarts(TbxTextEdit edit);

// The port the record draws into (a record made by TbxTextEditNew has
// none), and its destination and view rectangles (local; the lines are
// laid out again).
void TbxTextEditSetPort(TbxTextEdit edit, TbxPort port);
TbxPort TbxTextEditGetPort(TbxTextEdit edit);
void TbxTextEditSetRects(const TbxRect& dest, const TbxRect& view, TbxTextEdit edit);
void TbxTextEditGetRects(TbxTextEdit edit, TbxRect* dest, TbxRect* view);

// While one of these lives, records draw their text over what lies beneath
// it instead of erasing their view first.
class TbxTextEditEraseOff {
 public:
  TbxTextEditEraseOff();
  ~TbxTextEditEraseOff();
  TbxTextEditEraseOff(const TbxTextEditEraseOff&) = delete;
  TbxTextEditEraseOff& operator=(const TbxTextEditEraseOff&) = delete;
};
// While one of these lives, edits change records without drawing them (the
// caller draws them when it is ready, with TbxTextEditUpdate).
class TbxTextEditDrawOff {
 public:
  TbxTextEditDrawOff();
  ~TbxTextEditDrawOff();
  TbxTextEditDrawOff(const TbxTextEditDrawOff&) = delete;
  TbxTextEditDrawOff& operator=(const TbxTextEditDrawOff&) = delete;
};

// Switches the record's automatic scrolling to the selection on or off.
void TbxTextEditAutoView(bool on, TbxTextEdit edit);
bool TbxTextEditAutoViewIsOn(TbxTextEdit edit);

namespace tbx {

// The text edit's own scrap.
std::string TextEditScrap();
// Forgets every record and the text-edit scrap.
void ResetTextEdit();

}  // namespace tbx
