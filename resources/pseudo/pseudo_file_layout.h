// Stored layout of a pseudo resource file (the structure file's format).
// doc/formats/pseudo_resource_file.md has the same tables with worked hex.
//
// All space is counted in 64-byte units; unit u covers bytes 64u..64u+63.
// Every integer is stored in the byte order of the machine that made the file
// (the order mark at 0 tells which); new files are little-endian.
//
// Header (unit 0, 36 bytes used, bytes 36..63 zero):
//   off size field
//     0    4 format mark 0x44445555..0x44445559 (new files 0x44445558)
//     4    4 logical file size in bytes, a multiple of 64
//     8    4 offset of the map
//    12    4 offset of the bitmap page table
//    16    4 size of the map in bytes
//    20    4 flags; bit 0 = open mark (set while open for writing)
//    24    4 marker 0x4d676963 ('Mgic'); without it the flags count as 0
//    28    8 zero
//
// Bitmap page table: one 32-bit file offset per bitmap page.  Bitmap page: 512
// bytes, 4096 units; unit u is bit (u & 7) of byte ((u >> 3) & 511) of page
// (u >> 12); 1 = used.  A page occupies 8 units of its own.
//
// Map (at the map offset, map size bytes, in an area of a multiple of 1024):
//   2  type count T (signed)
//   T type lists: 2 entry count n, 4 type code, 20 x n entries
//
// Map entry (20 bytes):
//   off size field
//     0    4 handle slot (in memory only; stored as 0)
//     4    4 offset of the resource's block
//     8    4 stored size = data size + 8 (0: an entry without data)
//    12    1 use counter (in memory only; stored as 0)
//    13    1 attributes (only 0x20 changed, 0x08 hidden, 0x04 second key stored)
//    14    2 resource id (signed)
//    16    4 modification time, seconds since 1904; 0xFFFFFFFF unknown
//
// Resource block (at the entry's offset, stored size bytes, whole units):
//     0    2 marker 0x4446
//     2    4 type code
//     6    2 resource id
//     8    - the data
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbx_types.h"

// --- Sizes and fixed places ------------------------------------------------
constexpr int32_t kPseudoUnit = 64;
constexpr int32_t kPseudoHeaderSize = 36;
constexpr int32_t kPseudoPageBytes = 512;
constexpr int32_t kPseudoUnitsPerPage = 4096;
constexpr int32_t kPseudoBytesPerPage = kPseudoUnitsPerPage * kPseudoUnit;  // 262,144
constexpr int32_t kPseudoMapAreaStep = 1024;
constexpr int32_t kPseudoEntrySize = 20;
constexpr int32_t kPseudoTypeHeadSize = 6;  // entry count + type code
constexpr int32_t kPseudoBlockHeaderSize = 8;

// The page table of a new file: at 64, in an area of 4096 bytes (1024
// entries).  At an update with 1023 or more pages it moves once to an area of
// 32,768 bytes (8192 pages: the whole 2 GiB that 32-bit offsets address).
constexpr int32_t kPseudoFirstPageTableOffset = 64;
constexpr int32_t kPseudoSmallPageTableBytes = 4096;
constexpr int32_t kPseudoLargePageTableBytes = 32768;
constexpr int32_t kPseudoPageTableMoveAt = 1023;
constexpr int32_t kPseudoMaxPages = kPseudoLargePageTableBytes / 4;

// The largest logical file size: the last multiple of 64 that a signed 32-bit
// offset reaches.  Allocation beyond it fails with kDskFulErr.
constexpr int32_t kPseudoMaxFileSize = 0x7FFFFFC0;

// A new file: 89 units.
constexpr int32_t kPseudoNewFileSize = 5696;
constexpr int32_t kPseudoNewPage0Offset = 4160;
constexpr int32_t kPseudoNewMapOffset = 4672;
constexpr int32_t kPseudoNewUsedUnits = 89;

// --- Marks -----------------------------------------------------------------
constexpr uint32_t kPseudoMarkFirst = 0x44445555;
constexpr uint32_t kPseudoMarkLast = 0x44445559;
constexpr uint32_t kPseudoMarkNew = 0x44445558;
constexpr uint32_t kPseudoHeaderMagic = 0x4d676963;  // 'Mgic'
constexpr uint32_t kPseudoOpenMarkFlag = 1;
constexpr uint16_t kPseudoBlockMarker = 0x4446;

inline bool PseudoMarkValid(uint32_t mark) {
  return mark >= kPseudoMarkFirst && mark <= kPseudoMarkLast;
}

