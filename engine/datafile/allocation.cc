// The block allocator: each segment's allocation bitmap pages, their
// directory and hints, the first-fit search and the growth of segments.
//
// In memory (per SegmentRecord, made by PrepareSegmentBitmaps):
//   bitmapDirectory  tag 17  pages x 4 bytes, the DataAddress of each page
//                            (0 for a page added but not placed yet)
//   bitmapPages      tag 17  pages x 4 bytes, cached page handle ids, 0 none
//   hints            tag 18  4097 int16, the longest free run of each page,
//                            -1 unknown
//   a cached page    tag 4   514 bytes: the 512 bitmap bytes, then a flags
//                            byte whose bit 0 marks the page changed
// The directory-changed and size-changed flags of the SegmentRecord and the
// changed bit of each page tell the flush what to write (dirty_caches.h).
#include "engine/datafile/allocation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/datafile/data_file_flush.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file_int.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "kernel/containers/bit_runs.h"
#include "platform/tbx_files.h"
#include "platform/tbx_swap.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/resource_access_utilities.h"
#include "resources/runtime/file_io.h"

using namespace data_file_internal;

namespace {

constexpr int32_t kHintCount = 4097;
constexpr int32_t kPageFlags = 512;  // in a cached page
constexpr int32_t kCachedPageBytes = 514;
constexpr int32_t kSegmentCeiling = 0x7ffff000;
constexpr int32_t kKeptInFirstSegment = 0x10000;
constexpr int32_t kBigRequestBlocks = 4090;
constexpr int16_t kAllocationMessage = 59;
// Commit result: the segment cannot take the request (no error).
constexpr int16_t kNoRoomHere = 1;
// The error the last AllocateDataSpace met, 0 none (AllocationFailureCode).
int16_t gAllocationFailure = 0;

// ---- front-to-back allocation (SetFrontToBackAllocation) ----

// A segment's free blocks while front to back: every block from mark to the
// end of the bitmap pages, and the runs [first, end) below it, in order,
// never touching each other or the mark.  Blocks [pendingFirst, pendingEnd)
// are used but their bits are not set yet: allocations one after the other
// grow that run, whose bits are set in one go once anything else needs the
// bitmap (ApplyPendingBits).  Its pages are loaded and marked changed as the
// run enters them, so they stay cached until the flush writes them.
struct FreeBlocks {
  bool known = false;
  int64_t mark = 0;
  std::vector<std::pair<int64_t, int64_t>> runs;
  // The most blocks one request can take from the runs (a request never
  // spans two bitmap pages): a larger one is placed at the mark without
  // looking at them.
  int64_t longest = 0;
  int64_t pendingFirst = 0;
  int64_t pendingEnd = 0;
};

bool gFrontToBack = false;
std::vector<FreeBlocks> gFreeBlocks;  // [segment - 1]

// Inline: every allocation of a file built front to back asks for it.
inline FreeBlocks* KeptFreeBlocks(int16_t segment) {
  if (!gFrontToBack || segment < 1) return nullptr;
  if (gFreeBlocks.size() < size_t(segment)) [[unlikely]]
    gFreeBlocks.resize(size_t(segment));
  return &gFreeBlocks[size_t(segment) - 1];
}

// The most blocks of the runs that lie within one bitmap page.
int64_t LongestPiece(const std::vector<std::pair<int64_t, int64_t>>& runs) {
  int64_t best = 0;
  for (const auto& [a, e] : runs) {
    for (int64_t x = a; x < e && best < kAllocationPageBits;) {
      const int64_t pieceEnd = std::min(e, (x / kAllocationPageBits + 1) * kAllocationPageBits);
      best = std::max(best, pieceEnd - x);
      x = pieceEnd;
    }
  }
  return best;
}

// Removes blocks [first, end) from the free runs below the mark.
void TakeFromRuns(FreeBlocks& f, int64_t first, int64_t end) {
  std::vector<std::pair<int64_t, int64_t>> kept;
  for (const auto& [a, e] : f.runs) {
    if (e <= first || a >= end) {
      kept.emplace_back(a, e);
      continue;
    }
    if (a < first) kept.emplace_back(a, first);
    if (e > end) kept.emplace_back(end, e);
  }
  f.runs.swap(kept);
  f.longest = LongestPiece(f.runs);
}

// Blocks first..last were set used (or free).
void NoteBlocks(FreeBlocks& f, int64_t first, int64_t last, bool used) {
  const int64_t end = last + 1;
  if (used) {
    if (first < f.mark) TakeFromRuns(f, first, std::min(end, f.mark));
    if (end > f.mark) {
      if (first > f.mark) {
        f.runs.emplace_back(f.mark, first);
        f.longest = LongestPiece(f.runs);
      }
      f.mark = end;
    }
    return;
  }
  if (first >= f.mark) return;  // already free
  std::vector<std::pair<int64_t, int64_t>> merged;
  int64_t a = first, e = std::min(end, f.mark);
  for (const auto& run : f.runs) {
    if (run.second < a || run.first > e) {
      merged.push_back(run);
    } else {
      a = std::min(a, run.first);
      e = std::max(e, run.second);
    }
  }
  merged.emplace_back(a, e);
  std::sort(merged.begin(), merged.end());
  if (merged.back().second >= f.mark) {
    f.mark = merged.back().first;
    merged.pop_back();
  }
  f.runs.swap(merged);
  f.longest = LongestPiece(f.runs);
}

// The block where the bitmap search would place a request of needed blocks
// (at most kBigRequestBlocks): the first page whose longest free run (runs end
// at page ends) holds needed blocks, and its first such run; -1 when none.
int64_t FindKeptRun(const FreeBlocks& f, int64_t pagesEnd, int32_t needed) {
  auto firstFitting = [needed](int64_t a, int64_t e) -> int64_t {
    for (int64_t x = a; x < e;) {
      const int64_t pieceEnd = std::min(e, (x / kAllocationPageBits + 1) * kAllocationPageBits);
      if (pieceEnd - x >= needed) return x;
      x = pieceEnd;
    }
    return -1;
  };
  if (f.longest >= needed)
    for (const auto& [a, e] : f.runs)
      if (const int64_t at = firstFitting(a, e); at >= 0) return at;
  return firstFitting(f.mark, pagesEnd);
}

int32_t PagesForSize(const SegmentRecord& s) {
  const int64_t size = std::max<int32_t>(s.size, 0);
  const int64_t blocks = (size + s.blockSize - 1) >> s.shift;
  return int32_t((blocks + kAllocationPageBits - 1) / kAllocationPageBits);
}

// Words and hints are a few bytes with no other cache call in between: a
// peek, not a lock (the search reads them for every page it passes).
int32_t GetWord(TbxHandle h, int32_t index) { return CacheWordAt(h, index); }
void PutWord(TbxHandle h, int32_t index, int32_t v) { CacheSetWordAt(h, index, v); }

void SetHint(const SegmentRecord& s, int32_t page, int16_t v) {
  if (!s.hints || page >= kHintCount) return;
  const CachePeek p(s.hints);
  if (p.data() && p.size() >= 2 * (page + 1)) std::memcpy(p.data() + 2 * page, &v, 2);
}

// The cached handle of bitmap page k, loading it on first use.
int16_t LoadBitmapPage(int16_t segment, SegmentRecord& s, int32_t page, TbxHandle* out) {
  *out = TbxHandle{};
  if (page < 0 || page >= s.bitmapPageCount) return kEofErr;
  TbxHandle h{uint32_t(GetWord(s.bitmapPages, page))};
  if (h) {
    *out = h;
    return 0;
  }
  const DataAddress at = GetWord(s.bitmapDirectory, page);
  if (at <= 0 || AddressSegmentIndex(at) != segment - 1) return kEngineErrBlockUnreadable;
  h = CacheHandleNew(kCachedPageBytes, kCacheTagBitmapPage);
  if (!h) return kEngineErrMemory;
  int16_t err;
  {
    LockedHandle l(h);
    err = ReadAtDataAddress(l.data(), kBitmapPageBytes, at, 0, true);
    l.data()[kPageFlags] = 0;
  }
  if (err != 0) {
    CacheHandleDispose(h);
    return err;
  }
  PutWord(s.bitmapPages, page, int32_t(h.id));
  *out = h;
  return 0;
}

// A new, all-free page at the end of the segment's pages (placed later).
int16_t AddBitmapPage(SegmentRecord& s) {
  const int32_t pages = s.bitmapPageCount;
  if (pages >= kBitmapDirectoryEntries) return kEngineErrDataFull;
  TbxHandle page = CacheHandleNew(kCachedPageBytes, kCacheTagBitmapPage);
  if (!page) return kEngineErrMemory;
  if (CacheHandleSetSize(s.bitmapDirectory, (pages + 1) * 4) != 0 ||
      CacheHandleSetSize(s.bitmapPages, (pages + 1) * 4) != 0) {
    CacheHandleDispose(page);
    return kEngineErrMemory;
  }
  {
    LockedHandle l(page);
    l.data()[kPageFlags] = 1;
  }
  s.bitmapPageCount = pages + 1;
  PutWord(s.bitmapDirectory, pages, 0);
  PutWord(s.bitmapPages, pages, int32_t(page.id));
  SetHint(s, pages, -1);
  s.directoryChanged = 1;
  return 0;
}

// Sets (used) or clears bits from..to of a bitmap page, whole bytes at once.
void SetBitRun(uint8_t* bits, int32_t from, int32_t to, bool used) {
  auto mask = [](int32_t lo, int32_t hi) { return uint8_t((0xFFu << lo) & (0xFFu >> (7 - hi))); };
  auto apply = [&](int32_t byte, uint8_t m) {
    if (used) bits[byte] |= m;
    else bits[byte] &= uint8_t(~m);
  };
  const int32_t firstByte = from >> 3, lastByte = to >> 3;
  if (firstByte == lastByte) {
    apply(firstByte, mask(from & 7, to & 7));
    return;
  }
  apply(firstByte, mask(from & 7, 7));
  if (lastByte > firstByte + 1)
    std::memset(bits + firstByte + 1, used ? 0xFF : 0, size_t(lastByte - firstByte - 1));
  apply(lastByte, mask(0, to & 7));
}

// Sets (used) or clears the bits of blocks first..last.  With adding, blocks
// beyond the last page add pages (their numbers go to *added); without it
// such a block is -39.
int16_t SetBlockBits(int16_t segment, SegmentRecord& s, int64_t first, int64_t last, bool used,
                     std::vector<int32_t>* added) {
  int64_t b = first;
  while (b <= last) {
    const int32_t page = int32_t(b >> 12);
    while (page >= s.bitmapPageCount) {
      if (!added) return kEofErr;
      if (int16_t err = AddBitmapPage(s)) return err;
      added->push_back(s.bitmapPageCount - 1);
    }
    TbxHandle h;
    if (int16_t err = LoadBitmapPage(segment, s, page, &h)) return err;
    const int64_t pageEnd = std::min<int64_t>(last, (int64_t(page) << 12) + 4095);
    {
      // A few bytes with no cache call in between: a peek, not a lock.
      const CachePeek p(h);
      if (!p.data() || p.size() < kCachedPageBytes) return kEngineErrMemory;
      SetBitRun(p.data(), int32_t(b & 4095), int32_t(pageEnd & 4095), used);
      p.data()[kPageFlags] |= 1;
    }
    SetHint(s, page, -1);
    b = pageEnd + 1;
  }
  return 0;
}

// Sets the bits of the segment's pending run (front to back), if any.
int16_t ApplyPendingBits(int16_t segment) {
  FreeBlocks* f = KeptFreeBlocks(segment);
  SegmentRecord* s = Segment(segment);
  if (!f || !s || f->pendingEnd <= f->pendingFirst) return 0;
  const int64_t first = f->pendingFirst, last = f->pendingEnd - 1;
  f->pendingFirst = f->pendingEnd = 0;
  const int16_t err = SetBlockBits(segment, *s, first, last, true, nullptr);
  if (err != 0) f->known = false;
  return err;
}

// Adds used blocks first..last to the pending run when they continue it (or
// start one) inside the segment's pages; false when their bits must be set
// now.  Each page the run enters is loaded and marked changed here.
bool DeferBits(int16_t segment, SegmentRecord& s, FreeBlocks& f, int64_t first, int64_t last) {
  const bool empty = f.pendingEnd <= f.pendingFirst;
  if ((!empty && first != f.pendingEnd) || last >= int64_t(s.bitmapPageCount) * kAllocationPageBits)
    return false;
  const int32_t enteredFrom = empty ? int32_t(first >> 12) : int32_t((f.pendingEnd - 1) >> 12) + 1;
  for (int32_t page = enteredFrom; page <= int32_t(last >> 12); ++page) {
    TbxHandle h;
    if (LoadBitmapPage(segment, s, page, &h) != 0) return false;
    const CachePeek p(h);
    if (!p.data() || p.size() < kCachedPageBytes) return false;
    p.data()[kPageFlags] |= 1;
    SetHint(s, page, -1);
  }
  if (empty) f.pendingFirst = first;
  f.pendingEnd = last + 1;
  return true;
}

// SetBlockBits, keeping the front-to-back free blocks in step (forgotten, to
// be read again from the bitmaps, when the bits could not all be set).  While
// front to back, used blocks that continue the last ones only join the
// pending run.
int16_t SetBlocks(int16_t segment, SegmentRecord& s, int64_t first, int64_t last, bool used,
                  std::vector<int32_t>* added) {
  FreeBlocks* f = KeptFreeBlocks(segment);
  if (f && f->known && used && DeferBits(segment, s, *f, first, last)) {
    NoteBlocks(*f, first, last, used);
    return 0;
  }
  int16_t err = ApplyPendingBits(segment);
  if (err == 0) err = SetBlockBits(segment, s, first, last, used, added);
  if (f && f->known) {
    if (err != 0) f->known = false;
    else NoteBlocks(*f, first, last, used);
  }
  return err;
}

// Reads the segment's free blocks from its bitmap pages.
int16_t LearnFreeBlocks(int16_t segment, SegmentRecord& s, FreeBlocks* f) {
  if (int16_t err = ApplyPendingBits(segment)) return err;
  f->runs.clear();
  int64_t runStart = -1;
  for (int32_t p = 0; p < s.bitmapPageCount; ++p) {
    TbxHandle h;
    if (int16_t err = LoadBitmapPage(segment, s, p, &h)) return err;
    LockedHandle l(h);
    const uint8_t* bits = l.data();
    for (int32_t i = 0; i < kAllocationPageBits; ++i) {
      const bool inUse = (bits[i >> 3] >> (i & 7)) & 1;
      const int64_t b = int64_t(p) * kAllocationPageBits + i;
      if (!inUse && runStart < 0) runStart = b;
      if (inUse && runStart >= 0) {
        f->runs.emplace_back(runStart, b);
        runStart = -1;
      }
    }
  }
  f->mark = runStart >= 0 ? runStart : int64_t(s.bitmapPageCount) * kAllocationPageBits;
  f->longest = LongestPiece(f->runs);
  f->known = true;
  return 0;
}

// First fit: the block where a free run of needed blocks starts, or -1 when
// there is none inside the pages (a run that reaches the end of the last page
// counts: the rest lies beyond the end and the segment grows).
int16_t FindRun(int16_t segment, SegmentRecord& s, int32_t needed, int64_t* startBlock) {
  *startBlock = -1;
  if (int16_t err = ApplyPendingBits(segment)) return err;
  const int32_t pages = s.bitmapPageCount;
  // The search passes every page's hint for every request: the hints stay
  // locked for it (loading a bitmap page may move unlocked blocks), so each is
  // a plain read.
  const CacheLocked hints(s.hints);
  const int32_t hintSlots = hints ? std::min(CacheHandleSize(s.hints) / 2, kHintCount) : 0;
  auto hintAt = [&](int32_t page) -> int16_t {
    if (page >= hintSlots) return -1;
    int16_t v;
    std::memcpy(&v, hints.data() + 2 * page, 2);
    return v;
  };
  auto setHint = [&](int32_t page, int16_t v) {
    if (page < hintSlots) std::memcpy(hints.data() + 2 * page, &v, 2);
  };
  for (int32_t p = 0; p < pages; ++p) {
    int16_t hint = hintAt(p);
    if (hint < 0) {
      TbxHandle h;
      if (int16_t err = LoadBitmapPage(segment, s, p, &h)) return err;
      LockedHandle l(h);
      hint = LongestClearRun(l.data());
      setHint(p, hint);
    }
    if (needed <= kBigRequestBlocks ? hint < needed : hint < 1) continue;
    int32_t run = 0;
    int64_t start = -1;
    int32_t q = p;
    for (; q < pages; ++q) {
      TbxHandle h;
      if (int16_t err = LoadBitmapPage(segment, s, q, &h)) return err;
      int32_t bit;
      {
        LockedHandle l(h);
        bit = FindFreeBitRun(l.data(), &run, needed);
      }
      if (bit >= 0 && bit < kAllocationPageBits) start = int64_t(q) * kAllocationPageBits + bit;
      if (run >= needed) {
        *startBlock = start;
        return 0;
      }
      if (run == 0) break;  // the page ends in a used block: enter the next page
    }
    if (q == pages && run > 0) {
      *startBlock = start;
      return 0;
    }
    p = q;
  }
  return 0;
}

// Places the bitmap pages added by a commit at the segment's end, marks the
// blocks they occupy and enters them in the directory.
int16_t PlaceAddedPages(int16_t segment, SegmentRecord& s, std::vector<int32_t>& added) {
  const int32_t pageBlocks = kBitmapPageBytes / s.blockSize;
  for (size_t i = 0; i < added.size(); ++i) {
    const int64_t f = ((int64_t(s.size) >> s.shift) + 7) & ~int64_t(7);
    if (int16_t err = SetBlocks(segment, s, f, f + pageBlocks - 1, true, &added)) return err;
    PutWord(s.bitmapDirectory, added[i], int32_t(f * s.blockSize + (segment - 1)));
    s.size = int32_t((f + pageBlocks) << s.shift);
    s.sizeChanged = 1;
    int32_t length = 0;
    if (OSErr err = FileGetEOF(s.ref, &length)) return err;
    if (length < int64_t(s.size) + 512) {
      if (OSErr err = FileExtend(s.ref, s.size + 512)) return err;
    }
  }
  s.directoryChanged = 1;
  gDataFile.segmentTableChanged = 1;
  return 0;
}

// How a segment grows for a range that goes beyond its size: to the range's
// end rounded to a block, with this margin of file beyond it.
struct Growth {
  int64_t newEnd = 0;
  int32_t margin = 0;
};

// The growth for the range [start, start + size); false when the segment
// cannot reach that far (its size limit, less the room the first segment
// keeps for the engine's own blocks).
bool GrowthFor(int16_t segment, const SegmentRecord& s, int64_t start, int32_t size,
               int32_t preferred, Growth* g) {
  const int32_t b = s.blockSize;
  int64_t limit = (int64_t(1) << (24 + s.shift)) - b;
  if (s.maxSize > 0 && s.maxSize < limit && preferred != -1) limit = s.maxSize;
  if (!(segment == 1 && preferred == -1)) {
    limit -= kKeptInFirstSegment;
    if (limit < 0) limit = kKeptInFirstSegment;
  }
  if (limit - start < size) return false;
  g->newEnd = (start + size + b - 1) & ~int64_t(b - 1);
  g->margin = preferred == -1 ? 0 : (CurrentEngineProcess()->committing ? 0x1000 : 0x10000);
  return true;
}

// Grows the segment, when the range goes beyond its size, and marks it used.
int16_t Commit(int16_t segment, SegmentRecord& s, int64_t start, int32_t size, int32_t preferred) {
  if (start + size > s.size) {
    Growth g;
    if (!GrowthFor(segment, s, start, size, preferred, &g)) return kNoRoomHere;
    const int64_t newEnd = g.newEnd;
    const int32_t margin = g.margin;
    // The file only grows: while it is known to reach far enough, it is not
    // asked again (one system call less for every record appended).
    int32_t length = int32_t(std::min<int64_t>(s.knownLength, INT32_MAX));
    if (s.knownLength < newEnd + margin) {
      if (OSErr err = FileGetEOF(s.ref, &length)) return err;
      s.knownLength = length;
    }
    if (length < newEnd + margin) {
      const int64_t target =
          std::min<int64_t>(((newEnd + 0x1ffff) & ~int64_t(0x1ffff)) + margin, INT32_MAX);
      OSErr err = FileExtend(s.ref, int32_t(target));
      if (err != kNoErr && margin > 0) {
        int32_t free = 0;
        if (GetVolumeFreeSpace(s.fileSpec.volume, &free) == kNoErr &&
            free > newEnd - length + margin) {
          err = FileExtend(s.ref, int32_t(newEnd));
        } else {
          err = kDskFulErr;
        }
      }
      // No room on the disk: another segment may have some, but the cause
      // is kept should none.
      if (err == kDskFulErr) {
        if (gAllocationFailure == 0) gAllocationFailure = kDskFulErr;
        return kNoRoomHere;
      }
      if (err != kNoErr) return err;
      s.knownLength = 0;  // the length reached is asked again next time
    }
    s.size = int32_t(newEnd);
    s.sizeChanged = 1;
    gDataFile.segmentTableChanged = 1;
  }
  std::vector<int32_t> added;
  const int64_t first = start >> s.shift;
  const int64_t last = (start + size - 1) >> s.shift;
  if (int16_t err = SetBlocks(segment, s, first, last, true, &added)) return err;
  if (!added.empty()) return PlaceAddedPages(segment, s, added);
  return 0;
}

// One segment's attempt: the DataAddress, or -1 (with *err set on an error).
DataAddress AllocateInSegment(int16_t segment, int32_t size, int32_t preferred, int16_t* err) {
  SegmentRecord& s = *Segment(segment);
  *err = 0;
  if (s.size < 0 || int64_t(s.size) + size > kSegmentCeiling) {
    *err = kDskFulErr;
    return -1;
  }
  if ((*err = PrepareSegmentBitmaps(segment)) != 0) return -1;
  const int32_t needed = int32_t((int64_t(size) + s.blockSize - 1) >> s.shift);
  int64_t startBlock = -1;
  FreeBlocks* kept = needed <= kBigRequestBlocks ? KeptFreeBlocks(segment) : nullptr;
  if (kept && !kept->known && (*err = LearnFreeBlocks(segment, s, kept)) != 0) return -1;
  if (kept) {
    startBlock = FindKeptRun(*kept, int64_t(s.bitmapPageCount) * kAllocationPageBits, needed);
  } else if ((*err = FindRun(segment, s, needed, &startBlock)) != 0) {
    return -1;
  }
  const int64_t start = startBlock >= 0
                            ? startBlock << s.shift
                            : (int64_t(s.size) + s.blockSize - 1) & ~int64_t(s.blockSize - 1);
  const int16_t result = Commit(segment, s, start, size, preferred);
  if (result == kNoRoomHere) return -1;
  if (result != 0) {
    *err = result;
    return -1;
  }
  return DataAddress(start + (segment - 1));
}

// The usual request while a file is built front to back, placed where
// AllocateInSegment would place it and leaving what it would leave, without
// its search: no kept run below the mark can take it, its blocks continue the
// pending run inside the bitmap page the run is in, and the file is known to
// reach past the growth (no system call).  False, with nothing changed, in
// every other case (the full allocation then runs).
bool PlaceAtMark(int16_t segment, SegmentRecord& s, int32_t size, int32_t preferred,
                 DataAddress* out) {
  FreeBlocks* f = KeptFreeBlocks(segment);
  if (!f || !f->known) return false;
  if (s.size < 0 || int64_t(s.size) + size > kSegmentCeiling) return false;
  if (!s.hints || !s.bitmapDirectory || !s.bitmapPages) return false;
  const int64_t needed = (int64_t(size) + s.blockSize - 1) >> s.shift;
  if (needed > kBigRequestBlocks || f->longest >= needed) return false;
  const int64_t first = f->mark, last = first + needed - 1;
  if (f->pendingEnd <= f->pendingFirst || first != f->pendingEnd ||
      last >= int64_t(s.bitmapPageCount) * kAllocationPageBits ||
      (last >> 12) != ((f->pendingEnd - 1) >> 12))
    return false;
  const int64_t start = first << s.shift;
  const bool grows = start + size > s.size;
  Growth g;
  if (grows &&
      (!GrowthFor(segment, s, start, size, preferred, &g) || s.knownLength < g.newEnd + g.margin))
    return false;
  // What PrepareSegmentBitmaps leaves, then Commit's growth and the blocks
  // joining the pending run.
  gDataFile.currentSegment = segment;
  gDataFile.currentRef = s.ref;
  EngineSetError(0);
  if (grows) {
    s.size = int32_t(g.newEnd);
    s.sizeChanged = 1;
    gDataFile.segmentTableChanged = 1;
  }
  f->pendingEnd = last + 1;
  f->mark = last + 1;
  *out = DataAddress(start + (segment - 1));
  return true;
}

}  // namespace

