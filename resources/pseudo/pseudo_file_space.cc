#include "resources/pseudo/pseudo_file_space.h"

#include <algorithm>
#include <cstring>

#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_file_layout.h"

namespace {

inline bool BitSet(const std::vector<uint8_t>& bits, int32_t unit) {
  return (bits[size_t((unit >> 3) & 511)] >> (unit & 7)) & 1;
}

}  // namespace

void PseudoSpace::Reset(int32_t fileSize, int32_t pageTableOffset, std::vector<int32_t> pageTable,
                        PseudoPageReader* reader) {
  fileSize_ = fileSize;
  tableOffset_ = pageTableOffset;
  tableChanged_ = false;
  table_ = std::move(pageTable);
  pages_.assign(table_.size(), Page{});
  for (size_t p = 0; p < table_.size(); ++p) pages_[p].offset = table_[p];
  reader_ = reader;
  hint_ = 0;
  pending_.clear();
  claimed_.clear();
}

void PseudoSpace::Claim(int32_t offset, int64_t size) {
  if (offset < 0 || size <= 0 || int64_t(offset) + size > kPseudoMaxFileSize) return;
  const int32_t first = offset / kPseudoUnit;
  const int32_t last = int32_t((int64_t(offset) + size - 1) / kPseudoUnit);
  if (claimed_.size() <= size_t(last >> 3)) claimed_.resize(size_t(last >> 3) + 1, 0);
  for (int32_t u = first; u <= last; ++u) claimed_[size_t(u >> 3)] |= uint8_t(1u << (u & 7));
}

uint8_t PseudoSpace::UsedByte(const std::vector<uint8_t>& bits, int32_t u) const {
  const uint8_t claimed = size_t(u >> 3) < claimed_.size() ? claimed_[size_t(u >> 3)] : 0;
  return bits[size_t((u >> 3) & 511)] | claimed;
}

void PseudoSpace::ResetNew(int32_t fileSize, int32_t pageTableOffset, int32_t page0Offset,
                           const uint8_t* page0, PseudoPageReader* reader) {
  Reset(fileSize, pageTableOffset, {page0Offset}, reader);
  pages_[0].loaded = true;
  pages_[0].bits.assign(page0, page0 + kPseudoPageBytes);
}

bool PseudoSpace::HasDirtyPages() const {
  return std::any_of(pages_.begin(), pages_.end(), [](const Page& p) { return p.dirty; });
}

OSErr PseudoSpace::Load(int32_t page) {
  Page& p = pages_[size_t(page)];
  if (p.loaded) return kNoErr;
  // A page lies in whole units after the header and inside the file.
  if (p.offset < kPseudoUnit || p.offset % kPseudoUnit != 0 ||
      int64_t(p.offset) + kPseudoPageBytes > fileSize_ || reader_ == nullptr) {
    return kPseudoErrDamaged;
  }
  std::vector<uint8_t> bits(kPseudoPageBytes);
  const OSErr err = reader_->ReadPage(p.offset, bits.data());
  if (err != kNoErr) return err;
  p.bits = std::move(bits);
  p.loaded = true;
  return kNoErr;
}

OSErr PseudoSpace::UnitUsed(int32_t unit, bool* used) {
  *used = false;
  const int32_t page = unit >> 12;
  if (unit < 0 || page >= pageCount()) return kNoErr;
  const OSErr err = Load(page);
  if (err != kNoErr) return err;
  *used = BitSet(pages_[size_t(page)].bits, unit);
  return kNoErr;
}