// --- Attribute bits of a map entry -------------------------------------------
enum : uint8_t {
  kPseudoAttrLocked = 0x80,
  kPseudoAttrPurgeable = 0x40,
  kPseudoAttrChanged = 0x20,
  kPseudoAttrWasPurgeable = 0x10,
  kPseudoAttrHidden = 0x08,
  kPseudoAttrSecondKey = 0x04,
  // The bits a reader keeps; the rest is in-memory state and is stored as 0.
  kPseudoAttrStored = kPseudoAttrChanged | kPseudoAttrHidden | kPseudoAttrSecondKey,
};

constexpr uint32_t kPseudoUnknownTime = 0xFFFFFFFF;

// --- Rounding ----------------------------------------------------------------
// Rounded up in 64-bit arithmetic so that sizes near 2 GiB cannot wrap.
inline int64_t PseudoRoundUp(int64_t value, int64_t step) {
  return (value + step - 1) / step * step;
}
inline int32_t PseudoUnitsFor(int64_t bytes) {
  return int32_t((bytes + kPseudoUnit - 1) / kPseudoUnit);
}
inline int32_t PseudoPagesFor(int64_t fileSize) {
  return int32_t((fileSize + kPseudoBytesPerPage - 1) / kPseudoBytesPerPage);
}

// --- Structures as values (native order) and their stored forms -------------

// The header's fields.  `flags` is 0 when the marker was missing.
struct PseudoResHeader {
  uint32_t mark = kPseudoMarkNew;
  int32_t fileSize = 0;
  int32_t mapOffset = 0;
  int32_t pageTableOffset = 0;
  int32_t mapSize = 0;
  uint32_t flags = 0;
  uint32_t magic = kPseudoHeaderMagic;
};

// Byte order of a file: whether its integers are stored big-endian.  Native
// order is the host's (little-endian on the platforms this program runs on).
struct PseudoByteOrder {
  bool bigEndian = false;

  static PseudoByteOrder Native();
  bool IsNative() const { return bigEndian == Native().bigEndian; }
  uint16_t Load16(const uint8_t* p) const;
  uint32_t Load32(const uint8_t* p) const;
  void Store16(uint8_t* p, uint16_t v) const;
  void Store32(uint8_t* p, uint32_t v) const;
};

// Decides the order from the first four stored bytes: native when they read as
// a valid mark in the host's order, else the other order.  (The mark may still
// be invalid in that order; DecodeHeader's caller checks.)
PseudoByteOrder PseudoOrderOfMark(const uint8_t bytes[4]);

// The 36 stored bytes to and from the fields.  Decoding takes the flags as 0
// when the marker is missing (the marker itself is kept as read).  Encoding
// always writes the marker and 8 zero bytes.  A foreign-order header goes
// through the header template hook (pseudo_swap_hooks.h) when one is installed,
// else through the built-in conversion of seven 32-bit integers.
PseudoResHeader DecodeHeader(const uint8_t bytes[kPseudoHeaderSize], PseudoByteOrder order);
void EncodeHeader(const PseudoResHeader& header, PseudoByteOrder order,
                  uint8_t bytes[kPseudoHeaderSize]);

// A map entry's stored fields (the handle slot and counter are not stored).
struct PseudoStoredEntry {
  int32_t offset = 0;
  int32_t storedSize = 0;
  uint8_t attributes = 0;
  int16_t id = 0;
  uint32_t time = 0;
};
PseudoStoredEntry DecodeEntry(const uint8_t bytes[kPseudoEntrySize], PseudoByteOrder order);
// Writes 0 in the handle slot and the counter, and only the stored attributes.
void EncodeEntry(const PseudoStoredEntry& entry, PseudoByteOrder order,
                 uint8_t bytes[kPseudoEntrySize]);

void EncodeBlockHeader(TbxResType type, int16_t id, PseudoByteOrder order,
                       uint8_t bytes[kPseudoBlockHeaderSize]);
// True when the 8 bytes are a block header for (type, id).
bool BlockHeaderMatches(const uint8_t bytes[kPseudoBlockHeaderSize], TbxResType type, int16_t id,
                        PseudoByteOrder order);
// The same but for the marker: type and id match (the marker may not).
bool BlockHeaderMatchesButMarker(const uint8_t bytes[kPseudoBlockHeaderSize], TbxResType type,
                                 int16_t id, PseudoByteOrder order);

// The 5696 bytes of a new, empty file in native order.
void BuildNewFileImage(uint8_t bytes[kPseudoNewFileSize]);
