// An open file whose growth is filled with one byte value when it is needed,
// not when the file grows.
//
// A file written from its start to its end (a new data file being built) is
// lengthened ahead of its writes, the new bytes set to a fill value, and the
// writes then cover most of them: writing the fill first sends nearly every
// byte to the disk twice.  Wrapped around the open file, this keeps the bytes
// between the written end and the length as a pending fill instead:
//
//   - reads see them as the fill value;
//   - a write beyond the written end first writes the fill over the gap;
//   - Sync and Close write the pending fill first.
//
// So what is read at any time, and what is on the disk after a sync, are the
// bytes an immediate fill would have given.  The bytes of the wrapped file
// past the written end are never read: they may be anything.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/file_system.h"

namespace tbx {

class DeferredFillFile : public File {
 public:
  // inner: the open file, whose current size is written.
  DeferredFillFile(std::unique_ptr<File> inner, int64_t size);
  // The pending fill is written, its failure lost (Close reports it).
  ~DeferredFillFile() override;

  // Lengthens the file to length (nothing when it is that long already), the
  // new bytes fill; a pending fill of another value is written first.  The
  // disk space is set aside at once (File::Reserve): its error, nothing
  // changed, when the disk is full.
  OSErr Extend(int64_t length, uint8_t fill);
  // Writes the pending fill, and gives back the space set aside past the
  // length; the platform's code.
  OSErr WritePending();
  // The wrapped file, once its pending fill is written (WritePending): null
  // while some is left.
  std::unique_ptr<File> Release();

  OSErr ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) override;
  OSErr WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) override;
  OSErr Size(int64_t* size) override;
  OSErr Truncate(int64_t size) override;
  OSErr Sync() override;
  void AdviseSequential() override { inner_->AdviseSequential(); }
  void StartWriting(int64_t offset, int64_t length) override {
    inner_->StartWriting(offset, length);
  }
  OSErr Stat(FileStat* stat) override;
  OSErr Close() override;
  OSErr Lock(bool exclusive) override { return inner_->Lock(exclusive); }

 private:
  // Writes the fill over [written_, end).
  OSErr FillTo(int64_t end);
  // Gives back the space set aside past the length (after a cut inside the
  // pending fill).
  OSErr FreeReservedTail();

  std::unique_ptr<File> inner_;
  int64_t written_ = 0;   // the bytes before it are the wrapped file's own
  int64_t length_ = 0;    // the file's length; [written_, length_) is fill_
  int64_t reserved_ = 0;  // the end of the space set aside
  uint8_t fill_ = 0;
};

}  // namespace tbx
