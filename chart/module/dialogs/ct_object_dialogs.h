// Small dialogs that ask for one value for the chart editor's attribute
// menus and the link routines: a line width ("ct_LineWidth"), a corner
// radius ("ct_RoundCorners"), an alignment ("ct_AlignObjects"), a font
// size ("ct_FontSize"), a field of a table ("ct_ChooseField") and a
// display format ("ct_FieldFormat").  Each answers true when the user
// accepted (and, for the field, chose one) and leaves the document alone:
// the caller applies the value.  May yield: inside the dialog services.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Widths and radii are document units (1/1024 pixel) in 16 bits: a value
// of 32 pixels or more would turn negative, so they are kept to 0..31
// whole pixels.
constexpr int16_t kCtMaxPenPixels = 31;

bool CtLineWidthDialog(int16_t* width);
bool CtRoundCornersDialog(int16_t* radius);
// Out: horizontal 0 none, 1 left, 2 centres, 3 right; vertical 0 none,
// 1 top, 2 middles, 3 bottom.
bool CtAlignObjectsDialog(int16_t* horizontal, int16_t* vertical);
bool CtFontSizeDialog(int16_t* size);
// In: whether picture fields may be chosen.  Out: the table's own table
// and field numbers.
bool CtChooseFieldDialog(bool pictures, int16_t* table, int16_t* field);
// In: the format text the dialog starts from.  Out: the format text, and
// the date format (1..6) or time format (1..5) of the chosen list element,
// 0 otherwise.
bool CtFieldFormatDialog(TbxPString format, int16_t* dateFormat, int16_t* timeFormat);

// The preview rectangles of the alignment dialog in a user area of the
// given size: two rectangles of different sizes placed by the choices.
void CtAlignPreviewRects(const TbxRect& area, int16_t horizontal, int16_t vertical, TbxRect* first,
                         TbxRect* second);
