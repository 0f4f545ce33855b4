#include "platform/write_gather_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tbx {

WriteGatherFile::WriteGatherFile(std::unique_ptr<File> inner) : inner_(std::move(inner)) {}

WriteGatherFile::~WriteGatherFile() {
  if (inner_) WriteGathered();
}

OSErr WriteGatherFile::WriteGathered() {
  if (runLength_ == 0) return kNoErr;
  size_t moved = 0;
  const OSErr err = inner_->WriteAt(runStart_, run_.data(), runLength_, &moved);
  if (err != kNoErr) return err;
  if (moved < runLength_) return kIOErr;
  writtenEnd_ = runStart_ + int64_t(runLength_);
  runLength_ = 0;
  return kNoErr;
}

std::unique_ptr<File> WriteGatherFile::Release() {
  if (runLength_ > 0) return nullptr;
  return std::move(inner_);
}

bool WriteGatherFile::Gather(int64_t offset, const void* buffer, size_t count) {
  if (count > kRunBytes / 2) return false;
  if (runLength_ == 0) {
    if (run_.empty()) {
      // Without the memory the writes go to the file one by one.
      try {
        run_.resize(kRunBytes);
      } catch (const std::bad_alloc&) {
        return false;
      }
    }
    // A run that starts a little past the last one's end starts at that end,
    // so that the bytes between go with it.
    const bool follows = writtenEnd_ >= 0 && offset >= writtenEnd_ &&
                         offset - writtenEnd_ <= kLargestGap &&
                         Gap(writtenEnd_, offset, run_.data());
    // A write past the end leaves a hole, which a later growth of the file
    // must not fill: it goes to the file at once.
    int64_t size = 0;
    if (!follows && (inner_->Size(&size) != kNoErr || offset > size)) return false;
    runStart_ = follows ? writtenEnd_ : offset;
    runLength_ = size_t(offset - runStart_);
    std::memcpy(run_.data() + runLength_, buffer, count);
    runLength_ += count;
    return true;
  }
  const int64_t end = runStart_ + int64_t(runLength_);
  if (offset < end || offset - end > kLargestGap) return false;
  const size_t gap = size_t(offset - end);
  if (runLength_ + gap + count > kRunBytes) return false;
  if (!Gap(end, offset, run_.data() + runLength_)) return false;
  runLength_ += gap;
  std::memcpy(run_.data() + runLength_, buffer, count);
  runLength_ += count;
  return true;
}

// The bytes between are the file's own there (the fill of a file whose
// growth is deferred): read into the run, to be written again with it.
bool WriteGatherFile::Gap(int64_t from, int64_t to, uint8_t* into) {
  const size_t gap = size_t(to - from);
  if (gap == 0) return true;
  size_t moved = 0;
  return inner_->ReadAt(from, into, gap, &moved) == kNoErr && moved == gap;
}

OSErr WriteGatherFile::WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) {
  *moved = 0;
  if (offset < 0) return kPosErr;
  if (count > 0 && Gather(offset, buffer, count)) {
    *moved = count;
    return kNoErr;
  }
  if (OSErr err = WriteGathered(); err != kNoErr) return err;
  if (count > 0 && Gather(offset, buffer, count)) {
    *moved = count;
    return kNoErr;
  }
  return inner_->WriteAt(offset, buffer, count, moved);
}

OSErr WriteGatherFile::ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) {
  *moved = 0;
  // Only a read of gathered bytes needs them written first: elsewhere the
  // file holds what it would hold after the run's write.
  if (runLength_ > 0 && offset < runStart_ + int64_t(runLength_) &&
      offset + int64_t(count) > runStart_)
    if (OSErr err = WriteGathered(); err != kNoErr) return err;
  return inner_->ReadAt(offset, buffer, count, moved);
}

// The length the writes leave: the file's, or the gathered run's end when that
// lies beyond it (it is asked before every positioned write).
OSErr WriteGatherFile::Size(int64_t* size) {
  if (OSErr err = inner_->Size(size); err != kNoErr) return err;
  if (runLength_ > 0) *size = std::max(*size, runStart_ + int64_t(runLength_));
  return kNoErr;
}

OSErr WriteGatherFile::Truncate(int64_t size) {
  if (OSErr err = WriteGathered(); err != kNoErr) return err;
  return inner_->Truncate(size);
}

OSErr WriteGatherFile::Sync() {
  if (OSErr err = WriteGathered(); err != kNoErr) return err;
  return inner_->Sync();
}

void WriteGatherFile::StartWriting(int64_t offset, int64_t length) {
  // Bytes still gathered cannot go to the disk before they are written.
  if (runLength_ > 0 && offset + length > runStart_ && WriteGathered() != kNoErr) return;
  inner_->StartWriting(offset, length);
}

OSErr WriteGatherFile::Stat(FileStat* stat) {
  if (OSErr err = WriteGathered(); err != kNoErr) return err;
  return inner_->Stat(stat);
}

OSErr WriteGatherFile::Close() {
  const OSErr gathered = WriteGathered();
  runLength_ = 0;  // closed: a run that could not be written is lost
  const OSErr closed = inner_->Close();
  return gathered != kNoErr ? gathered : closed;
}

}  // namespace tbx
