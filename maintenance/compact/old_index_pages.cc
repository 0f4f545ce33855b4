#include "maintenance/compact/old_index_pages.h"

#include <algorithm>
#include <new>

#include "engine/context/engine_errors.h"
#include "engine/index/index_descriptor.h"

namespace compact_detail {
namespace {

// The index pages mostly follow one another in the file, in runs broken by
// the record blocks between them: reads of 64 KB take them with little read
// twice (measured: a quarter less than 256 KB, half the calls of 32 KB).
constexpr size_t kReaderBufferBytes = 64 * 1024;

}  // namespace

int32_t IndexPagesToCopy(const CompactRun& run, int32_t index) {
  if (index < 0 || size_t(index + 1) * kIndexDescriptorBytes > run.oldDescriptors.size()) return 0;
  const IndexDescriptor d =
      DecodeIndexDescriptor(run.oldDescriptors.data() + size_t(index) * kIndexDescriptorBytes);
  if (d.keyKind == kIndexFreeSlotKind) return 0;
  return std::clamp(d.pageCount, 0, kIndexPageDirectoryEntries * kIndexPageAddressPageEntries);
}

OldIndexPages::OldIndexPages(const CompactRun& run) : run_(run), reader_(run, kReaderBufferBytes) {}

const OldIndexPage* OldIndexPages::Next(uint8_t** bytes) {
  *bytes = nullptr;
  if (failure_ != 0 || !NextCaught()) return nullptr;
  if (current_.kind == OldIndexPage::kPage) *bytes = bytes_.data();
  return &current_;
}

// No exception leaves the reading: memory running out is -108.
bool OldIndexPages::NextCaught() {
  try {
    if (page_ >= pages_ && !StartIndex()) return false;
    ReadPage();
    return true;
  } catch (const std::bad_alloc&) {
    failure_ = kEngineErrMemory;
  } catch (const std::length_error&) {
    failure_ = kEngineErrMemory;
  }
  return false;
}

// The next descriptor with pages, its directory read (or, when it cannot
// be, all its pages counted as missing).
bool OldIndexPages::StartIndex() {
  const int32_t count = int32_t(run_.oldDescriptors.size() / kIndexDescriptorBytes);
  while (++index_ < count) {
    pages_ = IndexPagesToCopy(run_, index_);
    page_ = 0;
    if (pages_ == 0) continue;
    const IndexDescriptor d =
        DecodeIndexDescriptor(run_.oldDescriptors.data() + size_t(index_) * kIndexDescriptorBytes);
    directory_.assign(kIndexPageDirectoryEntries, 0);
    if (!reader_.Read(d.directory, 0, directory_.data(), kIndexPageDirectoryBytes)) {
      std::fill(directory_.begin(), directory_.end(), 0);
      leftOut_ += pages_;
    }
    return true;
  }
  pages_ = page_ = 0;
  return false;
}

// The current page: its address from its block of page addresses (read at
// the block's first page), its head checked, its bytes read.
void OldIndexPages::ReadPage() {
  current_ = OldIndexPage{};
  const int32_t p = page_++;
  if (p % kIndexPageAddressPageEntries == 0) {
    const int32_t entries = std::min(kIndexPageAddressPageEntries, pages_ - p);
    block_.assign(size_t(entries) * 8, 0);
    const DataAddress table = directory_[size_t(p / kIndexPageAddressPageEntries)];
    if (!reader_.Read(table, 0, block_.data(), entries * 8)) {
      std::fill(block_.begin(), block_.end(), 0);
      if (table != 0) leftOut_ += entries;
    }
  }
  current_.leftOut = leftOut_;
  leftOut_ = 0;
  AddressPageEntry entry;
  DecodeIndexPageAddressEntry(block_.data(), int32_t(block_.size()),
                              p % kIndexPageAddressPageEntries, true, &entry);
  const DataAddress a = entry.address;
  if (a <= 0) return;
  current_.kind = OldIndexPage::kLost;
  uint8_t head[kStoredIndexPageHeadBytes];
  StoredIndexPageHead& ph = current_.head;
  if (!reader_.Read(a, 0, head, kStoredIndexPageHeadBytes) ||
      !DecodeStoredIndexPageHead(head, true, kMaxIndexPageEntries,
                                 reader_.SegmentEnd(a) - AddressOffset(a), &ph))
    return;
  if (ph.count == 0) {
    current_.kind = OldIndexPage::kEmpty;
  } else if (ph.dataLength > 0) {
    const int32_t length = ph.StoredBytes();
    if (bytes_.size() < size_t(length)) bytes_.resize(size_t(length));
    if (reader_.Read(a, 0, bytes_.data(), length)) current_.kind = OldIndexPage::kPage;
  }
}

}  // namespace compact_detail
