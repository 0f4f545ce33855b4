#include "maintenance/occupancy/data_occupancy.h"

#include <bit>
#include <cstring>

#include "engine/context/engine_errors.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/file_io.h"

namespace {

// Where the page table of segment index i (0 = the first) begins.
// A segment's page table has room for 16384 bytes of addresses.

// A handle disposed when the scope ends.
class OwnedHandle {
 public:
  explicit OwnedHandle(int32_t size) : handle_(TbxHandleNew(size)) {}
  ~OwnedHandle() {
    if (handle_) TbxHandleDispose(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  TbxHandle get() const { return handle_; }
  explicit operator bool() const { return bool(handle_); }

 private:
  TbxHandle handle_;
};

// Reads count bytes at offset of an open file with the retrying reader.
OSErr ReadAt(int16_t ref, int32_t offset, void* buffer, int32_t count) {
  OSErr err = TbxFileSetPos(ref, kTbxFromStart, offset);
  if (err == kNoErr) err = FileReadRetry(buffer, &count, ref);
  return err;
}

// Used bits of one bitmap page, eight at a time from each byte.
int32_t CountUsedUnits(const uint8_t* page) {
  int32_t n = 0;
  for (int32_t i = 0; i < kBitmapPageBytes; ++i) n += std::popcount(page[i]);
  return n;
}

// The bytes one segment's bitmap marks as used.  0 or the code that ends the
// computation; *damaged is set for a page address outside the open files.
int16_t SegmentUsedBytes(size_t index, double* used, bool* damaged) {
  const SegmentRecord& s = gDataFile.segments[index];
  const int32_t unit = s.shift == 6 ? 64 : 128;
  const int32_t pages = OccupancyBitmapPages(s.size, unit);
  if (pages > kBitmapDirectoryEntries) return kEngineErrNotDataFile;
  if (pages == 0) return 0;
  OwnedHandle table(pages * 4);
  if (!table) return kEngineErrMemory;
  HandleStateSaver lockedTable(table.get());
  auto* addresses = lockedTable.as<int32_t>();
  const int32_t tableAt = kBitmapDirectoryOffset + (index == 0 ? s.blockSize : 0);
  if (OSErr err = ReadAt(s.ref, tableAt, addresses, pages * 4); err != kNoErr) return err;
  if (!gDataFile.native) TbxSwap32Array(addresses, pages * 4);

  OwnedHandle buffer(kBitmapPageBytes);
  if (!buffer) return kEngineErrMemory;
  HandleStateSaver lockedBuffer(buffer.get());
  auto* page = lockedBuffer.as<uint8_t>();
  for (int32_t k = 0; k < pages; ++k) {
    const DataAddress at = addresses[k];
    const size_t segment = size_t(AddressSegmentIndex(at));
    // A page must lie in an open segment; one that does not is damage, not a
    // reason to read somewhere else.
    if (at <= 0 || segment >= gDataFile.segments.size() || gDataFile.segments[segment].ref <= 0 ||
        ReadAt(gDataFile.segments[segment].ref, AddressOffset(at), page, kBitmapPageBytes) !=
            kNoErr) {
      *damaged = true;
      continue;
    }
    *used += double(CountUsedUnits(page)) * unit;
  }
  return 0;
}

}  // namespace

int32_t OccupancyBitmapPages(int32_t capacity, int32_t unitBytes) {
  if (capacity <= 0 || unitBytes <= 0) return 0;
  const int64_t perPage = int64_t(kBlocksPerBitmapPage) * unitBytes;
  return int32_t((int64_t(capacity) + perPage - 1) / perPage);
}

int32_t OccupancyPercent(double used, double total) {
  const double totalKb = total / 1024;
  if (totalKb == 0) return 0;
  return int32_t((used / 1024) * 100 / totalKb);
}

int16_t ComputeDataOccupancy(double* used, double* total, int32_t* percent) {
  *percent = 0;
  double usedBytes = 0, totalBytes = 0;
  bool damaged = false;
  for (size_t i = 0; i < gDataFile.segments.size(); ++i) {
    const SegmentRecord& s = gDataFile.segments[i];
    // A segment that is not open (a missing file) has no bytes to count.
    if (s.ref <= 0) continue;
    int32_t length = 0;
    FileGetEOF(s.ref, &length);
    totalBytes += length;
    if (int16_t err = SegmentUsedBytes(i, &usedBytes, &damaged); err != 0) return err;
  }
  *used = usedBytes;
  *total = totalBytes;
  *percent = OccupancyPercent(usedBytes, totalBytes);
  return damaged ? int16_t(kEngineErrBlockDamaged) : int16_t(0);
}