bool InTransaction() { return CurrentEngineProcess()->transactionActive != 0; }

void SetFrontToBackAllocation(bool on) {
  // A file completed has had them set by its last flush: a failure here
  // concerns a file given up, so it is only recorded.
  if (int16_t err = SetPendingAllocationBits(); err != 0) EngineSetError(err);
  gFrontToBack = on;
  gFreeBlocks.clear();
}

int16_t SetPendingAllocationBits() {
  int16_t first = 0;
  for (size_t i = 0; i < gFreeBlocks.size(); ++i)
    if (int16_t err = ApplyPendingBits(int16_t(i + 1)); err != 0 && first == 0) first = err;
  return first;
}

int16_t PrepareSegmentBitmaps(int16_t segment) {
  SegmentRecord* s = Segment(segment);
  if (s == nullptr || s->ref <= 0) return EngineSetError(kEofErr);
  gDataFile.currentSegment = segment;
  gDataFile.currentRef = s->ref;
  if (!s->hints) {
    s->hints = CacheHandleNew(kHintCount * 2, kCacheTagAllocationHints);
    if (!s->hints) return EngineSetError(kEngineErrMemory);
    LockedHandle l(s->hints);
    std::memset(l.data(), 0xFF, kHintCount * 2);
  }
  if (!s->bitmapDirectory) {
    const int32_t pages = PagesForSize(*s);
    if (pages > kBitmapDirectoryEntries) return EngineSetError(kEngineErrNotDataFile);
    TbxHandle d = CacheHandleNew(std::max(pages, 1) * 4, kCacheTagBitmapDirectory);
    if (!d) return EngineSetError(kEngineErrMemory);
    if (pages > 0) {
      int16_t err;
      {
        LockedHandle l(d);
        err = ReadAtDataAddress(l.data(), pages * 4, segment - 1, BitmapDirectoryOffset(segment),
                                true);
        if (err == 0 && !gDataFile.native) TbxSwap32Array(l.data(), pages * 4);
      }
      if (err != 0) {
        CacheHandleDispose(d);
        return err;
      }
    }
    CacheHandleSetSize(d, pages * 4);
    s->bitmapDirectory = d;
    s->bitmapPageCount = pages;
  }
  if (!s->bitmapPages) {
    s->bitmapPages = CacheHandleNew(std::max(s->bitmapPageCount, 1) * 4, kCacheTagBitmapDirectory);
    if (!s->bitmapPages) return EngineSetError(kEngineErrMemory);
    CacheHandleSetSize(s->bitmapPages, s->bitmapPageCount * 4);
  }
  gDataFile.currentSegment = segment;
  gDataFile.currentRef = s->ref;
  return EngineSetError(0);
}

