// The stored layout of the data file: every offset and size of its
// structures, the split of a DataAddress, and one checked decoder per
// structure that a reader takes from the file.  No other file defines a
// stored size of the data file; each reader decodes through these calls so
// that every check (tag, length, the segment's end) is made once, before
// anything is allocated for what a length field says.
//
// DataAddress: a 32-bit value; its low 6 bits are the segment index 0-63
// (0 = the first segment, which holds the header), the rest with those bits
// cleared is the byte offset in that segment file.  -1 means no address.
//
// Structures (the layouts of the header, table header block and segment
// table are drawn in data_file.h, the index descriptor in
// engine/index/index_descriptor.h, the index page in engine/index/index_page.h):
//   structure                      bytes    entries
//   data file header                  64
//   table header block head           42    then 32 per table
//   saved segment record             326    one per segment
//   segment bitmap page directory  16384    4096 page addresses
//   segment bitmap page              512    4096 blocks, one bit each
//   record block header               14    then the packed record
//   record address directory       16384    4096 DataAddresses of pages
//   record address page            32768    4096 {address, stored length}
//   index descriptor                  44    one per index
//   index page directory            2048    512 DataAddresses of pages
//   index page-address page         4096    512 {page address, length}
//   stored index page head             8    then data and 4 per entry,
//                                           the whole rounded up to 512
// doc/formats/data_file.md describes each with its decoder.
// Layout version 2 (read only by the conversion) had record address pages
// of 16384 bytes (4096 4-byte addresses) and index page-address pages of
// 2048 bytes (512 4-byte addresses).
//
// RecordBlock header (at the record's DataAddress):
//   0  int16  tag: 0x5555 little-endian (every block this system writes);
//             0x4447 big-endian, checksum verified; 0x4444 big-endian,
//             checksum not verified
//   2  uint16 checksum: XorWords over the first (length & 0xFFFE) bytes of
//             the packed record (length taken modulo 65536); of a big-endian
//             block computed over the bytes as stored, then byte-swapped
//   4  uint16 packed date written (bits 0-6 year, 7-10 month, 11-15 day)
//   6  uint32 (record number << 8) | table number
//   10 int32  length of the packed record that follows
// A header whose tag does not read 0x5555 in host order is big-endian: its
// fields are read as three 16-bit and two 32-bit big-endian values.
//
// Stored index page (at its DataAddress, in the file's order):
//   0  int16  data length D     2 int16 entry count N (1-256)
//   4  int32  leftmost child page, -1 on a leaf
//   8  D      the entries       8+D 4N int32 entry offsets from byte 8
#pragma once

#include <cstdint>
#include <cstring>

#include "kernel/containers/byte_routines.h"
#include "platform/tbx_swap.h"

using DataAddress = int32_t;

// ---- DataAddress ----
constexpr int32_t kMaxSegments = 64;
constexpr int32_t kAddressSegmentMask = kMaxSegments - 1;

// The segment index (0-63, 0 the first segment) an address names.
constexpr int32_t AddressSegmentIndex(DataAddress address) { return address & kAddressSegmentMask; }
// The byte offset in its segment's file an address names.
constexpr int64_t AddressOffset(DataAddress address) {
  return int64_t(address & ~kAddressSegmentMask);
}
// The address of offset (a multiple of 64) in segment index 0-63.
constexpr DataAddress MakeDataAddress(int32_t segmentIndex, int64_t offset) {
  return DataAddress(int32_t(offset) | (segmentIndex & kAddressSegmentMask));
}

// ---- the data file header, table header block and segment table ----
constexpr int32_t kDataHeaderBytes = 64;
constexpr int32_t kTableBlockHeadBytes = 42;
constexpr int32_t kDataTableEntryBytes = 32;
constexpr int32_t kSavedSegmentBytes = 326;

