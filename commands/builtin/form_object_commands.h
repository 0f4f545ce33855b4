// The language's form object commands: fonts, colours, entry filters,
// formats, choice lists, enterability, alignment, scroll bars, redraw and
// the selection of array objects, for the objects of the caller's form that
// a designation names (an object name after the name marker, or a field or
// variable).  Each reaches the forms through their neighbour slot; without
// a form nothing happens and results are 0.
#pragma once

#include <cstdint>

struct CommandFrame;

// Font numbers the language names: "%password" is the bullet font.
constexpr int16_t kPasswordFontNumber = 102;

// A colour number of the language (command 271) as the two colour indexes
// ColorIndexesToRGB takes: n <= 0 is -(foreground + 256 x background) in
// palette indexes (given as 256 + index); 1 to 63 the old eight-colour
// code, background n / 8 and foreground n % 8 (1 read as 0); above 63, 0
// when the 16-bit value's sign bit is set, else 63.
void ColorNumberToIndexes(int32_t number, int32_t* fore, int32_t* back);
// The language's alignment code of an object's justification: 1 default,
// 2 left, 3 right, 4 centre; 0 for any other.
int32_t AlignmentCodeOf(int16_t justification);

// 93, 164-166, 174, 192-194, 206, 235-238, 271, 628, 663, 664, 707, 717,
// 843, 870, 894 and 906 (the frame's number tells them apart).
void CmdFormObject(CommandFrame* f, int16_t);
// 898: the form's objects into arrays (names; variables; pages), one
// element each; with the marker last, from the form record's own chain.
// OK 1 when every array could be made and stored.
void CmdListFormObjects(CommandFrame* f, int16_t);
