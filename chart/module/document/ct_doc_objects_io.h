// Objects and links in the chart document stream (used by ct_doc_file.cc).
//
// An object: its 32-bit size (the kind's fixed size plus its link), the
// record as laid out in ct_doc_object.h (handle fields hold stale values
// and are replaced), then its kind data:
//   1 text     the text record, then the attachments: a count and each as
//              a short block
//   2 picture  a long block of the picture
//   3 chart    the chart record (ct_chart_io.h)
//   4 bitmap   a long block of the pixels
//   6 polygon  a count and that many points (v, h: 32-bit each)
//   9 group    the member list: a count and the members
// Text record: alignment (0 left, 1 centre, 255 right), the carriage-
// return-only value, destination and view rectangles, a long block of the
// characters, a long block of the style runs (a 16-bit count, then 20-byte
// runs: start, line height, ascent, font, face, a spare byte, size, colour).
//
// Publications (the area's linkList chain), one block each:
//   0 next  4 changed flag  6 objects (a CtObjectList, not owning them)
//  10 type ('PICT')  14 reserved (the previous member list while an undo may
//  want it back; never stored)  18 the name (length-prefixed, <= 31)
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_stream.h"

enum : int32_t {
  kCtPubNext = 0,
  kCtPubChanged = 4,
  kCtPubObjects = 6,
  kCtPubType = 10,
  kCtPubName = 18,
};
constexpr int32_t kCtMaxLinkName = 31;

void CtWriteObjectList(CtArea* area, CtDocStream& stream, TbxHandle list);
// A list of objects; on error nothing is kept (*out none).
void CtReadObjectList(CtArea* area, CtDocStream& stream, int32_t version, TbxHandle* out);

void CtWriteLinks(CtDocStream& stream, TbxHandle links);
// The links of a document whose objects are objects; ids that name no
// object are dropped.  *out the first publication (none for no links).
void CtReadLinks(CtDocStream& stream, TbxHandle objects, TbxHandle* out);
// Disposes a chain of publications (not their objects).
void CtDisposeLinks(TbxHandle* links);
