// The scroll bars of text areas: a field, or an enterable or non-enterable
// area (variable sub-kinds 0 and 1), whose entry information asks for a
// vertical scroll bar shows its text from a first line on, with a toolbox
// scroll bar along the inside of its right edge.  The first line is kept
// in the object record as a pixel offset (a multiple of the line height),
// so that it lasts between redraws; the bar's value is that line.
//
//   arrows      one line up or down, within 0 .. the maximum first line
//   page        the lines that fit the area
//   thumb       the line the bar's value names
//   wheel       the lines the wheel turned (AdjustTextScrollBar)
//
// The maximum first line is the text's line count less the lines that fit,
// plus one (0 for no text).
//
// While the area is entered its live edit shows the text: the bar then
// moves the edit's view, and follows it (SyncTextScrollBar) when typing,
// an edit command, a click or a value a method sets scrolls the edit; when
// the entry ends the area keeps showing from the edit's first line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_controls.h"
#include "platform/tbx_types.h"

class NativeTextEdit;
class VFormObject_Control;
class saisierec;

// Record fields: the scroll bar control and the text's offset in pixels.
constexpr int32_t kFieldTextScrollBar = 98;
constexpr int32_t kFieldTextScrollOffset = 106;
constexpr int32_t kVarTextScrollBar = 108;
constexpr int32_t kVarTextScrollOffset = 122;
constexpr int16_t kTextScrollBarWidth = 16;

// The lines the text takes laid out in r's width in that font; 0 when empty.
int32_t TextLineCount(const std::string& text, const TbxRect& r, int16_t font, int16_t size,
                      int16_t style);

struct TextScrollInfo {
  TbxRect rect{};            // where the text is laid out (the bar's width left out)
  int16_t lineHeight = 1;    // ascent + descent + leading + 1; a live edit's own
  int32_t pageLines = 1;     // lines that fit the area (at least 1)
  int32_t maxFirstLine = 0;  // the last first line
  bool live = false;         // measured on the entered object's edit
};
// The object's text measured in its font and rectangle, or, for the
// current object with a live edit, on that edit (the maximum first line
// then the edit's lines less the lines of its view); false for an object
// that has no text scroll bar.
bool TextAreaScrollInfo(VFormObject_Control* control, TextScrollInfo* out);
// r less the bar's width for an object that shows a bar, else r: where an
// edit over the object lays its text out.
TbxRect TextRectBesideBar(VFormObject_Control* control, const TbxRect& r);

// Whether the object shows a text scroll bar: a field or an area of
// sub-kind 0 or 1 with a textual value whose entry information asks for
// one, outside a list's detail band.
bool WantsTextScrollBar(VFormObject_Control* control);
TbxControl TextScrollBarOf(VFormObject_Control* control);
int32_t TextScrollOffset(VFormObject_Control* control);

// The bar is made (at the object's first line, kept within the text) or
// disposed with the object's showing and hiding.
void CreateTextScrollBar(VFormObject_Control* control);
void DisposeTextScrollBar(VFormObject_Control* control);

// The first line a scroll part leads to from line (thumb: the bar's
// value), within 0 .. the maximum; -1 for a part that is none of them.
int32_t TextScrollLine(int16_t part, int32_t line, int32_t thumbValue, const TextScrollInfo& info);
// The bar's action: the object's first line moves by part and the object
// is drawn again.
void TextScrollAction(TbxControl control, int16_t part);
// A click on the object's bar is tracked there; false when the point is
// not on the bar.
bool ClickTextScrollBar(VFormObject_Control* control, TbxPoint where);
// Moves the first line by -lines (the wheel's turn), within the text.
void AdjustTextScrollBar(VFormObject_Control* control, int32_t lines);
// After an edit scrolled (typing, an edit command, a click, a new text):
// the bar's maximum becomes the edit's line count less the lines its view
// shows, plus one, its value the edit's first line shown, and that line is
// kept in the object record.  Nothing without an edit or a bar.
void SyncTextScrollBar(NativeTextEdit* edit, TbxControl bar, VFormObject_Control* control);
// After an edit command: the entry's current object marked modified and,
// when it shows a bar, the bar following its edit.
void UpdateTextScrollAfterEdit(saisierec* entry);
// The entry began: its edit shows the text from the area's kept first
// line, and the bar follows the edit.
void EnterTextScroll(VFormObject_Control* control);
// The entry ended (its edit gone) at first line: the bar measures the text
// again and the area shows from that line on, within the text.
void FollowTextAfterEntry(VFormObject_Control* control, int32_t line);
// The first line a live edit shows; -1 without one.
int32_t LiveFirstLine(VFormObject_Control* control);
// A value set outside the entry: the bar measures the text again and the
// kept first line stays within it.
void MeasureTextScrollBar(VFormObject_Control* control);

// The text's rectangle for drawing: r less the bar, moved up by the
// offset; r itself for an object without a bar.
TbxRect ScrolledTextRect(VFormObject_Control* control, const TbxRect& r, TbxRect* clip);
