#include "maintenance/compact/compact_read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "engine/context/engine_errors.h"
#include "engine/datafile/address_table.h"
#include "engine/records/record_block.h"
#include "engine/records/record_pack.h"

namespace compact_detail {
namespace {

// A segment reader's buffer: the records are read from the file's start to
// its end.
constexpr size_t kReaderBuffer = 256 * 1024;

}  // namespace

RecordReadAhead::RecordReadAhead(const CompactRun& run, bool onThread)
    : run_(run), reader_(run, kReaderBuffer) {
  if (!onThread) return;
  try {
    thread_ = std::thread([this] { Run(); });
    threaded_ = true;
  } catch (const std::system_error&) {
    threaded_ = false;  // read on the copy's thread instead
  }
}

RecordReadAhead::~RecordReadAhead() {
  if (!threaded_) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void RecordReadAhead::Run() {
  for (;;) {
    Batch batch;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty()) {
        batch = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    batch.steps.clear();
    batch.bytes.clear();
    bool more = false;
    const int16_t failure = FillBatchCaught(&batch, &more);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || ready_.size() < kBatchesAhead; });
    if (stopping_) return;
    if (failure == 0 && !batch.steps.empty()) ready_.push_back(std::move(batch));
    if (failure != 0 || !more) {
      failure_ = failure;
      done_ = true;
      changed_.notify_all();
      return;
    }
    changed_.notify_all();
  }
}

const AheadStep* RecordReadAhead::Next(uint8_t** bytes) {
  while (next_ >= current_.steps.size()) {
    next_ = 0;
    if (threaded_) {
      std::unique_lock<std::mutex> lock(mutex_);
      // The batch done with goes back to the thread to be filled again.
      if (current_.bytes.capacity() > 0) spare_.push_back(std::move(current_));
      current_ = Batch{};
      changed_.wait(lock, [this] { return done_ || !ready_.empty(); });
      if (ready_.empty()) return nullptr;  // done, or failed
      current_ = std::move(ready_.front());
      ready_.pop_front();
      lock.unlock();
      changed_.notify_all();
    } else {
      current_.steps.clear();
      current_.bytes.clear();
      if (failure_ != 0) return nullptr;
      bool more = false;
      failure_ = FillBatchCaught(&current_, &more);
      if (failure_ != 0 || (!more && current_.steps.empty())) return nullptr;
    }
  }
  const AheadStep& step = current_.steps[next_++];
  *bytes = step.kind == AheadStep::kRecord ? current_.bytes.data() + step.offset : nullptr;
  return &step;
}

// No exception leaves the read-ahead: memory running out is -108.
int16_t RecordReadAhead::FillBatchCaught(Batch* batch, bool* more) {
  try {
    *more = FillBatch(batch);
    return 0;
  } catch (const std::bad_alloc&) {
    return kEngineErrMemory;
  } catch (const std::length_error&) {
    return kEngineErrMemory;
  }
}

bool RecordReadAhead::FillBatch(Batch* batch) {
  batch->steps.reserve(kBatchSteps);
  batch->bytes.reserve(kBatchBytes + kBatchBytes / 8);
  const auto full = [&] {
    return batch->bytes.size() >= kBatchBytes || batch->steps.size() >= kBatchSteps;
  };
  const auto& tables = run_.addressTables;
  while (!full()) {
    while (table_ < tables.size() && number_ >= tables[table_].count) {
      ++table_;
      number_ = 0;
    }
    if (table_ >= tables.size()) return false;
    if (number_ % kRecordAddressPageEntries == 0) AddPage(batch);
    // The rest of the page's numbers, as far as the batch takes them.
    const int32_t pageEnd = int32_t(std::min<int64_t>(
        tables[table_].count, int64_t(number_ | (kRecordAddressPageEntries - 1)) + 1));
    do {
      const DataAddress a = page_[size_t(number_ % kRecordAddressPageEntries)];
      if (a > 0) AddRecord(batch, a);
      else batch->steps.push_back(AheadStep{});
      ++number_;
    } while (number_ < pageEnd && !full());
  }
  return true;
}

// The page's record addresses: decoded from the old file's page, or, for a
// lost page, the blocks found by their tags.  Entries that stay empty on a
// page that was there are records that could not be read.
void RecordReadAhead::AddPage(Batch* batch) {
  const OldAddressTable& t = run_.addressTables[table_];
  const int32_t index = number_ / kRecordAddressPageEntries;
  const int32_t entries = std::min(kRecordAddressPageEntries, t.count - number_);
  AheadStep step;
  step.kind = AheadStep::kPage;
  page_.assign(size_t(entries), 0);
  const DataAddress at = t.directory[size_t(index)];
  if (t.lost[size_t(index)]) {
    int32_t found = 0;
    for (auto it = t.byTags.lower_bound(number_);
         it != t.byTags.end() && it->first < number_ + entries; ++it, ++found)
      page_[size_t(it->first - number_)] = it->second.address;
    step.skipped = entries - found;
    step.fromTags = found;
  } else if (at != 0) {
    const int32_t bytes = entries * 8;
    stored_.resize(size_t(bytes));
    if (!reader_.Read(at, 0, stored_.data(), bytes)) {
      step.skipped = entries;
    } else {
      AddressPageEntry entry;
      for (int32_t slot = 0; slot < entries; ++slot) {
        DecodeRecordAddressEntry(stored_.data(), bytes, slot, run_.old.native, &entry);
        page_[size_t(slot)] = entry.address;
      }
    }
  }
  batch->steps.push_back(step);
}

// Reads, checks and normalises the block at address for the current number;
// skipped when it does not match or cannot be read.  The length is checked
// against the segment before anything is allocated for it.
void RecordReadAhead::AddRecord(Batch* batch, DataAddress address) {
  AheadStep step;
  step.kind = AheadStep::kSkipped;
  const size_t segment = size_t(AddressSegmentIndex(address));
  const int64_t end = segment < run_.old.segments.size() ? run_.old.segments[segment].size : 0;
  RecordBlockHeader& head = step.head;
  const uint8_t* raw = reader_.View(address, 0, kBlockHeaderBytes);
  if (raw == nullptr ||
      DecodeRecordBlockHeader(raw, AddressOffset(address), end, &head) != BlockHeaderFault::kNone ||
      !head.Names(int16_t(table_ + 1), number_)) {
    batch->steps.push_back(step);
    return;
  }
  // The record goes after room for the header the copy writes in front of it.
  const size_t start = batch->bytes.size();
  const size_t offset = start + kBlockHeaderBytes;
  batch->bytes.resize(offset + size_t(head.length));
  uint8_t* data = batch->bytes.data() + offset;
  // The engine's own checks: the checksum of 0x5555 and 0x4447 blocks (a
  // big-endian one as its writer stored it), and an image that parses.
  // Most records lie in the reader's buffer: copied from there at once.
  const uint8_t* stored = reader_.View(address, kBlockHeaderBytes, head.length);
  if (stored != nullptr) std::memcpy(data, stored, size_t(head.length));
  if ((stored == nullptr && !reader_.Read(address, kBlockHeaderBytes, data, head.length)) ||
      (head.Checksummed() && !RecordBlockChecksumMatches(head, data)) ||
      (head.big && RecordSwapImage(data, head.length, false) < 0)) {
    batch->bytes.resize(start);
    batch->steps.push_back(step);
    return;
  }
  step.kind = AheadStep::kRecord;
  step.offset = offset;
  batch->steps.push_back(step);
}

}  // namespace compact_detail
