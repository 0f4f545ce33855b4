// Space allocation of a pseudo resource file: the allocation bitmap, its page
// table and the logical file size (layout in pseudo_file_layout.h).
//
// Allocation is first fit over 64-byte units, bits within a byte from bit 0 up,
// a run allowed to continue from one page into the next; past the last page
// every unit counts as free, so a request that finds no room starts in the
// trailing free run (or at the end) and grows the file.  A bitmap page made by
// growth is placed at the next 512-byte boundary at or after the end.
//
// Crash safety: space given back is not free for reuse at once.  FreeLater
// keeps it used until CommitFrees, which the file calls once an update has made
// the new map durable; until then the stored map of the last update may still
// point into it.  Space that no stored map has ever referenced (an area
// allocated by an update that then failed) may be given back with FreeNow.
//
// Scans start at a hint, the lowest unit that may be free, so that appending
// many blocks does not rescan the used part of the file each time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

// Reads the 512 stored bytes of a bitmap page (the bits have no byte order).
class PseudoPageReader {
 public:
  virtual ~PseudoPageReader() = default;
  virtual OSErr ReadPage(int32_t offset, uint8_t* bytes) = 0;
};

class PseudoSpace {
 public:
  // State of a file as read: its logical size, where its page table lies and
  // the table's entries (one per page).  Pages are read on demand.
  void Reset(int32_t fileSize, int32_t pageTableOffset, std::vector<int32_t> pageTable,
             PseudoPageReader* reader);
  // The state of a new file, its page 0 given (units 0..88 used), nothing dirty.
  void ResetNew(int32_t fileSize, int32_t pageTableOffset, int32_t page0Offset,
                const uint8_t* page0, PseudoPageReader* reader);

  int32_t fileSize() const { return fileSize_; }
  int32_t pageCount() const { return int32_t(table_.size()); }
  int32_t pageTableOffset() const { return tableOffset_; }
  const std::vector<int32_t>& pageTable() const { return table_; }
  bool pageTableChanged() const { return tableChanged_; }
  void MarkPageTableWritten() { tableChanged_ = false; }
  bool HasDirtyPages() const;
  bool HasPendingFrees() const { return !pending_.empty(); }

  // Allocates `bytes` (at least one unit); *offset gets the area's offset.
  // kDskFulErr when the file would pass kPseudoMaxFileSize (nothing changes),
  // else a read error or kPseudoErrDamaged from loading a page.  *grewPages
  // (may be null) tells whether bitmap pages were made.
  OSErr Allocate(int64_t bytes, int32_t* offset, bool* grewPages = nullptr);
  // Gives an area back at the next CommitFrees (see above).
  void FreeLater(int32_t offset, int64_t size);
  // Clears the area's bits now.
  OSErr FreeNow(int32_t offset, int64_t size);
  // Clears every area given back with FreeLater.
  OSErr CommitFrees();

  // Moves the page table, once, from offset 64 to an area of 32,768 bytes when
  // it has kPseudoPageTableMoveAt or more entries (the 4096 bytes at 64 are
  // given back with FreeLater).
  OSErr MovePageTableIfNeeded();

  // Writes every changed page through `write` (offset, 512 bytes), in page
  // order; a page counts as written once `write` returns 0.  Stops at the
  // first failure and returns it.
  template <typename Write>
  OSErr WriteDirtyPages(Write write) {
    for (Page& page : pages_) {
      if (!page.dirty) continue;
      const OSErr err = write(page.offset, page.bits.data());
      if (err != kNoErr) return err;
      page.dirty = false;
    }
    return kNoErr;
  }

  // The logical size goes back to `size` (used only to undo the growth of the
  // area just freed at the end; see the update).
  void ShrinkTo(int32_t size) { fileSize_ = size; }

  // A copy of every page's bits (page by page, 512 bytes each), read on demand.
  OSErr CopyBits(std::vector<uint8_t>* bits);

  // Whether the unit is used (loads its page); pages past the end count as free.
  OSErr UnitUsed(int32_t unit, bool* used);

  // The area belongs to something the stored file holds (a map entry's
  // block, the map, the page table, a bitmap page): its units are never
  // handed out, whatever the bitmap says of them, until the area is given
  // back.  A bitmap that marks such a unit free is damage the space check
  // reports; until it is mended no write may land on the live data.
  void Claim(int32_t offset, int64_t size);

 private:
  struct Page {
    int32_t offset = -1;  // page-table entry; -1 while being placed
    bool loaded = false;
    bool dirty = false;
    std::vector<uint8_t> bits;  // 512 bytes once loaded
  };

  OSErr Load(int32_t page);
  // Sets the bits of count units from unit, making pages as needed (made pages
  // go to `made`).
  OSErr SetUnits(int32_t unit, int32_t count, std::vector<int32_t>* made);
  OSErr ClearUnits(int32_t unit, int32_t count);
  // Finds the first-fit start unit for count units; *nextHint gets the hint
  // that holds once they are taken.
  OSErr FindRun(int32_t count, int32_t* start, int32_t* nextHint);
  // The logical size after allocating end bytes, with the pages made on the
  // way; false when it would pass the largest size or the most pages.
  bool SizeAfter(int64_t end, int64_t* size) const;

  int32_t fileSize_ = 0;
  int32_t tableOffset_ = 0;
  bool tableChanged_ = false;
  std::vector<int32_t> table_;
  std::vector<Page> pages_;
  PseudoPageReader* reader_ = nullptr;
  // The bits of the page's byte that holds unit u, claimed units set.
  uint8_t UsedByte(const std::vector<uint8_t>& bits, int32_t u) const;

  int32_t hint_ = 0;              // no free unit lies below it
  std::vector<uint8_t> claimed_;  // one bit a unit of the file, from unit 0
  struct Area {
    int32_t unit;
    int32_t count;
  };
  std::vector<Area> pending_;
};
