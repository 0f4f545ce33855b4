// The text of tick labels, titles and data value labels: a value formatted
// with a label style's format and drawn or only measured in the style's
// orientation (horizontal, stacked one character a line, turned, or
// wrapped at a width limit), percentages, and text wrapped in a box.
// Drawing is on the current port.  May yield: no (formatting calls the
// host's formatter, which does not yield).
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

// Label orientations.
enum : uint8_t {
  kCtOrientHorizontal = 0,
  kCtOrientStacked = 1,
  kCtOrientTurned270 = 2,
  kCtOrientTurned90 = 3,
  kCtOrientStaggered = 4,
  kCtOrientWrapped = 5,
};

// A centre that is not given.
constexpr TbxFixed kCtNoCentre = TbxFixed(0x80000000u);

struct CtLabelTextBlock {
  CtArea* area;
  bool draw;
  const CtLabelBlock* style;  // a label block or a title's block
  TbxRect reference;
  int16_t widthLimit;  // 0: none
  TbxFixed centreH, centreV;
  int16_t ascent, lineHeight;
  const CtTypedValue* value;
  TbxRect out;
};

// The resolution turned text is drawn at: the screen's 96 dots per inch,
// or on a printed form (kind 3) the printer's, made square with the larger
// of its two (360 when it cannot be asked).
int32_t CtTurnedTextResolution(const CtArea* area);
// The value formatted with the reference's format text (and its date and
// time formats); null when formatting fails.
TbxHandle CtFormatStyledValue(const CtFormatRef& format, const CtTypedValue& value);
// Element index (1-based) of a typed array as a value cell; false for an
// element that does not exist or a type without a text.
bool CtElementValue(TbxHandle array, int32_t index, CtTypedValue* out);
// Formats block->value and draws (when block->draw) or measures it; the
// label's rectangle goes to block->out (empty for an empty text).
void CtDrawLabelText(CtLabelTextBlock* block);
// Draws or measures text that is already formatted, as CtDrawLabelText.
void CtDrawLabelString(CtLabelTextBlock* block, const unsigned char* text, int32_t length);
// The height of text wrapped at widthLimit pixels, and its widest line
// (plus half a space) into *widest when it is not null.
void CtMeasureWrappedText(int16_t widthLimit, int16_t* widest, CtArea* area, int16_t* height,
                          const unsigned char* text, int32_t length);
// Text wrapped in rect over what is drawn there (alignment 1 centred, -1
// right, 0 left).
void CtDrawTextBox(CtArea* area, const unsigned char* text, int32_t length, const TbxRect& rect,
                   int16_t alignment);
// Appends value / total as a percentage with at most 2 decimals (trailing
// zeros dropped; "0" when the total is not above 0), after a carriage
// return when lineBreak and in parentheses when asked.
void CtAppendPercentLabel(CtArea* area, bool lineBreak, bool parentheses, double value,
                          double total, TbxHandle text);
// Draws text turned by a quarter turn, centred on (centreH, centreV):
// direction 0 clockwise (reading downward: orientation 2), 1 the other way
// (reading upward: orientation 3).  textWidth is the text's width unturned.
void CtDrawTurnedText(CtArea* area, int16_t direction, TbxFixed centreH, TbxFixed centreV,
                      int16_t ascent, int16_t textWidth, int16_t lineHeight, int32_t length,
                      const unsigned char* text);
