// What the mouse does to indicators and pictures: dragging the needle of an
// enterable thermometer, ruler or dial (sub-kinds 12, 13, 14) sets the
// variable while the button is held; dragging a picture moves it inside its
// frame and a double click on it opens the palette of its drawing modes.
//
// A picture value ends with a 6-byte trailer, big-endian: the picture's
// vertical and horizontal shift inside the object's frame, then its drawing
// mode (0..7).  A picture shorter than a header and trailer has no trailer
// and is left as it is.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class VFormObject_Control;

struct IndicatorScale {
  double minimum = 0;
  double maximum = 100;
  double step = 0;
  int16_t flags = 0;  // the display flags of the parameter text
};

// The parameters of an indicator's format text (minimum 0 and maximum 100
// when not given).
IndicatorScale ReadIndicatorScale(VFormObject_Control* control);
// The rectangle of the scale without the room its labels take (display
// flag 2 or 0x10): in a port with the object's font.
TbxRect InsetRectForScaleLabels(const TbxRect& rect, int16_t flags, int16_t lineHeight,
                                int16_t labelWidth);
// The dial's angle for a point: the platform's angle around rect's centre
// (0 straight up, clockwise) turned by 90, with the lower half folded onto
// 180 (left of straight down) or 0 (right of it).
int32_t DialAngle(const TbxRect& rect, TbxPoint point);
// The value the mouse at point gives an indicator of sub-kind over inner:
// along the bar (horizontal when wider than tall) or by the dial's angle,
// rounded down to the step, at most the maximum.
double IndicatorValueAt(uint8_t subKind, const TbxRect& inner, const IndicatorScale& scale,
                        TbxPoint point);
// Sets the value while the button is held, redrawing the object at each
// step; true when the value changed.
bool TrackIndicator(VFormObject_Control* control, TbxPoint start);

// Where a waiting mouse-up came (in the current port); false when none
// waits.  A press whose release came before tracking began ends there.
bool LocalReleasePoint(TbxPoint* local);

// Writes the trailer's offset or mode in big-endian order; false when the
// picture has no room for one.
bool WritePictureTrailer(TbxHandle picture, TbxPoint offset, int16_t mode);
// The palette's cell (0..7) under a point of its 300 by 120 window: 2 rows
// of 4 cells of 75 by 60 pixels; -1 outside.
int16_t PictureModeCellAt(TbxPoint local);
// The palette: true when a mode other than *mode was chosen (then in *mode).
bool ChoosePictureMode(int16_t* mode);
// A click on the picture of an enterable area: a double click opens the
// palette, a drag of 3 pixels or more moves the picture; true when the
// picture changed.
bool ClickPictureObject(VFormObject_Control* control, TbxPoint start, uint32_t when);
