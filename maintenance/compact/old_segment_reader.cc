#include "maintenance/compact/old_segment_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/file_system.h"
#include "platform/tbx_files.h"

namespace compact_detail {
namespace {

constexpr int64_t kFilePage = 4096;

}  // namespace

OldSegmentReader::OldSegmentReader(const CompactRun& run, size_t bufferBytes)
    : bufferBytes_(std::max<size_t>(bufferBytes, size_t(kFilePage))) {
  segments_.resize(run.old.segments.size());
  for (size_t i = 0; i < segments_.size(); ++i) {
    const SegmentRecord& s = run.old.segments[i];
    if (i >= run.readers.size() || !run.readers[i] || s.ref <= 0) continue;
    segments_[i].file = tbx::FileOfReference(s.ref);
    segments_[i].size = s.size;
  }
}

int64_t OldSegmentReader::SegmentEnd(DataAddress address) const {
  const size_t segment = size_t(AddressSegmentIndex(address));
  return segment < segments_.size() ? segments_[segment].size : 0;
}

bool OldSegmentReader::Read(DataAddress address, int32_t extra, void* out, int32_t count) {
  if (count < 0 || size_t(count) > bufferBytes_ / 2) {
    const Segment* r = Bounded(address, extra, count);
    if (r == nullptr) return false;
    size_t moved = 0;
    const int64_t offset = int64_t(AddressOffset(address)) + extra;
    return r->file->ReadAt(offset, out, size_t(count), &moved) == kNoErr && moved == size_t(count);
  }
  if (count == 0) return Bounded(address, extra, count) != nullptr;
  const uint8_t* bytes = View(address, extra, count);
  if (bytes == nullptr) return false;
  std::memcpy(out, bytes, size_t(count));
  return true;
}

const uint8_t* OldSegmentReader::ViewSlow(DataAddress address, int32_t extra, int32_t count) {
  if (size_t(count) > bufferBytes_ / 2) return nullptr;
  Segment* r = Bounded(address, extra, count);
  if (r == nullptr) return nullptr;
  const int64_t offset = int64_t(AddressOffset(address)) + extra;
  if (offset < r->bufferStart || offset + count > r->bufferStart + int64_t(r->buffered)) {
    r->buffer.resize(bufferBytes_);
    r->bufferStart = offset - offset % kFilePage;
    r->buffered = 0;
    size_t moved = 0;
    if (r->file->ReadAt(r->bufferStart, r->buffer.data(), r->buffer.size(), &moved) != kNoErr)
      return nullptr;
    r->buffered = moved;
    if (offset + count > r->bufferStart + int64_t(r->buffered)) return nullptr;
  }
  return r->buffer.data() + (offset - r->bufferStart);
}

// The segment of a range that lies inside a segment read, within its
// recorded size; null otherwise.
OldSegmentReader::Segment* OldSegmentReader::Bounded(DataAddress address, int32_t extra,
                                                     int32_t count) {
  if (address <= 0 || count < 0) return nullptr;
  const size_t segment = size_t(AddressSegmentIndex(address));
  if (segment >= segments_.size() || !segments_[segment].file) return nullptr;
  Segment& r = segments_[segment];
  const int64_t offset = int64_t(AddressOffset(address)) + extra;
  if (offset + count > r.size || offset > INT32_MAX) return nullptr;
  return &r;
}

}  // namespace compact_detail
