// The chart record (kind 3 objects) in the chart document stream.
//
// In the stream, in order:
//   1. the flat flag (1: the 644-byte flat layout, 0: the 938-byte 3-D one)
//   2. the stored length of the common part (written 226; 126 in older
//      documents), then that many bytes: reals as extended reals
//   3. the legend: its stored length (64), the record, then its entry
//      table: count, per entry a key fill (14 bytes), in version 7
//      documents a line style (16 bytes, skipped), the fixed-name byte and
//      a long block of the name
//   4. series fills and series lines: a count and the styles
//   5. series values: a count, per series a 16-bit source number, a long
//      block of its data block and its value array
//   6. categories and series names: typed arrays
//   7. the flat or the 3-D tail (ct_chart_io.cc lists them)
//   8. a long block of the chart type's own block (message 27 of its proc);
//      after reading it goes to the proc with message 1.
// A typed array: the 8-byte header, then for reals 10-byte extended reals
// (element size written 10), for texts one long block each, for the other
// types the elements as they lie in memory.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_stream.h"

// Writes the record; the record in memory is left as it was (the format
// texts of the data tips are copied into their inline strings first).
void CtWriteChartRecord(CtArea* area, CtDocStream& stream, TbxHandle chart);
// Reads one record of a document of the given version into *out.  On any
// error nothing is kept (*out none) and the stream holds the error.
void CtReadChartRecord(CtArea* area, CtDocStream& stream, int32_t version, TbxHandle* out);

// A typed array (exposed for the tests of the stream format).
void CtWriteTypedArray(CtDocStream& stream, TbxHandle array);
void CtReadTypedArray(CtArea* area, CtDocStream& stream, TbxHandle* out);
