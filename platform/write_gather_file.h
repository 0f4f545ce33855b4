// An open file whose writes that follow one another are gathered in memory
// and written in runs of up to a megabyte.
//
// A new data file is written front to back in windows of 32768 bytes
// (AFastAppend), a few bytes of block padding apart; each window costs a
// system write, and the padding between two windows another one (the deferred
// fill writes it).  Wrapped around the open file while it is written that way,
// this takes each write that continues the gathered run, or starts a little
// past its end, into the run; the bytes between are read from the file and
// written again as they are there.  The run is written in one call when a
// write does not fit it, and before every call that depends on it (a read of
// its bytes, a cut, a sync, the close): what any caller reads through this
// file, and what the disk holds after a sync, are the bytes the writes one by
// one would have left.  (Other open files of the same file see only what is
// written, as with a deferred fill.)
//
// A gathered write answers success; a failure to write the run is answered by
// the call that wrote it, and the run is kept, so a later call writes it again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace tbx {

class WriteGatherFile : public File {
 public:
  // The most a run holds; a write of more than half of it goes straight to the
  // file (after the run).
  static constexpr size_t kRunBytes = 1 << 20;
  // The most bytes between the run's end and a write that the run takes in.
  static constexpr int64_t kLargestGap = 64 * 1024;

  explicit WriteGatherFile(std::unique_ptr<File> inner);
  // The run is written, its failure lost (Close and WriteGathered report it).
  ~WriteGatherFile() override;

  // Writes the gathered run; the platform's code (the run is kept on a
  // failure).
  OSErr WriteGathered();
  // The wrapped file, once nothing is gathered (WriteGathered): null while a
  // run is left.
  std::unique_ptr<File> Release();

  OSErr ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) override;
  OSErr WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) override;
  OSErr Size(int64_t* size) override;
  OSErr Truncate(int64_t size) override;
  OSErr Sync() override;
  void AdviseSequential() override { inner_->AdviseSequential(); }
  void StartWriting(int64_t offset, int64_t length) override;
  OSErr Reserve(int64_t offset, int64_t length) override { return inner_->Reserve(offset, length); }
  OSErr Stat(FileStat* stat) override;
  OSErr Close() override;
  OSErr Lock(bool exclusive) override { return inner_->Lock(exclusive); }

 private:
  // Takes the write into the run when it continues it within kLargestGap and
  // fits; false when it does not (nothing changed then).
  bool Gather(int64_t offset, const void* buffer, size_t count);
  // Reads the file's bytes [from, to) into into; false when they cannot all
  // be read (past the end of the file, say).
  bool Gap(int64_t from, int64_t to, uint8_t* into);

  std::unique_ptr<File> inner_;
  std::vector<uint8_t> run_;  // kRunBytes once the first write is gathered
  int64_t runStart_ = 0;
  size_t runLength_ = 0;     // 0: nothing gathered
  int64_t writtenEnd_ = -1;  // the end of the last run written, -1 none
};

}  // namespace tbx
