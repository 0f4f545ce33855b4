#include "maintenance/repair/tag_blocks.h"

#include <cstring>

#include "engine/records/field_descriptors.h"
#include "engine/records/record_block.h"
#include "engine/records/record_pack.h"
#include "kernel/containers/byte_routines.h"
#include "platform/tbx_swap.h"

namespace {

constexpr uint32_t kNumberLimit = 0x80000100u;
constexpr int32_t kImageHeadBytes = 8;

uint16_t BE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Field types whose directory offset must lie inside the data area, and
// those whose value lives outside it (any offset).
bool TypeInDataArea(uint8_t type) {
  switch (type) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 25: return true;
    default: return false;
  }
}
bool TypeOutsideDataArea(uint8_t type) { return type == 2 || type == 3 || type == 30; }

}  // namespace

int32_t TagBlockHead::Span(int32_t blockSize) const {
  const int64_t bytes = int64_t(length) + kBlockHeaderBytes;
  return int32_t((bytes + blockSize - 1) / blockSize * blockSize);
}

TagBlockHead ParseTagBlockHead(const uint8_t raw[kBlockHeaderBytes]) {
  TagBlockHead h;
  DecodeRecordBlockHeader(raw, 0, INT64_MAX, &h);
  return h;
}

bool PackedImagePlausible(const uint8_t* image, int32_t length) {
  if (length < kImageHeadBytes || BE16(image) != 1) return false;
  const int32_t dataSize = int16_t(BE16(image + 2));
  const int32_t count = int16_t(BE16(image + 4));
  if (dataSize < 0 || dataSize >= length) return false;
  if (count < 0 || count > kMaxRecordFields) return false;
  if (int64_t(kImageHeadBytes) + 4 * int64_t(count) > length) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = image + kImageHeadBytes + 4 * i;
    const uint8_t type = entry[0];
    const int32_t offset = int16_t(BE16(entry + 2));
    if (TypeOutsideDataArea(type)) continue;
    if (!TypeInDataArea(type) || offset < 0 || offset > dataSize) return false;
  }
  return true;
}

bool ReadPlausibleTagBlock(AFastRead& reader, int32_t offset, int32_t end, int16_t tableCount,
                           TagBlockHead* head, std::vector<uint8_t>* data) {
  if (offset < 0 || int64_t(offset) + kBlockHeaderBytes > end) return false;
  uint8_t raw[kBlockHeaderBytes];
  reader.Seek(offset);
  if (reader.Read(raw, kBlockHeaderBytes, 0) != kBlockHeaderBytes) return false;
  if (DecodeRecordBlockHeader(raw, offset, end, head) != BlockHeaderFault::kNone) return false;
  const TagBlockHead& h = *head;
  if (h.Table() < 1 || h.Table() > tableCount || h.numberAndTable >= kNumberLimit) return false;
  if (h.length <= 0) return false;
  data->resize(size_t(h.length));
  reader.Seek(offset + kBlockHeaderBytes);
  if (reader.Read(data->data(), h.length, 0) != h.length) return false;
  if (h.tag == kBlockTagBigUnchecked) {
    if (!PackedImagePlausible(data->data(), h.length)) return false;
  } else if (!RecordBlockChecksumMatches(h, data->data())) {
    return false;
  }
  // Copied in host order: an image that cannot be turned is not copied.
  return !h.big || RecordSwapImage(data->data(), h.length, false) >= 0;
}
