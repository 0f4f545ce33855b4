// The grid settings stream: a grid's settings through the framework's object
// stream (kernel/files/vstream.h), values in the stream's byte order.  No tag
// or version of its own; only a column's data record has its 'GVDT' tag.
//
// Grid record:
//   4  column count N (0..32767, and no more than the bytes left allow)
//   N  column records
//   2  default row height          2  header height (not restored)
//   1  headers shown               1  horizontal bars   1  vertical bars
//   1  sort on header click        2  selection mode    1  row drag allowed
//   16 grid font                   8  grid colours
//   3  strings: the row style, row colour and row background binding names
//   4  fixed columns  1 horizontal lines  1 vertical lines  4 + 4 line colours
// Column record:
//   string name; 2 width, 2 minimum, 2 maximum; 1 stored visibility,
//   1 resizable, 1 enterable; string entry filter; 2 + 2 + 2 list ids;
//   4 event mask length L (written 8), L raw bytes (the first 8 kept);
//   2 method number; then presence byte + record for header, data, font and
//   format; 8 colours; 1 cell kind.
// Header record: strings name, variable name; 1 kind; string title; presence
//   byte + 16-byte font; 1 icon source; string icon; 1 icon variable kind;
//   1 icon placement; 2 + 2 + 2 tip reference and its two derived values.
// Data record: 4 'GVDT'; string name; 1 kind (sign-extended); 1 array kind.
// Font record (16): 2 style sheet, 2 family, 2 size, 1 style, 1 zero pad,
//   4 alignment, 4 colour.  Colour record (8): two colours.
// Format record: strings alpha and number formats; 1 date, 1 time,
//   1 picture, 1 boolean format; strings true text, false text, title.
// A string is a 32-bit character count and, when not 0, a 32-bit encoding and
// the characters with a terminating zero (VString's stream form).
//
// May yield: no.
#pragma once

#include <cstdint>

#include "grid/storage/grid_settings.h"

class VStream;

constexpr int32_t kGridDataTag = 0x47564454;  // 'GVDT'

// Writes the grid record; the stream's error after the last operation.
int32_t WriteGridStream(VStream* stream, const GridWriteSource& source);
// Reads a grid record into *settings (whose fields not read keep their
// values).  The stream's first error, or 200 for a count the bytes left
// cannot hold; *settings is then partly filled and must not be applied.
int32_t ReadGridStream(VStream* stream, GridSettings* settings);

// The records of the parts, used by the writer and reader above.
void WriteFontRecord(VStream* stream, const VGridFont& font);
void ReadFontRecord(VStream* stream, VGridFont* font);
void WriteColumnRecord(VStream* stream, const VGridColumn& column, int16_t width);
int32_t ReadColumnRecord(VStream* stream, VGridColumn* column);
