// Buffered positional reads of the old segments, for the compaction's
// record read-ahead thread and the index copy.
//
// It touches nothing of the engine: it reads the segments through their open
// files (positional reads through the file layer, which need no file mark)
// into a buffer of its own, so that the read-ahead thread can use
// it.  Only the segments the copy has a reader for are read, within their
// recorded sizes (as OldRangeInSegment bounds the copy's own reads).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/datafile/data_format.h"
#include "maintenance/compact/compact_int.h"

namespace tbx {
class File;
}

namespace compact_detail {

class OldSegmentReader {
 public:
  // A buffer of bufferBytes a segment; reads of more than half of it go
  // straight to the file.
  OldSegmentReader(const CompactRun& run, size_t bufferBytes);
  // Reads count bytes at an old data address + extra; false when the segment
  // is not read, the range leaves the segment or fewer bytes came.
  bool Read(DataAddress address, int32_t extra, void* out, int32_t count);
  // The count bytes there in place in the segment's buffer (filled as
  // needed), valid until the next call; null when Read would fail or count is
  // more than half the buffer.
  const uint8_t* View(DataAddress address, int32_t extra, int32_t count);
  // The recorded end of the address's segment, 0 outside them.
  int64_t SegmentEnd(DataAddress address) const;

 private:
  struct Segment {
    tbx::File* file = nullptr;
    int64_t size = 0;  // the segment's recorded size
    std::vector<uint8_t> buffer;
    int64_t bufferStart = 0;
    size_t buffered = 0;
  };
  Segment* Bounded(DataAddress address, int32_t extra, int32_t count);
  const uint8_t* ViewSlow(DataAddress address, int32_t extra, int32_t count);

  size_t bufferBytes_;
  std::vector<Segment> segments_;
};

// Inline for a range the buffer holds (the read-ahead views every record's
// header and reads its data); the rest, and every failure, is ViewSlow's.
inline const uint8_t* OldSegmentReader::View(DataAddress address, int32_t extra, int32_t count) {
  const size_t segment = size_t(AddressSegmentIndex(address));
  if (address > 0 && count >= 0 && size_t(count) <= bufferBytes_ / 2 &&
      segment < segments_.size()) {
    const Segment& r = segments_[segment];
    const int64_t offset = int64_t(AddressOffset(address)) + extra;
    if (r.file && offset >= r.bufferStart && offset + count <= r.size &&
        offset + count <= r.bufferStart + int64_t(r.buffered))
      return r.buffer.data() + (offset - r.bufferStart);
  }
  return ViewSlow(address, extra, count);
}

}  // namespace compact_detail