DataAddress AllocateDataSpace(int32_t size, int32_t, int32_t preferredSegment) {
  gAllocationFailure = 0;
  if (size <= 0) size = 1;
  const int32_t count = int32_t(gDataFile.segments.size());
  if (preferredSegment < -1 || preferredSegment > count) preferredSegment = 0;
  // Inside a transaction the commit allocates; the engine's own blocks (-1)
  // are placed at once.
  if (InTransaction() && preferredSegment != -1) return kTransactionPlaceholder;
  if (gFrontToBack) {
    // The first segment the loop below would try, placed at its mark when
    // that is where the loop would place it.
    for (int16_t n = 1; n <= count; ++n) {
      if (preferredSegment > 0 && n != preferredSegment) continue;
      if (preferredSegment == -1 && n != 1) break;
      SegmentRecord& s = gDataFile.segments[size_t(n) - 1];
      if (!s.open || s.ref <= 0 || s.readOnly) continue;
      DataAddress at = -1;
      if (!BitLockIsSet(&gLockSegmentAllocation, n - 1) &&
          PlaceAtMark(n, s, size, preferredSegment, &at)) {
        gDataFile.dataModified = 1;
        return at;
      }
      break;
    }
  }
  for (int16_t n = 1; n <= count; ++n) {
    if (preferredSegment > 0 && n != preferredSegment) continue;
    if (preferredSegment == -1 && n != 1) break;
    SegmentRecord& s = gDataFile.segments[size_t(n) - 1];
    if (!s.open || s.ref <= 0 || s.readOnly) continue;
    BitLockAcquire(&gLockSegmentAllocation, n - 1);
    int16_t err = 0;
    const DataAddress at = AllocateInSegment(n, size, preferredSegment, &err);
    BitLockRelease(&gLockSegmentAllocation, n - 1);
    gDataFile.dataModified = 1;
    if (at >= 0) return at;
    if (err != 0 && gAllocationFailure == 0) gAllocationFailure = err;
    if (err == kDskFulErr) {
      EngineSetError(err);
    } else if (err != 0) {
      EngineSetError(err);
      SignalError(kAllocationMessage, err);
    }
  }
  return -1;
}