// ---- a segment's space bitmap ----
// The directory lies 512 bytes into a segment (after its number), in the
// first segment one allocation block further (after the header's block).
constexpr int32_t kBitmapDirectoryOffset = 512;
constexpr int32_t kBitmapDirectoryBytes = 16384;
constexpr int32_t kBitmapDirectoryEntries = kBitmapDirectoryBytes / 4;
constexpr int32_t kBitmapPageBytes = 512;
constexpr int32_t kBlocksPerBitmapPage = kBitmapPageBytes * 8;

// ---- record address tables ----
constexpr int32_t kAddressDirectoryBytes = 0x4000;
constexpr int32_t kAddressDirectoryEntries = kAddressDirectoryBytes / 4;
constexpr int32_t kRecordAddressPageBytes = 0x8000;
constexpr int32_t kRecordAddressPageEntries = 4096;
static_assert(kRecordAddressPageEntries * 8 == kRecordAddressPageBytes);
// Layout version 2: one 4-byte address per record.
constexpr int32_t kOldRecordAddressPageBytes = 0x4000;

// ---- index descriptors and index page-address tables ----
constexpr int32_t kIndexDescriptorBytes = 44;
// The descriptors' block takes whole 512-byte units.
constexpr int32_t kIndexDescriptorRounding = 512;
// Offsets in an IndexDescriptor and the values stored there.
enum : int32_t {
  kIndexDescPageCount = 0,    // int32 page numbers handed out
  kIndexDescRoot = 4,         // int32 root page, -1 empty
  kIndexDescFreeHead = 8,     // int32 first freed page, -1 none
  kIndexDescKeyKind = 12,     // uint8 key kind, kIndexFreeSlotKind for a free slot
  kIndexDescState = 13,       // uint8 run-time state
  kIndexDescDirectory = 14,   // DataAddress of the page directory
  kIndexDescRunTime1 = 18,    // run-time: handle of the loaded directory
  kIndexDescRunTime2 = 22,    // run-time: handle of the loaded address pages
  kIndexDescFlags = 26,       // uint8 flags
  kIndexDescHalfOrder = 27,   // uint8 half the maximum entries per page
  kIndexDescDefinition = 28,  // int16 field, int16 table, int16 depth, 5 x int16 path
  kIndexDescField = 28,
  kIndexDescTable = 30,
  kIndexDescPathDepth = 32,
  kIndexDescPath = 34,
  kIndexDescMaxPath = 5,
  kIndexDefinitionBytes = 16,
  kIndexFreeSlotKind = 5,
  kIndexStateUpdating = 16,
  kIndexStateRebuild = 1,
  kIndexFlagDirectoryChanged = 0x01,
  kIndexFlagChanged = 0x02,
};
static_assert(kIndexDescPath + 2 * kIndexDescMaxPath == kIndexDescriptorBytes);
constexpr int32_t kIndexPageDirectoryBytes = 2048;
constexpr int32_t kIndexPageDirectoryEntries = kIndexPageDirectoryBytes / 4;
constexpr int32_t kIndexPageAddressPageBytes = 4096;
constexpr int32_t kIndexPageAddressPageEntries = 512;
static_assert(kIndexPageAddressPageEntries * 8 == kIndexPageAddressPageBytes);
// Layout version 2: one 4-byte address per index page.
constexpr int32_t kOldIndexPageAddressPageBytes = 2048;

// ---- stored index pages ----
constexpr int32_t kStoredIndexPageHeadBytes = 8;
constexpr int32_t kMaxIndexPageEntries = 256;
constexpr int32_t kIndexPageRounding = 512;

// ---- record blocks ----
constexpr int16_t kBlockTagLittle = 0x5555;
constexpr int16_t kBlockTagBigChecked = 0x4447;
constexpr int16_t kBlockTagBigUnchecked = 0x4444;
constexpr int32_t kBlockHeaderBytes = 14;

struct RecordBlockHeader {
  int16_t tag = 0;
  uint16_t checksum = 0;
  uint16_t date = 0;
  uint32_t numberAndTable = 0;
  int32_t length = 0;
  bool big = false;  // stored big-endian (the tag did not read 0x5555)

