// The old records read ahead of the copy, on a thread of their own.
//
// For each table in turn the read-ahead goes through the numbers the copy
// goes through: at the start of each address page it takes the page's
// entries (read from the old file, or the blocks found by their tags for a
// lost page), then it reads, checks and decodes the block each entry names,
// as the copy would, and hands the results over in order, in batches of a
// few hundred kilobytes (at most kBatchesAhead ahead).  The copy only
// allocates and writes.
//
// The thread touches nothing of the engine: it reads the old segments through
// an OldSegmentReader of its own, and calls only the block decoders.  When no
// thread can be made the same batches are read on the caller's thread, when
// it asks for them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/datafile/data_format.h"
#include "maintenance/compact/compact_int.h"
#include "maintenance/compact/old_segment_reader.h"

namespace compact_detail {

// One number of a table, or the start of an address page.
struct AheadStep {
  enum Kind : uint8_t {
    kPage,     // a page starts: add skipped and fromTags to the counts
    kEmpty,    // no block (no entry, or a deleted record)
    kSkipped,  // a block that could not be read or did not check
    kRecord,   // a checked block: head and its host-order packed record
  };
  Kind kind = kEmpty;
  int32_t skipped = 0;
  int32_t fromTags = 0;
  RecordBlockHeader head;
  size_t offset = 0;  // of the record in the batch's bytes, room for a header before it
};

// Bytes that a resize leaves as they are: the read-ahead reads over them at
// once, so zeroing them first would only cost time.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) ::new (static_cast<void*>(p)) U;
    else ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class RecordReadAhead {
 public:
  static constexpr size_t kBatchBytes = 512 * 1024;
  static constexpr size_t kBatchSteps = 8192;
  static constexpr size_t kBatchesAhead = 3;

  // Starts reading the tables of run (its old segments, address tables and
  // byte order stay as they are until the read-ahead ends); on a thread of
  // its own unless onThread is false or no thread can be made.
  explicit RecordReadAhead(const CompactRun& run, bool onThread = true);
  // Stops the thread and waits for it.
  ~RecordReadAhead();
  RecordReadAhead(const RecordReadAhead&) = delete;
  RecordReadAhead& operator=(const RecordReadAhead&) = delete;

  // The next step, or nullptr at the end or on a failure (Failure());
  // *bytes points at the record of a kRecord step, valid until the next call.
  // The kBlockHeaderBytes before it are the copy's, to put the new header in
  // (so that block goes out in one write).
  const AheadStep* Next(uint8_t** bytes);
  // 0, or -108 when the read-ahead ran out of memory.
  int16_t Failure() const { return failure_; }

 private:
  struct Batch {
    std::vector<AheadStep> steps;
    std::vector<uint8_t, UninitializedAllocator<uint8_t>> bytes;
  };
  void Run();
  // Reads the next batch from where the last one ended; false when every
  // table is done.
  bool FillBatch(Batch* batch);
  int16_t FillBatchCaught(Batch* batch, bool* more);
  void AddPage(Batch* batch);
  void AddRecord(Batch* batch, DataAddress address);

  const CompactRun& run_;
  OldSegmentReader reader_;
  // Where the reading stands: table (0-based), number, the current page's
  // record addresses (decoded, host order) and the page as stored.
  size_t table_ = 0;
  int32_t number_ = 0;
  std::vector<DataAddress> page_;
  std::vector<uint8_t> stored_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> ready_;
  // Batches the copy is done with, filled again (their memory is already
  // the process's: no page of it is faulted in again).
  std::vector<Batch> spare_;
  bool done_ = false;      // the thread has handed over its last batch
  bool stopping_ = false;  // the copy ends: the thread stops
  int16_t failure_ = 0;
  std::thread thread_;
  bool threaded_ = false;

  Batch current_;  // the batch the copy takes its steps from
  size_t next_ = 0;
};

}  // namespace compact_detail
