// The best size of a live form object (command 717), measured by its kind:
// an entry object by its value's text, a static text by its text wrapped at
// the maximum width, a button-like control by its title plus the margin its
// class and the appearance take.  Text is measured in the platform's fixed
// metric fonts, so the sizes are the same on every machine.
#pragma once

#include <cstdint>

class VFormObject;

struct ObjectBestSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The width and height of text cut at carriage returns, each line wider
// than maxWidth (0: no limit) cut at its last word that fits; the height is
// the number of lines times the line height (ascent + descent + leading +
// 1).  A word wider than maxWidth gives 0 by 0.
ObjectBestSize MeasureWrappedText(int16_t font, int16_t size, int16_t style, const char* text,
                                  int32_t length, int32_t maxWidth);

// The margin (width, height) a control of that sub-kind adds to its title
// in appearance index 1 to 7; 0 by 0 for sub-kinds without one.
ObjectBestSize ControlMargin(uint8_t subKind, int16_t appearanceIndex);

// The object's best size within maxWidth (0: no limit).  List boxes are
// the grid's to measure: they answer their rectangle here.
ObjectBestSize BestSizeOf(VFormObject* object, int32_t maxWidth);
