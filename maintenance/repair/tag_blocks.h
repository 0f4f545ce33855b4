// Record blocks as the repair by record tags finds them: read at a position
// of an old segment without any address table, recognised by their 14-byte
// header alone, and judged plausible before they are counted or copied.
//
// Header as read: RecordBlockHeader (engine/datafile/data_format.h).  Tag
// 0x5555 and 0x4447 blocks have their checksum checked; a 0x4444 block, whose
// checksum is not kept, has its packed image checked instead.
//
// A 0x4444 image (big-endian) is plausible when its first word is 1, its
// data size lies in [0, length), its field count in 0-511, its directory
// fits inside the length, and each directory entry {type byte, flag byte,
// int16 offset} has a type of 0, 1, 4, 6, 7, 8, 9, 11 or 25 with an offset
// in [0, data size], or a type of 2, 3 or 30 (any offset).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/datafile/data_format.h"
#include "maintenance/files/fast_read.h"
#include "maintenance/progress/thermo.h"

// Record blocks are looked for from this offset of every segment, past its
// header area.
constexpr int32_t kFirstTagBlockOffset = 0x4200;

struct TagBlockHead : RecordBlockHeader {
  // Bytes the block takes: header and data rounded up to whole blocks.
  int32_t Span(int32_t blockSize) const;
};

// The header's fields in host order (no check made).
TagBlockHead ParseTagBlockHead(const uint8_t raw[kBlockHeaderBytes]);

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

// Calls visit(offset, head, data) for every plausible block of a segment
// whose file ends at end, from kFirstTagBlockOffset in file order, advancing
// past each block found and by one block (blockSize) otherwise; the
// progress shows the offset.  False when stopped (OperationInterrupted);
// true at the end of the segment or when visit returns false.
template <typename Visit>
bool ScanTagBlocks(AFastRead& reader, int32_t end, int32_t blockSize, int16_t tableCount,
                   Visit visit) {
  TagBlockHead head;
  std::vector<uint8_t> data;
  for (int32_t at = kFirstTagBlockOffset; at < end;) {
    if (OperationInterrupted) return false;
    ThermoUpdate(at, end, false);
    if (!ReadPlausibleTagBlock(reader, at, end, tableCount, &head, &data)) {
      at += blockSize;
      continue;
    }
    if (!visit(at, head, data)) return true;
    at = int32_t(std::min<int64_t>(int64_t(at) + head.Span(blockSize), end));
  }
  return !OperationInterrupted;
}
