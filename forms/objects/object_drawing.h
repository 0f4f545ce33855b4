// The drawing helpers of form objects: colours and pens from the record, the
// line of a line object, pictures of picture objects and picture values in
// their display format, texts in rectangles, the indicator parameters, and
// the drawing of the static object types.  Everything draws into the
// current port, in window coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

class VFormObject;

// The "not given" real of the indicator parameters: eight bytes of 0x01.
double NotGivenReal();
bool IsNotGivenReal(double value);

// The port's colours for two record colours: 0x00RRGGBB values (>= 0) as
// they are; -1 (and any other negative) the look's text or background.
void SetObjectPortColors(int32_t foreground, int32_t background);

// The line of a line object in rect with the pen's size: flag 1 rising,
// 2 mirrored across, 4 mirrored down.
void DrawLineInRect(const TbxRect& rect, int16_t penWidth, int16_t penHeight, int32_t flags);
// Without a picture: a grey cross 4 pixels each way at the top-left corner
// and the rectangle framed.
void DrawMissingPicture(const TbxRect& rect);
// A picture value in display format number (1 centred, 2 and others
// stretched, 3 on the background by its trailer's mode and offset, 4 at
// the top-left, 5 and 6 at its size when it fits else scaled down, 6 then
// centred, 7 repeated); data shorter than a picture's 10-byte header, or a
// trailer that does not fit, draw the missing picture.
void DrawPictureInFormat(TbxHandle picture, const TbxRect& rect, int16_t format, bool current);
// The format number of a display format text: a first character below 32
// gives it modulo 16, a longer text its length, an empty one 0.
int16_t PictureFormatNumber(TbxConstPString format);
// Text wrapped in rect: justification -2 left, 1 centre, -1 right, 0 the
// system's (left here).
void DrawTextInRect(const std::string& text, const TbxRect& rect, int16_t justification);

// Splits an indicator's parameter text at separator: minimum, maximum, two
// further reals (an empty field gives the not-given real), an option word
// (empty: 0) and the rest as the label.  Outputs may be null.
void ParseIndicatorParameters(const std::string& text, const std::string& separator,
                              double* minimum, double* maximum, double* third, double* fourth,
                              int16_t* options, std::string* label);

// Draws a static object (types 2 to 6, 10, 18 to 21) by its type; nothing for
// hidden ones or other types.
void DrawStaticObject(VFormObject* object);

// The font of a form object whose record names none, in the current port:
// the system font, 12 pixels, plain.
void ApplyDefaultFormFont();
