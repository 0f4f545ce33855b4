// The old index pages read ahead of the index copy, on a thread of their own.
//
// The thread starts with the record copy: it goes through the old
// descriptors that are not free slots, in order, and through each one's
// pages, reading the page directory, the page-address blocks and every page,
// checking each page's head as the copy would, and hands the pages over in
// order, in batches of a few hundred kilobytes (at most kBatchesAhead ahead).
// So the first pages are read while the records are still copied, and the
// rest while the copy translates and writes the pages before them; the copy
// only allocates, translates and writes.
//
// The thread touches nothing of the engine (see OldSegmentReader).  When no
// thread can be made the same batches are read on the caller's thread, when
// it asks for them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/datafile/data_format.h"
#include "maintenance/compact/compact_int.h"
#include "maintenance/compact/compact_read_ahead.h"
#include "maintenance/compact/old_segment_reader.h"

namespace compact_detail {

// One page number of an index, in the order the copy goes through them.
struct IndexAheadPage {
  enum Kind : uint8_t {
    kAbsent,  // no address: nothing to copy, nothing missing
    kLost,    // an address whose page cannot be read or does not check
    kEmpty,   // a page that holds no entry (freed)
    kPage,    // a page to copy: head, and its bytes in the batch
  };
  Kind kind = kAbsent;
  // Pages found missing with this one (its index's directory or its block
  // of page addresses cannot be read): added to the counts as it is taken.
  int32_t leftOut = 0;
  StoredIndexPageHead head;
  size_t offset = 0;  // of the page in the batch's bytes
};

// The pages the copy goes through for the old descriptor index (0-based):
// none for a free slot.
int32_t IndexPagesToCopy(const CompactRun& run, int32_t index);

class IndexReadAhead {
 public:
  static constexpr size_t kBatchBytes = 512 * 1024;
  static constexpr size_t kBatchesAhead = 3;

  // Starts reading the pages of run's old descriptors (the old segments and
  // descriptors stay as they are until the read-ahead ends); on a thread of
  // its own unless onThread is false or no thread can be made.
  explicit IndexReadAhead(const CompactRun& run, bool onThread = true);
  // Stops the thread and waits for it.
  ~IndexReadAhead();
  IndexReadAhead(const IndexReadAhead&) = delete;
  IndexReadAhead& operator=(const IndexReadAhead&) = delete;

  // The next page, or nullptr at the end or on a failure (Failure());
  // *bytes points at a kPage page's StoredBytes(), the copy's to change,
  // valid until the next call.
  const IndexAheadPage* Next(uint8_t** bytes);
  // 0, or -108 when the read-ahead ran out of memory.
  int16_t Failure() const { return failure_; }

 private:
  struct Batch {
    std::vector<IndexAheadPage> pages;
    std::vector<uint8_t, UninitializedAllocator<uint8_t>> bytes;
  };

  void Run();
  bool FillBatch(Batch* batch);
  int16_t FillBatchCaught(Batch* batch, bool* more);
  // Starts the next index that has pages; false when none is left.  Pages
  // found missing go to *leftOut, for the next page added.
  bool StartIndex(int32_t* leftOut);
  void AddPage(Batch* batch, int32_t* leftOut);

  const CompactRun& run_;
  OldSegmentReader reader_;
  // Where the reading stands: the descriptor (0-based), its page count, the
  // next page, its directory and the current block of page addresses.
  int32_t index_ = -1;
  int32_t pages_ = 0;
  int32_t page_ = 0;
  std::vector<int32_t> directory_;
  std::vector<uint8_t> block_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> ready_;
  std::vector<Batch> spare_;
  bool done_ = false;
  bool stopping_ = false;
  int16_t failure_ = 0;
  std::thread thread_;
  bool threaded_ = false;

  Batch current_;
  size_t next_ = 0;
};

}  // namespace compact_detail
