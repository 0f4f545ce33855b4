// Record blocks as the repair by record tags finds them: read at a position
// of an old segment without any address table, recognised by their 14-byte
// header alone, and judged plausible before they are counted or copied.
//
// Header as read (engine/store/record_block.h):
//   0 int16 tag: 0x5555 host (little-endian) order, checksum checked;
//            0x4447 big-endian, checksum checked; 0x4444 big-endian, the
//            packed image is checked instead
//   2 uint16 checksum (XorWords of the data; of a big-endian block over the
//            bytes as stored, byte-swapped)
//   4 uint16 packed date: bits 0-6 year, 7-10 month, 11-15 day
//   6 uint32 record number x 256 + table number
//   10 int32 data length
// A header whose tag does not read 0x5555 is swapped as three 16-bit and two
// 32-bit values before it is examined.
//
// A 0x4444 image (big-endian) is plausible when its first word is 1, its
// data size lies in [0, length), its field count in 0-511, its directory
// fits inside the length, and each directory entry {type byte, flag byte,
// int16 offset} has a type of 0, 1, 4, 6, 7, 8, 9, 11 or 25 with an offset
// in [0, data size], or a type of 2, 3 or 30 (any offset).
#pragma once

#include <cstdint>
#include <vector>

#include "maintenance/files/fast_read.h"

struct TagBlockHead {
  int16_t tag = 0;
  uint16_t checksum = 0;
  uint16_t date = 0;
  uint32_t numberAndTable = 0;
  int32_t length = 0;
  bool hostOrder = false;  // the tag read 0x5555 unswapped

  int16_t Table() const { return int16_t(numberAndTable & 0xff); }
  int32_t Number() const { return int32_t(numberAndTable >> 8); }
  // Bytes the block takes: header and data rounded up to whole blocks.
  int32_t Span(int32_t blockSize) const;
};

// The header's fields in host order.
TagBlockHead ParseTagBlockHead(const uint8_t raw[14]);

// The check of a 0x4444 block's image (big-endian, length bytes).
bool PackedImagePlausible(const uint8_t* image, int32_t length);

// Reads the block at offset of a segment whose file ends at end (through
// reader) and judges it: a known tag, a table number 1 to tableCount, record
// number x 256 + table below 0x80000100, a positive length ending inside the
// segment, the checksum (0x5555, 0x4447) or the image (0x4444), and an image
// that turns to host order.  On true, *data holds the image in host order.
// Never reads outside [offset, end).
bool ReadPlausibleTagBlock(AFastRead& reader, int32_t offset, int32_t end, int16_t tableCount,
                           TagBlockHead* head, std::vector<uint8_t>* data);