OSErr PseudoSpace::FindRun(int32_t count, int32_t* start, int32_t* nextHint) {
  const int32_t total = pageCount() * kPseudoUnitsPerPage;
  int32_t u = hint_;
  int32_t runStart = -1;
  int32_t firstClear = -1;
  bool found = false;
  while (u < total && !found) {
    const int32_t page = u >> 12;
    const OSErr err = Load(page);
    if (err != kNoErr) return err;
    const std::vector<uint8_t>& bits = pages_[size_t(page)].bits;
    const int32_t pageEnd = (page + 1) * kPseudoUnitsPerPage;
    while (u < pageEnd) {
      const uint8_t byte = UsedByte(bits, u);
      if ((u & 7) == 0 && (byte == 0xFF || byte == 0)) {
        // A whole byte at once: eight used or eight free units.
        if (byte == 0xFF) {
          runStart = -1;
        } else if (runStart < 0) {
          runStart = u;
          if (firstClear < 0) firstClear = u;
        }
        u += 8;
      } else {
        if ((byte >> (u & 7)) & 1) {
          runStart = -1;
        } else if (runStart < 0) {
          runStart = u;
          if (firstClear < 0) firstClear = u;
        }
        ++u;
      }
      if (runStart >= 0 && u - runStart >= count) {
        found = true;
        break;
      }
    }
  }
  if (runStart < 0) {
    // The last page ends with a used unit: start past every page.
    runStart = std::max(total, PseudoUnitsFor(fileSize_));
  }
  *start = runStart;
  *nextHint = (firstClear < 0 || firstClear == runStart) ? runStart + count : firstClear;
  return kNoErr;
}

bool PseudoSpace::SizeAfter(int64_t end, int64_t* size) const {
  int64_t s = std::max<int64_t>(fileSize_, PseudoRoundUp(end, kPseudoUnit));
  int32_t pages = pageCount();
  while (s <= kPseudoMaxFileSize && PseudoPagesFor(s) > pages) {
    ++pages;  // a new page goes at the next 512-byte boundary
    s = PseudoRoundUp(s, kPseudoPageBytes) + kPseudoPageBytes;
  }
  *size = s;
  return s <= kPseudoMaxFileSize && pages <= kPseudoMaxPages;
}

OSErr PseudoSpace::SetUnits(int32_t unit, int32_t count, std::vector<int32_t>* made) {
  const int32_t end = unit + count;
  int32_t u = unit;
  while (u < end) {
    const int32_t page = u >> 12;
    while (page >= pageCount()) {
      Page fresh;
      fresh.loaded = true;
      fresh.bits.assign(kPseudoPageBytes, 0);
      pages_.push_back(std::move(fresh));
      table_.push_back(-1);
      made->push_back(pageCount() - 1);
    }
    const OSErr err = Load(page);
    if (err != kNoErr) return err;
    Page& p = pages_[size_t(page)];
    p.dirty = true;
    // This page's share of the run: whole bytes at once, the ends bit by bit.
    const int32_t pageEnd = std::min(end, (page + 1) * kPseudoUnitsPerPage);
    for (; u < pageEnd; ++u) {
      if ((u & 7) == 0 && u + 8 <= pageEnd) {
        p.bits[size_t((u >> 3) & 511)] = 0xFF;
        u += 7;
      } else {
        p.bits[size_t((u >> 3) & 511)] |= uint8_t(1u << (u & 7));
      }
    }
  }
  return kNoErr;
}

OSErr PseudoSpace::ClearUnits(int32_t unit, int32_t count) {
  const int32_t end =
      std::min<int64_t>(int64_t(unit) + count, int64_t(pageCount()) * kPseudoUnitsPerPage);
  for (int32_t u = std::max(unit, 0); u < end; ++u) {
    const int32_t page = u >> 12;
    const OSErr err = Load(page);
    if (err != kNoErr) return err;
    Page& p = pages_[size_t(page)];
    p.bits[size_t((u >> 3) & 511)] &= uint8_t(~(1u << (u & 7)));
    if (size_t(u >> 3) < claimed_.size()) claimed_[size_t(u >> 3)] &= uint8_t(~(1u << (u & 7)));
    p.dirty = true;
    hint_ = std::min(hint_, u);
  }
  return kNoErr;
}

