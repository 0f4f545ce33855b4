// The checked decoders of the data file's structures (layout in
// data_format.h).
#include "engine/datafile/data_format.h"

#include <cstring>

#include "kernel/containers/byte_routines.h"
#include "platform/tbx_swap.h"

namespace {

uint16_t Load16(const uint8_t* p, bool swap) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return swap ? TbxByteSwap16(v) : v;
}

uint32_t Load32(const uint8_t* p, bool swap) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return swap ? TbxByteSwap32(v) : v;
}

}  // namespace

void EncodeRecordBlockHeader(const uint8_t* packed, int32_t length, uint16_t date, int32_t number,
                             int16_t table, uint8_t out[kBlockHeaderBytes]) {
  const uint16_t sum = length > 0 ? XorWords(packed, uint16_t(length & 0xffff)) : 0;
  EncodeRecordBlockHeaderWithChecksum(sum, length, date, number, table, out);
}

void EncodeRecordBlockHeaderWithChecksum(uint16_t sum, int32_t length, uint16_t date,
                                         int32_t number, int16_t table,
                                         uint8_t out[kBlockHeaderBytes]) {
  const int16_t tag = kBlockTagLittle;
  const uint32_t numberAndTable = uint32_t(number) << 8 | uint32_t(table & 0xff);
  std::memcpy(out, &tag, 2);
  std::memcpy(out + 2, &sum, 2);
  std::memcpy(out + 4, &date, 2);
  std::memcpy(out + 6, &numberAndTable, 4);
  std::memcpy(out + 10, &length, 4);
}

bool DecodeStoredIndexPageHead(const uint8_t raw[kStoredIndexPageHeadBytes], bool native,
                               int32_t maxCount, int64_t maxBytes, StoredIndexPageHead* out) {
  StoredIndexPageHead h;
  h.dataLength = int16_t(Load16(raw, !native));
  h.count = int16_t(Load16(raw + 2, !native));
  h.leftmost = int32_t(Load32(raw + 4, !native));
  *out = h;
  if (maxCount > kMaxIndexPageEntries) maxCount = kMaxIndexPageEntries;
  if (h.dataLength < 0 || h.count < 0 || h.count > maxCount) return false;
  return h.StoredBytes() <= maxBytes;
}