int16_t AllocationFailureCode() {
  return gAllocationFailure != 0 ? gAllocationFailure : int16_t(kEngineErrDataFull);
}

DataAddress AllocateDataSpaceRetry(int32_t size, int32_t ignored, int32_t preferredSegment) {
  const DataAddress at = AllocateDataSpace(size, ignored, preferredSegment);
  if (at > 0) return at;
  if (ResGetByte(TbxFourCC("SGGA"), -1, 0) == 0) return at;
  if (CheckSegmentSizeLimit() != 0) return at;
  return AllocateDataSpace(size, ignored, preferredSegment);
}

namespace {

// Takes the segments added after the first count away again (their files,
// made for them just now, are closed and deleted) and puts the segment table
// that is in the file back in force.
void DropAddedSegments(int32_t count, DataAddress table) {
  auto& segments = gDataFile.segments;
  while (int32_t(segments.size()) > count) {
    SegmentRecord& s = segments.back();
    FreeSegmentBitmaps(s);
    if (s.ref > 0) FileCloseChecked(s.ref);
    const TbxFileSpec made = s.fileSpec;
    segments.pop_back();
    TbxFileDelete(made);
  }
  if (gDataFile.currentSegment > count) {
    gDataFile.currentSegment = 0;
    gDataFile.currentRef = 0;
  }
  gDataFile.header.segmentCount = count;
  gDataFile.header.segmentTable = table;
  EngineSizeLockAreas(TableBlockCount(), gDataFile.indexCount, count);
}

}  // namespace

