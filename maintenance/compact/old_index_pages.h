// The old index pages, read in the order the index copy takes them.
//
// It goes through the old descriptors that are not free slots, in order, and
// through each one's pages, reading the page directory, the page-address
// blocks and every page, and checks each page's head as the copy would; the
// copy only allocates, translates and writes.  The reads go through a
// buffered OldSegmentReader: the pages mostly follow one another in the file.
//
// The pages are read on the copy's own thread, once the records are copied:
// reading them on a thread of their own from the start of the record copy
// was measured to gain nothing (the index copy is a few percent of a run).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/datafile/data_format.h"
#include "maintenance/compact/compact_int.h"
#include "maintenance/compact/old_segment_reader.h"

namespace compact_detail {

// One page number of an index, in the order the copy goes through them.
struct OldIndexPage {
  enum Kind : uint8_t {
    kAbsent,  // no address: nothing to copy, nothing missing
    kLost,    // an address whose page cannot be read or does not check
    kEmpty,   // a page that holds no entry (freed)
    kPage,    // a page to copy: head, and its bytes
  };
  Kind kind = kAbsent;
  // Pages found missing with this one (its index's directory or its block
  // of page addresses cannot be read): added to the counts as it is taken.
  int32_t leftOut = 0;
  StoredIndexPageHead head;
};

// The pages the copy goes through for the old descriptor index (0-based):
// none for a free slot.
int32_t IndexPagesToCopy(const CompactRun& run, int32_t index);

class OldIndexPages {
 public:
  // Reads the pages of run's old descriptors (the old segments and
  // descriptors stay as they are while it is used).
  explicit OldIndexPages(const CompactRun& run);

  // The next page, or nullptr at the end or on a failure (Failure());
  // *bytes points at a kPage page's StoredBytes(), the copy's to change,
  // valid until the next call.
  const OldIndexPage* Next(uint8_t** bytes);
  // 0, or -108 when memory ran out.
  int16_t Failure() const { return failure_; }

 private:
  bool NextCaught();
  // Starts the next index that has pages; false when none is left.  Pages
  // found missing go to leftOut_, for the next page read.
  bool StartIndex();
  void ReadPage();

  const CompactRun& run_;
  OldSegmentReader reader_;
  // Where the reading stands: the descriptor (0-based), its page count, the
  // next page, its directory and the current block of page addresses.
  int32_t index_ = -1;
  int32_t pages_ = 0;
  int32_t page_ = 0;
  int32_t leftOut_ = 0;
  std::vector<int32_t> directory_;
  std::vector<uint8_t> block_;

  OldIndexPage current_;
  std::vector<uint8_t> bytes_;  // the current page's bytes
  int16_t failure_ = 0;
};

}  // namespace compact_detail
