#include "platform/deferred_fill_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tbx {
namespace {

// The fill is written this many bytes at a time.
constexpr size_t kFillPiece = 0x40000;

}  // namespace

DeferredFillFile::DeferredFillFile(std::unique_ptr<File> inner, int64_t size)
    : inner_(std::move(inner)), written_(size), length_(size) {}

DeferredFillFile::~DeferredFillFile() {
  if (inner_) WritePending();
}

OSErr DeferredFillFile::FillTo(int64_t end) {
  if (end <= written_) return kNoErr;
  const std::vector<uint8_t> piece(size_t(std::min<int64_t>(end - written_, kFillPiece)), fill_);
  while (written_ < end) {
    const size_t count = size_t(std::min<int64_t>(end - written_, int64_t(piece.size())));
    size_t moved = 0;
    const OSErr err = inner_->WriteAt(written_, piece.data(), count, &moved);
    written_ += int64_t(moved);
    if (err != kNoErr) return err;
    if (moved < count) return kIOErr;
  }
  return kNoErr;
}

OSErr DeferredFillFile::Extend(int64_t length, uint8_t fill) {
  if (length <= length_) return kNoErr;
  if (fill != fill_ && written_ < length_)
    if (OSErr err = WritePending(); err != kNoErr) return err;
  // The space is set aside now, so that a full disk is reported by the
  // growth, as an immediate fill reports it, and its caller can still take a
  // smaller margin or another segment.
  if (OSErr err = inner_->Reserve(length_, length - length_); err != kNoErr) return err;
  reserved_ = std::max(reserved_, length);
  fill_ = fill;
  length_ = length;
  return kNoErr;
}

OSErr DeferredFillFile::WritePending() {
  if (OSErr err = FillTo(length_); err != kNoErr) return err;
  return FreeReservedTail();
}

OSErr DeferredFillFile::FreeReservedTail() {
  if (reserved_ <= length_) return kNoErr;
  // Cutting to the length frees what the file system holds past it.
  if (OSErr err = inner_->Truncate(length_); err != kNoErr) return err;
  reserved_ = length_;
  return kNoErr;
}

std::unique_ptr<File> DeferredFillFile::Release() {
  if (written_ < length_ || reserved_ > length_) return nullptr;
  return std::move(inner_);
}

OSErr DeferredFillFile::ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) {
  *moved = 0;
  if (offset < 0) return kPosErr;
  // The wrapped file's own bytes, then the fill up to the length.
  if (offset < written_) {
    const size_t own = size_t(std::min<int64_t>(int64_t(count), written_ - offset));
    const OSErr err = inner_->ReadAt(offset, buffer, own, moved);
    if (err != kNoErr || *moved < own) return err;
  }
  const int64_t at = offset + int64_t(*moved);
  if (at >= written_ && at < length_) {
    const size_t filled = size_t(std::min<int64_t>(int64_t(count - *moved), length_ - at));
    std::memset(static_cast<uint8_t*>(buffer) + *moved, fill_, filled);
    *moved += filled;
  }
  return kNoErr;
}

OSErr DeferredFillFile::WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) {
  *moved = 0;
  if (offset < 0) return kPosErr;
  // A write past the length leaves zeros between, as the wrapped file's own
  // write does there.
  if (OSErr err = offset > length_ ? WritePending() : FillTo(offset); err != kNoErr) return err;
  const OSErr err = inner_->WriteAt(offset, buffer, count, moved);
  written_ = std::max(written_, offset + int64_t(*moved));
  length_ = std::max(length_, written_);
  return err;
}

OSErr DeferredFillFile::Size(int64_t* size) {
  *size = length_;
  return kNoErr;
}

OSErr DeferredFillFile::Truncate(int64_t size) {
  if (size < 0) return kParamErr;
  if (size <= written_) {
    if (OSErr err = inner_->Truncate(size); err != kNoErr) return err;
    written_ = length_ = size;
    reserved_ = std::min(reserved_, size);  // the cut freed what lay past it
    return kNoErr;
  }
  // Cut inside the pending fill: nothing of it is on the disk (the space set
  // aside past the cut is given back when the fill is written).
  if (size <= length_) {
    length_ = size;
    return kNoErr;
  }
  // Lengthened with zeros beyond the fill.
  if (OSErr err = WritePending(); err != kNoErr) return err;
  if (OSErr err = inner_->Truncate(size); err != kNoErr) return err;
  written_ = length_ = size;
  return kNoErr;
}

OSErr DeferredFillFile::Sync() {
  if (OSErr err = WritePending(); err != kNoErr) return err;
  return inner_->Sync();
}

OSErr DeferredFillFile::Stat(FileStat* stat) {
  const OSErr err = inner_->Stat(stat);
  if (err == kNoErr && stat->regular) stat->size = length_;
  return err;
}

OSErr DeferredFillFile::Close() {
  const OSErr pending = WritePending();
  const OSErr closed = inner_->Close();
  return pending != kNoErr ? pending : closed;
}

}  // namespace tbx