int16_t CheckSegmentSizeLimit() {
  if (gDataFile.segments.empty()) return -1;
  const uint8_t automatic = ResGetByte(TbxFourCC("SGGA"), -1, 0);
  int32_t free = 0;
  if (GetVolumeFreeSpace(gDataFile.segments.back().fileSpec.volume, &free) != kNoErr ||
      free < 0x4000000)
    return 0;
  const int32_t oldCount = int32_t(gDataFile.segments.size());
  const DataAddress oldTable = gDataFile.header.segmentTable;
  if (!AddDataSegment(automatic != 0, oldCount, false)) return -1;
  if (int32_t(gDataFile.segments.size()) <= oldCount) return -1;
  gDataFile.header.segmentCount = int32_t(gDataFile.segments.size());
  // The new segments get their directory and first bitmap page.
  for (int16_t n = int16_t(oldCount + 1); n <= gDataFile.header.segmentCount; ++n) {
    if (Segment(n)->size <= 0 && WriteNewSegmentLayout(n) != 0) {
      DropAddedSegments(oldCount, oldTable);
      return -1;
    }
  }
  EngineSizeLockAreas(TableBlockCount(), gDataFile.indexCount, gDataFile.header.segmentCount);
  // The grown table is placed anew and the header made to point at it; the
  // old table is freed only once both are written, so a failed write leaves
  // the header and the old table in force.
  gDataFile.header.segmentTable = -1;
  if (int16_t err = SaveSegmentTable(); err != 0) {
    DropAddedSegments(oldCount, oldTable);
    SignalError(kAllocationMessage, err);
    EngineSetError(err);
    return -1;
  }
  if (oldTable != -1) FreeDataBlocks(oldTable, oldCount * kSavedSegmentBytes);
  DataFileMakeFlushDue();
  return 0;
}

