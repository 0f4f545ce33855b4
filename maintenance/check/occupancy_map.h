// The occupancy map of the data check: one bit per block of every segment,
// loaded from the segments' allocation bitmaps.  A set bit means "used and
// not yet claimed"; claiming a structure's blocks clears their bits, so a
// block claimed twice, or one the bitmap calls free, is found at once.
//
// Per segment: P = segment size / (4096 x block size) bitmap pages, rounded
// up (block size 64 for shift 6, else 128).  The segment's list of bitmap
// page addresses (P DataAddresses, 16384 bytes reserved) lies at offset 512,
// in the first segment at its block size + 512; it is in the file's order.
//
// Every read goes through SegmentBounds: nothing is read outside the part of
// a segment that both its recorded size and its file cover, so a damaged
// size or address never makes a read grow a file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/datafile/data_file.h"
#include "maintenance/files/fast_read.h"

// What the check may read of each segment of the open data file.
class SegmentBounds {
 public:
  // Takes the sizes of gDataFile's segments and the lengths of their files.
  void Load();
  int32_t Count() const { return count_; }
  // The recorded size of segment index s (0-based), 0 for none.
  int32_t RecordedSize(int32_t s) const;
  // The file's length, -1 when the file is not open.
  int64_t FileLength(int32_t s) const;
  // True when [address's offset + extra, + count) lies inside both.
  bool Inside(DataAddress address, int64_t extra, int64_t count) const;
  // The bytes that can be read from the address on (0 outside).
  int64_t Remaining(DataAddress address) const;
  // Reads count bytes there from the segment file, through a page cache
  // (records are mostly read in address order): 0, kEofErr outside the
  // bounds, kIOErr when the file gave fewer bytes.  The files must not be
  // written between Load and the last Read.
  int16_t Read(DataAddress address, int32_t extra, void* out, int32_t count) const;
  // The count bytes there, in place in the segment's window: a large read
  // of the file that moves forward as the records are read in address
  // order, so that nothing is copied a second time.  Null when the range
  // lies outside the bounds (*err kEofErr), cannot be read (kIOErr), or is
  // larger than half the window (kParamErr: the caller reads it with Read).
  // Valid until the next View.
  const uint8_t* View(DataAddress address, int32_t extra, int32_t count, int16_t* err);

  // Bytes of a segment's window; made when the segment is first viewed.
  static constexpr int32_t kWindowBytes = 1 << 20;

 private:
  // Bytes each segment's page cache holds.
  static constexpr int32_t kReadCacheBytes = 64 * 1024;
  struct Window {
    std::unique_ptr<uint8_t[]> bytes;
    int64_t start = 0;
    int64_t length = 0;  // bytes valid from start
  };
  struct Limit {
    int32_t size = 0;
    int64_t fileLength = -1;
    int16_t ref = 0;
    std::unique_ptr<AFastRead> reader;
    std::unique_ptr<Window> window;
  };
  static OSErr Refill(const Limit& l, Window& w, int64_t offset);
  const uint8_t* ViewSlow(DataAddress address, int32_t extra, int32_t count, int16_t* err);
  std::vector<Limit> limits_;
  int32_t count_ = 0;  // limits_.size(), asked for every record
};

// Inline: the check asks these for every record.
inline int32_t SegmentBounds::RecordedSize(int32_t s) const {
  return s >= 0 && s < Count() ? limits_[size_t(s)].size : 0;
}

inline bool SegmentBounds::Inside(DataAddress address, int64_t extra, int64_t count) const {
  if (address < 0 || count < 0) return false;
  const int32_t s = AddressSegmentIndex(address);
  if (s >= Count()) return false;
  const Limit& l = limits_[size_t(s)];
  if (l.ref <= 0 || l.fileLength < 0) return false;
  const int64_t start = int64_t(AddressOffset(address)) + extra;
  const int64_t end = start + count;
  return start >= 0 && end <= l.size && end <= l.fileLength;
}

inline int64_t SegmentBounds::Remaining(DataAddress address) const {
  if (address < 0) return 0;
  const int32_t s = AddressSegmentIndex(address);
  if (s >= Count()) return 0;
  const Limit& l = limits_[size_t(s)];
  if (l.ref <= 0 || l.fileLength < 0) return 0;
  const int64_t end = std::min<int64_t>(l.size, l.fileLength);
  return std::max<int64_t>(end - int64_t(AddressOffset(address)), 0);
}