  int16_t Table() const { return int16_t(numberAndTable & 0xff); }
  int32_t Number() const { return int32_t(numberAndTable >> 8); }
  // Whether the checksum is to be verified (all tags but 0x4444).
  bool Checksummed() const { return tag != kBlockTagBigUnchecked; }
  // Header and packed record.
  int64_t StoredBytes() const { return int64_t(length) + kBlockHeaderBytes; }
  // True when the header names record `number` of `table`.
  bool Names(int16_t table, int32_t number) const {
    return Table() == int16_t(table & 0xff) && numberAndTable >> 8 == uint32_t(number);
  }
};

enum class BlockHeaderFault : uint8_t {
  kNone,
  kTag,      // not one of the three record tags
  kLength,   // a negative length
  kPastEnd,  // the packed record runs past the end given
};

// Decodes the 14 header bytes of a block stored at byte `offset` of a file
// (or buffer) whose readable bytes end at `end`, and checks its tag and its
// length against that end.  *out is filled in every case (fields in host
// order), so that a caller may still look at what a damaged header says;
// the result says what, if anything, is wrong.  A caller that needs a packed
// record of at least one byte checks that itself.
// Inline: the check and the compaction decode every record's header.
inline BlockHeaderFault DecodeRecordBlockHeader(const uint8_t raw[kBlockHeaderBytes],
                                                int64_t offset, int64_t end,
                                                RecordBlockHeader* out) {
  const auto load16 = [](const uint8_t* p, bool swap) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return swap ? TbxByteSwap16(v) : v;
  };
  const auto load32 = [](const uint8_t* p, bool swap) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return swap ? TbxByteSwap32(v) : v;
  };
  RecordBlockHeader h;
  int16_t tag;
  std::memcpy(&tag, raw, 2);
  // 0x5555 reads the same in both orders; any other tag is big-endian.
  h.big = tag != kBlockTagLittle;
  h.tag = int16_t(load16(raw, h.big));
  h.checksum = load16(raw + 2, h.big);
  h.date = load16(raw + 4, h.big);
  h.numberAndTable = load32(raw + 6, h.big);
  h.length = int32_t(load32(raw + 10, h.big));
  *out = h;
  if (h.tag != kBlockTagLittle && h.tag != kBlockTagBigChecked && h.tag != kBlockTagBigUnchecked)
    return BlockHeaderFault::kTag;
  if (h.length < 0) return BlockHeaderFault::kLength;
  if (offset < 0 || offset + h.StoredBytes() > end) return BlockHeaderFault::kPastEnd;
  return BlockHeaderFault::kNone;
}

// The 14 header bytes of a block this system writes: tag 0x5555, host
// (little-endian) order, the checksum of the host-order packed record.
void EncodeRecordBlockHeader(const uint8_t* packed, int32_t length, uint16_t date, int32_t number,
                             int16_t table, uint8_t out[kBlockHeaderBytes]);
// The same with the checksum already known (a copied host-order block whose
// checksum was checked against its unchanged data).
void EncodeRecordBlockHeaderWithChecksum(uint16_t checksum, int32_t length, uint16_t date,
                                         int32_t number, int16_t table,
                                         uint8_t out[kBlockHeaderBytes]);

// The checksum of length bytes of a packed record as stored, compared with
// the header's (byte-swapped for a big-endian block).  Needs the first
// (length & 0xFFFE) bytes (length modulo 65536).
[[gnu::always_inline]] inline bool RecordBlockChecksumMatches(const RecordBlockHeader& header,
                                                              const uint8_t* packed) {
  uint16_t sum = header.length > 0 ? XorWords(packed, uint16_t(header.length & 0xffff)) : 0;
  if (header.big) sum = TbxByteSwap16(sum);
  return sum == header.checksum;
}