void FreeDataBlocks(DataAddress address, int32_t length) {
  if (InTransaction() || length < 1 || address == -1) return;
  const int16_t segment = int16_t(AddressSegmentIndex(address) + 1);
  SegmentRecord* s = Segment(segment);
  if (s == nullptr || s->ref <= 0 || address < 0) {
    EngineSetError(kEofErr);
    SignalError(kAllocationMessage, kEofErr);
    return;
  }
  BitLockAcquire(&gLockSegmentAllocation, segment - 1);
  int16_t err = PrepareSegmentBitmaps(segment);
  if (err == 0) {
    const int64_t offset = AddressOffset(address);
    err = SetBlocks(segment, *s, offset >> s->shift, (offset + length - 1) >> s->shift, false,
                    nullptr);
  }
  if (err != 0) {
    EngineSetError(err);
    SignalError(kAllocationMessage, err);
  }
  BitLockRelease(&gLockSegmentAllocation, segment - 1);
  gDataFile.dataModified = 1;
}

bool BlocksAreFree(DataAddress address, int32_t length) {
  const int16_t segment = int16_t(AddressSegmentIndex(address) + 1);
  SegmentRecord* s = Segment(segment);
  if (s == nullptr || s->ref <= 0 || address < 0 || length < 1) return false;
  if (PrepareSegmentBitmaps(segment) != 0 || ApplyPendingBits(segment) != 0) return false;
  const int64_t offset = AddressOffset(address);
  const int64_t first = offset >> s->shift;
  const int64_t last = (offset + length - 1) >> s->shift;
  for (int64_t b = first; b <= last; ++b) {
    const int32_t page = int32_t(b >> 12);
    if (page >= s->bitmapPageCount) continue;  // beyond the pages: never handed out
    TbxHandle h;
    if (LoadBitmapPage(segment, *s, page, &h) != 0) return false;
    LockedHandle l(h);
    const int32_t i = int32_t(b & 4095);
    if (l.data()[i >> 3] & (1u << (i & 7))) return false;
  }
  return true;
}

