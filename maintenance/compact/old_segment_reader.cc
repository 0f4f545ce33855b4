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
  if (address <= 0 || count < 0) return false;
  const size_t segment = size_t(AddressSegmentIndex(address));
  if (segment >= segments_.size() || !segments_[segment].file) return false;
  Segment& r = segments_[segment];
  const int64_t offset = int64_t(AddressOffset(address)) + extra;
  if (offset + count > r.size || offset > INT32_MAX) return false;
  if (count == 0) return true;
  size_t moved = 0;
  if (size_t(count) > bufferBytes_ / 2)
    return r.file->ReadAt(offset, out, size_t(count), &moved) == kNoErr && moved == size_t(count);
  if (offset < r.bufferStart || offset + count > r.bufferStart + int64_t(r.buffered)) {
    r.buffer.resize(bufferBytes_);
    r.bufferStart = offset - offset % kFilePage;
    r.buffered = 0;
    if (r.file->ReadAt(r.bufferStart, r.buffer.data(), r.buffer.size(), &moved) != kNoErr)
      return false;
    r.buffered = moved;
    if (offset + count > r.bufferStart + int64_t(r.buffered)) return false;
  }
  std::memcpy(out, r.buffer.data() + (offset - r.bufferStart), size_t(count));
  return true;
}

}  // namespace compact_detail
