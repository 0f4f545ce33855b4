// Cursors of the platform layer: 'CURS' resources of the resource chain,
// the layer's built-in cursors and animated cursors ('acur').
//
// A cursor record is 68 bytes, as 'CURS' stores it: 16 rows of 16 bits of
// data, 16 of mask, then the hot spot (v, h), big-endian.  Ids 1 to 4
// without a resource are the built-in I-beam, cross, plus and watch.
// 'acur': a 16-bit frame count, a 16-bit field, then one 4-byte entry per
// frame whose second half is the frame's 'CURS' id.
// Not thread-safe (one program thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tbx_icons.h"
#include "platform/tbx_types.h"

enum : int16_t {
  kTbxIBeamCursor = 1,
  kTbxCrossCursor = 2,
  kTbxPlusCursor = 3,
  kTbxWatchCursor = 4,
};

// The record of cursor id: its 'CURS' resource (the resource handle), else
// the built-in one (a handle the layer keeps); null for neither (and a
// 'CURS' shorter than 68 bytes counts as neither).
TbxHandle TbxCursorGet(int16_t id);
// Makes the record in cursor the cursor (null: the arrow); kParamErr for a
// record that does not decode (the cursor is left as it was).
OSErr TbxCursorSetRecord(TbxHandle cursor);
// The cursor shown now; null for the arrow.
const TbxCursor* TbxCursorCurrent();

struct TbxAnimatedCursor {
  std::vector<TbxHandle> frames;  // cursor records
  size_t next = 0;
};
// The frames' cursor ids of 'acur' bytes; false (ids empty) when there is
// no frame or the bytes are shorter than the frame count says.
bool TbxAnimatedCursorDecode(const uint8_t* data, size_t size, std::vector<int16_t>* ids);
// Loads 'acur' id with each frame's cursor; false (animation left empty)
// when it is missing, shorter than its count says, or names a cursor that
// is not there.
bool TbxAnimatedCursorLoad(int16_t id, TbxAnimatedCursor* animation);
// Shows the next frame (after the last, the first again).
void TbxAnimatedCursorStep(TbxAnimatedCursor* animation);

namespace tbx {

// Forgets the built-in records and shows the arrow.
void ResetCursors();

}  // namespace tbx