// ---- record address pages and index page-address pages ----
// Both hold 8-byte entries in the file's order: int32 DataAddress (0 for
// none) and int32 stored length (of the record's block, or the index page's
// space rounded up to 512).  Record n is entry n & 4095 of record address
// page n >> 12; index page p is entry p & 511 of page-address page p >> 9.
// Layout version 2 pages hold 4-byte addresses only.
struct AddressPageEntry {
  DataAddress address = 0;
  int32_t length = 0;
};

namespace data_format_detail {

// A 4-byte stored value, reversed when the file is not in host order.
inline uint32_t LoadStored32(const uint8_t* p, bool native) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return native ? v : __builtin_bswap32(v);
}

inline bool DecodeAddressEntry(const uint8_t* page, int32_t bytes, int32_t entries, int32_t slot,
                               bool native, AddressPageEntry* out) {
  *out = AddressPageEntry{};
  if (!page || slot < 0 || slot >= entries || int64_t(slot) * 8 + 8 > bytes) return false;
  const uint8_t* at = page + size_t(slot) * 8;
  out->address = DataAddress(LoadStored32(at, native));
  out->length = int32_t(LoadStored32(at + 4, native));
  return true;
}

}  // namespace data_format_detail

// The address decoders are inline: the record readers and the compaction
// decode one entry per record, and a call each would show in their loops.

// Decodes entry slot of a record address page (4096 entries) whose first
// bytes bytes are at page, as stored (native: the file is in host order).
// False, *out zeroed, when the slot is outside the page or the bytes held.
inline bool DecodeRecordAddressEntry(const uint8_t* page, int32_t bytes, int32_t slot, bool native,
                                     AddressPageEntry* out) {
  return data_format_detail::DecodeAddressEntry(page, bytes, kRecordAddressPageEntries, slot,
                                                native, out);
}
// The same for an index page-address page (512 entries).
inline bool DecodeIndexPageAddressEntry(const uint8_t* page, int32_t bytes, int32_t slot,
                                        bool native, AddressPageEntry* out) {
  return data_format_detail::DecodeAddressEntry(page, bytes, kIndexPageAddressPageEntries, slot,
                                                native, out);
}
// The address of entry slot of a layout version 2 page of entries 4-byte
// addresses (4096 for records, 512 for index pages); 0 (and false) when the
// slot is outside the page or the bytes held.
inline bool DecodeOldAddressEntry(const uint8_t* page, int32_t bytes, int32_t entries, int32_t slot,
                                  bool native, DataAddress* out) {
  *out = 0;
  if (!page || slot < 0 || slot >= entries || int64_t(slot) * 4 + 4 > bytes) return false;
  *out = DataAddress(data_format_detail::LoadStored32(page + size_t(slot) * 4, native));
  return true;
}

// ---- stored index pages ----
struct StoredIndexPageHead {
  int16_t dataLength = 0;
  int16_t count = 0;
  int32_t leftmost = -1;

  // 8 + D + 4N: the bytes the page holds.
  int32_t StoredBytes() const {
    return kStoredIndexPageHeadBytes + int32_t(dataLength) + 4 * int32_t(count);
  }
  // The space it takes in the file (StoredBytes rounded up to 512).
  int32_t RoundedBytes() const {
    return (StoredBytes() + kIndexPageRounding - 1) / kIndexPageRounding * kIndexPageRounding;
  }
};

// Decodes the 8-byte head of a stored index page (native: the file is in
// host order) and checks it: a data length of 0 or more, a count of 0 to
// maxCount (the index's capacity, at most 256), and 8 + D + 4N within
// maxBytes (what can be read there).  False when a check fails (*out is
// filled anyway).  A caller that copies pages also wants D and N above 0.
bool DecodeStoredIndexPageHead(const uint8_t raw[kStoredIndexPageHeadBytes], bool native,
                               int32_t maxCount, int64_t maxBytes, StoredIndexPageHead* out);
