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
// plus one (0 for no text).  An edit open on the area keeps its own view.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_controls.h"
#include "platform/tbx_types.h"

class VFormObject_Control;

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
  int16_t lineHeight = 1;    // ascent + descent + leading + 1
  int32_t pageLines = 1;     // lines that fit the area (at least 1)
  int32_t maxFirstLine = 0;  // the last first line
};
// The object's text measured in its font and rectangle; false for an
// object that has no text scroll bar.
bool TextAreaScrollInfo(VFormObject_Control* control, TextScrollInfo* out);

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
// The text's rectangle for drawing: r less the bar, moved up by the
// offset; r itself for an object without a bar.
TbxRect ScrolledTextRect(VFormObject_Control* control, const TbxRect& r, TbxRect* clip);