// A range inside the current window is inside the bounds too: the window
// never holds more than the bounds allow.
inline const uint8_t* SegmentBounds::View(DataAddress address, int32_t extra, int32_t count,
                                          int16_t* err) {
  const int32_t s = AddressSegmentIndex(address);
  if (address >= 0 && count >= 0 && s < Count()) {
    const Window* w = limits_[size_t(s)].window.get();
    const int64_t offset = int64_t(AddressOffset(address)) + extra;
    if (w != nullptr && offset >= w->start && offset + count <= w->start + w->length) {
      *err = kNoErr;
      return w->bytes.get() + (offset - w->start);
    }
  }
  return ViewSlow(address, extra, count, err);
}

// Why the map could not be loaded.
struct OccupancyLoadError {
  int16_t summaryItem = 0;    // 'STR#' 8002 item: 4 unreadable, 6 memory
  int32_t segment = 0;        // 0-based
  int16_t structureItem = 0;  // 'STR#' 8003 item: 2 page list, 3 bitmap page
};

class OccupancyMap {
 public:
  // Reads every segment's bitmap page list and pages.  True on success.
  bool Load(const SegmentBounds& bounds, OccupancyLoadError* error);
  void Clear();
  int32_t SegmentCount() const { return int32_t(segments_.size()); }
  int32_t BlockSize(int32_t s) const { return segments_[size_t(s)].blockSize; }
  // The address of segment s's bitmap page list, and of its pages.
  DataAddress PageListAddress(int32_t s) const;
  const std::vector<DataAddress>& PageAddresses(int32_t s) const {
    return segments_[size_t(s)].pages;
  }
  // Claims the blocks of [offset, offset + |length|) of the address's
  // segment.  False when the segment does not exist, the range passes the
  // segment's size, or some block was not set (every block is still
  // processed).  A negative length skips the first block (claimed before).
  bool Claim(DataAddress address, int32_t length);
  // Claims the blocks of [offset, offset + length) of the address's segment
  // when they lie in one byte of the map and every one is set (a sound
  // record's blocks); false, with nothing changed, otherwise.
  bool ClaimAllFree(DataAddress address, int32_t length);

 private:
  bool ClaimSlow(DataAddress address, int32_t length);
  struct Segment {
    int32_t size = 0;
    int32_t blockSize = 128;
    int32_t shift = 7;  // log2 of the block size
    std::vector<DataAddress> pages;
    std::vector<uint8_t> bits;
  };
  std::vector<Segment> segments_;
};

// Inline for the usual claim, the blocks of one record within one byte of
// the map; the rest, and every failure, is ClaimSlow's.
inline bool OccupancyMap::Claim(DataAddress address, int32_t length) {
  const int32_t s = AddressSegmentIndex(address);
  if (address >= 0 && length != 0 && s < SegmentCount()) {
    Segment& seg = segments_[size_t(s)];
    const int64_t offset = AddressOffset(address);
    const int64_t bytes = length < 0 ? -int64_t(length) : int64_t(length);
    int64_t block = offset >> seg.shift;
    const int64_t last = (offset + bytes - 1) >> seg.shift;
    if (length < 0) ++block;
    const size_t byte = size_t(last >> 3);
    if (offset + bytes <= seg.size && byte < seg.bits.size()) {
      if (block > last) return true;
      if (size_t(block >> 3) == byte) {
        const uint8_t mask = uint8_t((0xffu << (block & 7)) & (0xffu >> (7 - (last & 7))));
        const bool ok = (seg.bits[byte] & mask) == mask;
        seg.bits[byte] = uint8_t(seg.bits[byte] & ~mask);
        return ok;
      }
    }
  }
  return ClaimSlow(address, length);
}

[[gnu::always_inline]] inline bool OccupancyMap::ClaimAllFree(DataAddress address, int32_t length) {
  const size_t s = size_t(AddressSegmentIndex(address));
  if (address < 0 || length <= 0 || s >= segments_.size()) return false;
  Segment& seg = segments_[s];
  const int64_t offset = AddressOffset(address);
  const int64_t block = offset >> seg.shift;
  const int64_t last = (offset + length - 1) >> seg.shift;
  const size_t byte = size_t(last >> 3);
  if (offset + length > seg.size || byte >= seg.bits.size() || size_t(block >> 3) != byte)
    return false;
  const uint8_t mask = uint8_t((0xffu << (block & 7)) & (0xffu >> (7 - (last & 7))));
  if ((seg.bits[byte] & mask) != mask) return false;
  seg.bits[byte] = uint8_t(seg.bits[byte] & ~mask);
  return true;
}

// ClaimBlocks under the name the check uses.
inline bool ClaimBlocks(DataAddress address, int32_t length, OccupancyMap& map) {
  return map.Claim(address, length);
}
