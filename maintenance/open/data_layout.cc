#include "maintenance/open/data_layout.h"

#include <cstring>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/datafile/data_file.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_block.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_files.h"
#include "platform/tbx_swap.h"

namespace {

// Records looked at per table, and the numbers searched for them.
constexpr int32_t kSampledRecords = 4;
constexpr int32_t kSearchedNumbers = 256;
// The record block handle: a 6-byte prefix, then the packed record.
constexpr int32_t kPrefixBytes = 6;
constexpr int32_t kImageHeadBytes = 8;

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Whether a packed image (host order, bytes long) fits the table's fields.
bool ImageFits(const uint8_t* image, int32_t bytes, const DescriptorView& fields) {
  if (bytes < kImageHeadBytes) return false;
  const int16_t count = Get16(image + 4);
  if (count < 0 || count > fields.FieldCount() || kImageHeadBytes + 4 * int32_t(count) > bytes)
    return false;
  for (int16_t f = 1; f <= count; ++f)
    if (image[kImageHeadBytes + 4 * (f - 1)] != fields.FieldType(f)) return false;
  return true;
}

int32_t FileOrder32(int32_t v) {
  return gDataFile.native ? v : int32_t(TbxByteSwap32(uint32_t(v)));
}

// Whether count bytes at a data address lie inside the file of an open
// segment: positioning past a file's end would grow it.
bool InFile(DataAddress address, int32_t count) {
  if (address <= 0 || size_t(AddressSegmentIndex(address)) >= gDataFile.segments.size())
    return false;
  const SegmentRecord& s = gDataFile.segments[size_t(AddressSegmentIndex(address))];
  int64_t length = 0;
  return s.ref > 0 && TbxFileGetLength(s.ref, &length) == kNoErr &&
         AddressOffset(address) + count <= length;
}

bool ReadInFile(void* out, int32_t count, DataAddress address) {
  return InFile(address, count) && ReadAtDataAddress(out, count, address, 0, true) == 0;
}

// The entries (address, stored length) of the first numbers of a table, read
// straight from the file: the engine's own lookup would report an unreadable
// page as damage, and the opening only looks.  Fewer (or none) when the
// directory or the page cannot be read.
std::vector<int32_t> FirstAddressEntries(const DataTableEntry& e, int32_t numbers) {
  std::vector<int32_t> entries;
  int32_t page = 0;
  if (e.pageCount <= 0 || !ReadInFile(&page, 4, e.directory)) return entries;
  page = FileOrder32(page);
  if (page <= 0) return entries;
  entries.assign(size_t(numbers) * 2, 0);
  if (!ReadInFile(entries.data(), numbers * 8, page)) return {};
  for (int32_t& v : entries) v = FileOrder32(v);
  return entries;
}

// 1 when record n of the table reads and fits, 0 when it reads and does not,
// -1 when it cannot be read (no evidence).
int ReadRecordFits(int16_t table, int32_t n, DataAddress a, int32_t length, TbxHandle descriptor) {
  if (length <= kBlockHeaderBytes || !InFile(a, length)) return -1;
  bool notCached = false;
  int16_t blockError = 0;
  const TbxHandle block =
      ReadRecordBlockExact(descriptor, table, n, a, length, &notCached, &blockError);
  if (!block) return -1;
  const int32_t bytes = CacheHandleSize(block) - kPrefixBytes;
  const auto* image = static_cast<const uint8_t*>(CacheHandleLock(block)) + kPrefixBytes;
  const bool fits = ImageFits(image, bytes, DescriptorView(descriptor));
  CacheHandleUnlock(block);
  if (notCached) CacheHandleDispose(block);
  return fits ? 1 : 0;
}

}  // namespace

std::string DataFileLayoutMismatch() {
  const int16_t tables = TableBlockCount();
  for (int16_t t = 1; t <= tables; ++t) {
    DataTableEntry e;
    if (!GetTableEntry(t, &e) || e.recordCount <= 0) continue;
    const TbxHandle descriptor = EngineTableDescriptor(t);
    if (!descriptor)
      return "table " + std::to_string(t) + " holds records and the structure has no table " +
             std::to_string(t);
    int32_t sampled = 0;
    bool fits = false;
    const int32_t searched = e.recordCount < kSearchedNumbers ? e.recordCount : kSearchedNumbers;
    const std::vector<int32_t> entries = FirstAddressEntries(e, searched);
    for (int32_t n = 0; 2 * size_t(n) < entries.size() && sampled < kSampledRecords && !fits; ++n) {
      const int result =
          ReadRecordFits(t, n, entries[2 * size_t(n)], entries[2 * size_t(n) + 1], descriptor);
      if (result < 0) continue;
      ++sampled;
      fits = result == 1;
    }
    EngineClearError();
    if (sampled > 0 && !fits)
      return "the records of table " + std::to_string(t) +
             " do not have the fields of the "
             "structure's table " +
             std::to_string(t);
  }
  return "";
}
