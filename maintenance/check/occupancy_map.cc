#include "maintenance/check/occupancy_map.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/file_system.h"
#include "platform/tbx_files.h"
#include "platform/tbx_swap.h"

void SegmentBounds::Load() {
  limits_.clear();
  count_ = 0;
  for (const SegmentRecord& s : gDataFile.segments) {
    Limit l;
    l.size = s.size;
    l.ref = s.ref;
    if (s.ref > 0) {
      int64_t length = 0;
      if (TbxFileGetLength(s.ref, &length) == kNoErr) l.fileLength = length;
      l.reader = std::make_unique<AFastRead>(s.ref, kReadCacheBytes);
    }
    limits_.push_back(std::move(l));
  }
  count_ = int32_t(limits_.size());
}

int64_t SegmentBounds::FileLength(int32_t s) const {
  return s >= 0 && s < Count() ? limits_[size_t(s)].fileLength : -1;
}

int16_t SegmentBounds::Read(DataAddress address, int32_t extra, void* out, int32_t count) const {
  if (!Inside(address, extra, count)) return kEofErr;
  const Limit& l = limits_[size_t(AddressSegmentIndex(address))];
  if (count == 0) return kNoErr;
  l.reader->Seek(int32_t(AddressOffset(address) + extra));
  return l.reader->Read(out, count, 0) == count ? OSErr(kNoErr) : OSErr(kIOErr);
}

// The window starts at the page holding offset and takes as much of the
// segment as it holds (never past the bounds: a damaged size never makes the
// read ask beyond the file).
OSErr SegmentBounds::Refill(const Limit& l, Window& w, int64_t offset) {
  tbx::File* file = tbx::FileOfReference(l.ref);
  if (file == nullptr) return kIOErr;
  const int64_t end = std::min<int64_t>(l.size, l.fileLength);
  w.start = offset - offset % 4096;
  w.length = 0;
  const size_t wanted = size_t(std::min<int64_t>(kWindowBytes, end - w.start));
  size_t moved = 0;
  const OSErr err = file->ReadAt(w.start, w.bytes.get(), wanted, &moved);
  w.length = int64_t(moved);
  return err;
}

const uint8_t* SegmentBounds::ViewSlow(DataAddress address, int32_t extra, int32_t count,
                                       int16_t* err) {
  *err = kNoErr;
  if (!Inside(address, extra, count)) {
    *err = kEofErr;
    return nullptr;
  }
  if (count > kWindowBytes / 2) {
    *err = kParamErr;
    return nullptr;
  }
  Limit& l = limits_[size_t(AddressSegmentIndex(address))];
  if (!l.window) {
    auto w = std::make_unique<Window>();
    w->bytes.reset(new uint8_t[kWindowBytes]);
    // The check reads its records from the file's start to its end.
    TbxFileAdviseSequential(l.ref);
    l.window = std::move(w);
  }
  Window& w = *l.window;
  const int64_t offset = int64_t(AddressOffset(address)) + extra;
  if (offset < w.start || offset + count > w.start + w.length) {
    const OSErr read = Refill(l, w, offset);
    if (offset + count > w.start + w.length) {
      *err = read != kNoErr ? read : OSErr(kIOErr);
      return nullptr;
    }
  }
  return w.bytes.get() + (offset - w.start);
}

void OccupancyMap::Clear() { segments_.clear(); }

DataAddress OccupancyMap::PageListAddress(int32_t s) const {
  const int32_t offset = s == 0 ? segments_[0].blockSize + kBitmapPageBytes : kBitmapPageBytes;
  return DataAddress(offset | s);
}

bool OccupancyMap::Load(const SegmentBounds& bounds, OccupancyLoadError* error) {
  segments_.clear();
  *error = OccupancyLoadError{};
  const auto fail = [&](int16_t summary, int32_t s, int16_t item) {
    *error = OccupancyLoadError{summary, s, item};
    segments_.clear();
    return false;
  };
  try {
    segments_.resize(gDataFile.segments.size());
    for (int32_t s = 0; s < int32_t(segments_.size()); ++s) {
      const SegmentRecord& record = gDataFile.segments[size_t(s)];
      Segment& seg = segments_[size_t(s)];
      seg.size = record.size;
      seg.shift = record.shift == 6 ? 6 : 7;
      seg.blockSize = 1 << seg.shift;
      if (seg.size < 0) return fail(4, s, 2);
      const int64_t span = int64_t(kBlocksPerBitmapPage) * seg.blockSize;
      const int64_t pages = (int64_t(seg.size) + span - 1) / span;
      if (pages > kBitmapDirectoryEntries) return fail(4, s, 2);
      seg.pages.assign(size_t(pages), 0);
      const DataAddress list = PageListAddress(s);
      if (pages > 0 && bounds.Read(list, 0, seg.pages.data(), int32_t(pages * 4)) != kNoErr)
        return fail(4, s, 2);
      if (!gDataFile.native) TbxSwap32Array(seg.pages.data(), int32_t(pages * 4));
      seg.bits.assign(size_t(pages) * kBitmapPageBytes, 0);
      for (int64_t p = 0; p < pages; ++p) {
        const DataAddress at = seg.pages[size_t(p)];
        // A page of another segment is damage too: each segment keeps its
        // own bitmap pages.
        if (at <= 0 || AddressSegmentIndex(at) != s ||
            bounds.Read(at, 0, seg.bits.data() + p * kBitmapPageBytes, kBitmapPageBytes) != kNoErr)
          return fail(4, s, 3);
      }
    }
  } catch (const std::bad_alloc&) {
    return fail(6, 0, 3);
  }
  return true;
}

bool OccupancyMap::ClaimSlow(DataAddress address, int32_t length) {
  if (address < 0) return false;
  const int32_t s = AddressSegmentIndex(address);
  if (s >= SegmentCount()) return false;
  Segment& seg = segments_[size_t(s)];
  const int64_t offset = AddressOffset(address);
  const int64_t bytes = std::llabs(int64_t(length));
  if (offset + bytes > seg.size) return false;
  if (bytes == 0) return true;
  // Shifts, not divisions: the check claims every record's blocks.
  int64_t block = offset >> seg.shift;
  const int64_t last = (offset + bytes - 1) >> seg.shift;
  if (length < 0) ++block;
  if (uint64_t(last >> 3) >= seg.bits.size()) return false;
  if (block > last) return true;
  // A byte of the map at a time: the blocks of [block, last] that fall in
  // it form one mask.
  bool ok = true;
  while (block <= last) {
    const size_t byte = size_t(block >> 3);
    const int64_t end = std::min<int64_t>(last, (block | 7));
    const uint8_t mask = uint8_t((0xffu << (block & 7)) & (0xffu >> (7 - (end & 7))));
    if ((seg.bits[byte] & mask) != mask) ok = false;
    seg.bits[byte] = uint8_t(seg.bits[byte] & ~mask);
    block = end + 1;
  }
  return ok;
}