// ---- what the flush walks (dirty_caches.h) ----

int32_t SegmentBitmapPageCount(int16_t segment) {
  const SegmentRecord* s = Segment(segment);
  return s && s->bitmapDirectory ? s->bitmapPageCount : 0;
}

DataAddress SegmentBitmapPageAddress(int16_t segment, int32_t page) {
  const SegmentRecord* s = Segment(segment);
  if (!s || page < 0 || page >= s->bitmapPageCount) return 0;
  return GetWord(s->bitmapDirectory, page);
}

TbxHandle SegmentCachedBitmapPage(int16_t segment, int32_t page) {
  const SegmentRecord* s = Segment(segment);
  if (!s || page < 0 || page >= s->bitmapPageCount || ApplyPendingBits(segment) != 0)
    return TbxHandle{};
  return TbxHandle{uint32_t(GetWord(s->bitmapPages, page))};
}

int16_t WriteSegmentAllocationState(int16_t segment) {
  SegmentRecord* s = Segment(segment);
  if (!s || s->ref <= 0) return EngineSetError(kEofErr);
  if (!s->bitmapDirectory) return 0;
  if (int16_t err = ApplyPendingBits(segment)) return err;
  const int32_t pages = s->bitmapPageCount;
  int16_t err = 0;
  for (int32_t k = 0; err == 0 && k < pages; ++k) {
    TbxHandle h = SegmentCachedBitmapPage(segment, k);
    if (!h) continue;
    LockedHandle l(h);
    if (!(l.data()[kPageFlags] & 1)) continue;
    err = WriteAtDataAddress(l.data(), kBitmapPageBytes, GetWord(s->bitmapDirectory, k), 0);
    if (err == 0) l.data()[kPageFlags] &= uint8_t(~1);
  }
  if (err == 0 && s->directoryChanged && pages > 0) {
    std::vector<uint8_t> copy(size_t(pages) * 4);
    {
      LockedHandle l(s->bitmapDirectory);
      std::memcpy(copy.data(), l.data(), copy.size());
    }
    if (!gDataFile.native) TbxSwap32Array(copy.data(), int32_t(copy.size()));
    err = WriteAtDataAddress(copy.data(), int32_t(copy.size()), segment - 1,
                             BitmapDirectoryOffset(segment));
    if (err == 0) s->directoryChanged = 0;
  }
  return err;
}

namespace data_file_internal {

void FreeSegmentBitmaps(SegmentRecord& s) {
  // Bits not set yet go with the pages they were for.
  for (size_t i = 0; i < gFreeBlocks.size() && i < gDataFile.segments.size(); ++i)
    if (&gDataFile.segments[i] == &s) gFreeBlocks[i].pendingFirst = gFreeBlocks[i].pendingEnd = 0;
  if (s.bitmapPages) {
    for (int32_t k = 0; k < s.bitmapPageCount; ++k) {
      TbxHandle h{uint32_t(GetWord(s.bitmapPages, k))};
      if (h) CacheHandleDispose(h);
    }
  }
  DisposeHandleAndClear(&s.bitmapPages);
  DisposeHandleAndClear(&s.bitmapDirectory);
  DisposeHandleAndClear(&s.hints);
  s.bitmapPageCount = 0;
}

}  // namespace data_file_internal
