// The 'GRID' chunk family: a grid's settings as sibling chunks of an IFF
// stream (resources/runtime/iff.h), values in the writer's byte order (the
// reader swaps 16- and 32-bit values of a stream of the other order), with
// optional tails so that shorter, older chunks still read.  A text is a
// 32-bit count, that many UTF-16 units and a zero unit.
//
// Sequence, all siblings in the caller's context:
//   'GRID'  4 N, 2 row height, 2 header height (not restored), 1 headers,
//           1 horizontal bars, 1 vertical bars, 1 reserved, 1 sort on header
//           click, 2 selection mode, 1 + 1 grid lines, 4 + 4 line colours;
//           tail: 1 row drag; tail: 3 texts (row bindings); tail: 4 fixed
//           columns; tail: 1 flag (1: grid 'GFON' and 'GCLR' follow)
//   'GFON'  the grid font, 'GCLR' the grid colours
//   per column: 'GFON' header font, 'GHDR', 'GFON' column font, 'GFOR',
//           'GCLR', 'GVDT' (only with data), 'GCLM'
//   'GFON'  (12) 2 style sheet, 2 family, 2 size, 1 style, 1 alignment, 4 colour
//   'GCLR'  (8) two colours
//   'GHDR'  texts name, variable name; 1 kind (1 or 2, else read as 1); text
//           title; 1 reserved; 1 icon placement; tail: 1 icon source, text
//           icon, 1 icon variable kind; tail: 2 + 2 + 2 tip reference, derived
//   'GFOR'  texts alpha, number; 1 date, 1 time, 1 picture, 1 boolean; texts
//           true, false; tail: text check box title
//   'GVDT'  text name; 1 kind (1 or 2, else 1); tail: 1 array kind (above 7: 0)
//   'GCLM'  text name; 1 stored visibility; 2 width, 2 minimum, 2 maximum;
//           1 resizable, 1 enterable; tail: text filter, 2 + 2 + 2 list ids;
//           tail: 4 event mask length L, L bytes (the first 8 kept), 2 method;
//           tail: 1 cell kind
// Everything read before a 'GCLM' belongs to the column that 'GCLM' makes.
//
// May yield: no.
#pragma once

#include <cstdint>

#include "grid/storage/grid_settings.h"

struct IFFContext;

// Writes the sequence above into the context (no chunk open).  reversed
// writes every value in the other byte order, as a writer of the other order
// would (the chunk headers stay the stream's own).  0 or the first error.
int32_t WriteGridChunks(IFFContext* context, const GridWriteSource& source, bool reversed = false);
// Reads the 'GRID' chunk whose header the caller has just read, then its
// sibling chunks up to the N-th 'GCLM', into *settings (fields not present
// keep their values).  0, the first error of the chunk stream, or -9 when N
// cannot be held by the bytes left or the chunks end before the N-th column.
int32_t ReadGridChunks(IFFContext* context, GridSettings* settings);
