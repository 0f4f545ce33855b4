#include "maintenance/compact/compact_index_ahead.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "engine/context/engine_errors.h"
#include "engine/index/index_descriptor.h"

namespace compact_detail {
namespace {

constexpr size_t kBatchPages = 8192;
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

IndexReadAhead::IndexReadAhead(const CompactRun& run, bool onThread)
    : run_(run), reader_(run, kReaderBufferBytes) {
  if (!onThread) return;
  try {
    thread_ = std::thread([this] { Run(); });
    threaded_ = true;
  } catch (const std::system_error&) {
    threaded_ = false;  // read on the copy's thread instead
  }
}

IndexReadAhead::~IndexReadAhead() {
  if (!threaded_) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void IndexReadAhead::Run() {
  for (;;) {
    Batch batch;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty()) {
        batch = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    batch.pages.clear();
    batch.bytes.clear();
    bool more = false;
    const int16_t failure = FillBatchCaught(&batch, &more);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || ready_.size() < kBatchesAhead; });
    if (stopping_) return;
    if (failure == 0 && !batch.pages.empty()) ready_.push_back(std::move(batch));
    if (failure != 0 || !more) {
      failure_ = failure;
      done_ = true;
      changed_.notify_all();
      return;
    }
    changed_.notify_all();
  }
}

const IndexAheadPage* IndexReadAhead::Next(uint8_t** bytes) {
  while (next_ >= current_.pages.size()) {
    next_ = 0;
    if (threaded_) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (current_.bytes.capacity() > 0) spare_.push_back(std::move(current_));
      current_ = Batch{};
      changed_.wait(lock, [this] { return done_ || !ready_.empty(); });
      if (ready_.empty()) return nullptr;  // done, or failed
      current_ = std::move(ready_.front());
      ready_.pop_front();
      lock.unlock();
      changed_.notify_all();
    } else {
      current_.pages.clear();
      current_.bytes.clear();
      if (failure_ != 0) return nullptr;
      bool more = false;
      failure_ = FillBatchCaught(&current_, &more);
      if (failure_ != 0 || (!more && current_.pages.empty())) return nullptr;
    }
  }
  IndexAheadPage& page = current_.pages[next_++];
  *bytes = page.kind == IndexAheadPage::kPage ? current_.bytes.data() + page.offset : nullptr;
  return &page;
}

// No exception leaves the read-ahead: memory running out is -108.
int16_t IndexReadAhead::FillBatchCaught(Batch* batch, bool* more) {
  try {
    *more = FillBatch(batch);
    return 0;
  } catch (const std::bad_alloc&) {
    return kEngineErrMemory;
  } catch (const std::length_error&) {
    return kEngineErrMemory;
  }
}

bool IndexReadAhead::FillBatch(Batch* batch) {
  batch->pages.reserve(kBatchPages);
  batch->bytes.reserve(kBatchBytes + kBatchBytes / 8);
  int32_t leftOut = 0;
  while (batch->bytes.size() < kBatchBytes && batch->pages.size() < kBatchPages) {
    if (page_ >= pages_ && !StartIndex(&leftOut)) return false;
    AddPage(batch, &leftOut);
  }
  return true;
}

// The next descriptor with pages, its directory read (or, when it cannot
// be, all its pages counted as missing).
bool IndexReadAhead::StartIndex(int32_t* leftOut) {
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
      *leftOut += pages_;
    }
    return true;
  }
  pages_ = page_ = 0;
  return false;
}

// The current page: its address from its block of page addresses (read at
// the block's first page), its head checked, its bytes read.
void IndexReadAhead::AddPage(Batch* batch, int32_t* leftOut) {
  IndexAheadPage step;
  const int32_t p = page_++;
  if (p % kIndexPageAddressPageEntries == 0) {
    const int32_t entries = std::min(kIndexPageAddressPageEntries, pages_ - p);
    block_.assign(size_t(entries) * 8, 0);
    const DataAddress table = directory_[size_t(p / kIndexPageAddressPageEntries)];
    if (!reader_.Read(table, 0, block_.data(), entries * 8)) {
      std::fill(block_.begin(), block_.end(), 0);
      if (table != 0) *leftOut += entries;
    }
  }
  step.leftOut = *leftOut;
  *leftOut = 0;
  AddressPageEntry entry;
  DecodeIndexPageAddressEntry(block_.data(), int32_t(block_.size()),
                              p % kIndexPageAddressPageEntries, true, &entry);
  const DataAddress a = entry.address;
  if (a > 0) {
    step.kind = IndexAheadPage::kLost;
    uint8_t head[kStoredIndexPageHeadBytes];
    StoredIndexPageHead& ph = step.head;
    if (reader_.Read(a, 0, head, kStoredIndexPageHeadBytes) &&
        DecodeStoredIndexPageHead(head, true, kMaxIndexPageEntries,
                                  reader_.SegmentEnd(a) - AddressOffset(a), &ph)) {
      if (ph.count == 0) {
        step.kind = IndexAheadPage::kEmpty;
      } else if (ph.dataLength > 0) {
        const size_t offset = batch->bytes.size();
        const int32_t length = ph.StoredBytes();
        batch->bytes.resize(offset + size_t(length));
        if (reader_.Read(a, 0, batch->bytes.data() + offset, length)) {
          step.kind = IndexAheadPage::kPage;
          step.offset = offset;
        } else {
          batch->bytes.resize(offset);
        }
      }
    }
  }
  batch->pages.push_back(step);
}

}  // namespace compact_detail