OSErr PseudoSpace::Allocate(int64_t bytes, int32_t* offset, bool* grewPages) {
  if (grewPages) *grewPages = false;
  if (bytes > kPseudoMaxFileSize) return kDskFulErr;
  const int32_t units = std::max(1, PseudoUnitsFor(std::max<int64_t>(bytes, 1)));
  int32_t start = 0;
  int32_t nextHint = 0;
  OSErr err = FindRun(units, &start, &nextHint);
  if (err != kNoErr) return err;
  const int64_t startOffset = int64_t(start) * kPseudoUnit;
  const int64_t end = startOffset + std::max<int64_t>(bytes, 1);
  int64_t finalSize = 0;
  if (!SizeAfter(end, &finalSize)) return kDskFulErr;

  std::vector<int32_t> made;
  err = SetUnits(start, units, &made);
  if (err != kNoErr) return err;
  fileSize_ = int32_t(std::max<int64_t>(fileSize_, PseudoRoundUp(end, kPseudoUnit)));
  // Pages made on the way, in order, each at the next 512-byte boundary; a
  // page's own units may make one more page, which then follows it.
  for (size_t i = 0; i < made.size(); ++i) {
    const int32_t page = made[i];
    const int32_t at = int32_t(PseudoRoundUp(fileSize_, kPseudoPageBytes));
    pages_[size_t(page)].offset = at;
    pages_[size_t(page)].dirty = true;
    table_[size_t(page)] = at;
    fileSize_ = at + kPseudoPageBytes;
    err = SetUnits(at / kPseudoUnit, kPseudoPageBytes / kPseudoUnit, &made);
    if (err != kNoErr) return err;
    tableChanged_ = true;
  }
  hint_ = nextHint;
  if (grewPages) *grewPages = !made.empty();
  *offset = int32_t(startOffset);
  return kNoErr;
}

void PseudoSpace::FreeLater(int32_t offset, int64_t size) {
  if (size <= 0 || offset < 0) return;
  const int32_t first = offset / kPseudoUnit;
  const int32_t last = int32_t((int64_t(offset) + size - 1) / kPseudoUnit);
  pending_.push_back(Area{first, last - first + 1});
}

OSErr PseudoSpace::FreeNow(int32_t offset, int64_t size) {
  if (size <= 0 || offset < 0) return kNoErr;
  const int32_t first = offset / kPseudoUnit;
  const int32_t last = int32_t((int64_t(offset) + size - 1) / kPseudoUnit);
  return ClearUnits(first, last - first + 1);
}

OSErr PseudoSpace::CommitFrees() {
  OSErr first = kNoErr;
  for (const Area& a : pending_) {
    const OSErr err = ClearUnits(a.unit, a.count);
    if (err != kNoErr && first == kNoErr) first = err;  // the area stays used: safe
  }
  pending_.clear();
  return first;
}

OSErr PseudoSpace::MovePageTableIfNeeded() {
  if (tableOffset_ != kPseudoFirstPageTableOffset || pageCount() < kPseudoPageTableMoveAt) {
    return kNoErr;
  }
  int32_t at = 0;
  const OSErr err = Allocate(kPseudoLargePageTableBytes, &at);
  if (err != kNoErr) return err;
  FreeLater(kPseudoFirstPageTableOffset, kPseudoSmallPageTableBytes);
  tableOffset_ = at;
  tableChanged_ = true;
  return kNoErr;
}

OSErr PseudoSpace::CopyBits(std::vector<uint8_t>* bits) {
  bits->clear();
  bits->reserve(size_t(pageCount()) * kPseudoPageBytes);
  for (int32_t p = 0; p < pageCount(); ++p) {
    const OSErr err = Load(p);
    if (err != kNoErr) return err;
    bits->insert(bits->end(), pages_[size_t(p)].bits.begin(), pages_[size_t(p)].bits.end());
  }
  return kNoErr;
}
