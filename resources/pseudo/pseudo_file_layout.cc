#include "resources/pseudo/pseudo_file_layout.h"

#include <cstring>

#include "platform/tbx_swap.h"
#include "resources/pseudo/pseudo_swap_hooks.h"

namespace {

PseudoSwapHooks gSwapHooks;

// Offsets of the header's seven 32-bit fields.
constexpr int kMarkAt = 0, kSizeAt = 4, kMapAt = 8, kTableAt = 12, kMapSizeAt = 16, kFlagsAt = 20,
              kMagicAt = 24;

PseudoResHeader ReadHeaderFields(const uint8_t* b, PseudoByteOrder order) {
  PseudoResHeader h;
  h.mark = order.Load32(b + kMarkAt);
  h.fileSize = int32_t(order.Load32(b + kSizeAt));
  h.mapOffset = int32_t(order.Load32(b + kMapAt));
  h.pageTableOffset = int32_t(order.Load32(b + kTableAt));
  h.mapSize = int32_t(order.Load32(b + kMapSizeAt));
  h.flags = order.Load32(b + kFlagsAt);
  h.magic = order.Load32(b + kMagicAt);
  return h;
}

void WriteHeaderFields(const PseudoResHeader& h, PseudoByteOrder order, uint8_t* b) {
  std::memset(b, 0, kPseudoHeaderSize);
  order.Store32(b + kMarkAt, h.mark);
  order.Store32(b + kSizeAt, uint32_t(h.fileSize));
  order.Store32(b + kMapAt, uint32_t(h.mapOffset));
  order.Store32(b + kTableAt, uint32_t(h.pageTableOffset));
  order.Store32(b + kMapSizeAt, uint32_t(h.mapSize));
  order.Store32(b + kFlagsAt, h.flags);
  order.Store32(b + kMagicAt, kPseudoHeaderMagic);
}

}  // namespace

void SetPseudoSwapHooks(const PseudoSwapHooks& hooks) { gSwapHooks = hooks; }
const PseudoSwapHooks& GetPseudoSwapHooks() { return gSwapHooks; }

PseudoByteOrder PseudoByteOrder::Native() { return PseudoByteOrder{!TbxHostIsLittleEndian()}; }

uint16_t PseudoByteOrder::Load16(const uint8_t* p) const {
  return bigEndian ? TbxLoadBE16(p) : TbxLoadLE16(p);
}
uint32_t PseudoByteOrder::Load32(const uint8_t* p) const {
  return bigEndian ? TbxLoadBE32(p) : TbxLoadLE32(p);
}
void PseudoByteOrder::Store16(uint8_t* p, uint16_t v) const {
  bigEndian ? TbxStoreBE16(p, v) : TbxStoreLE16(p, v);
}
void PseudoByteOrder::Store32(uint8_t* p, uint32_t v) const {
  bigEndian ? TbxStoreBE32(p, v) : TbxStoreLE32(p, v);
}

PseudoByteOrder PseudoOrderOfMark(const uint8_t bytes[4]) {
  const PseudoByteOrder native = PseudoByteOrder::Native();
  if (PseudoMarkValid(native.Load32(bytes))) return native;
  return PseudoByteOrder{!native.bigEndian};
}

PseudoResHeader DecodeHeader(const uint8_t bytes[kPseudoHeaderSize], PseudoByteOrder order) {
  PseudoResHeader h;
  const PseudoSwapHooks& hooks = gSwapHooks;
  bool done = false;
  if (!order.IsNative() && hooks.template_from_file) {
    // The template converts a copy; it counts only when it covered the
    // whole header, so a missing or short template falls back to the rule.
    uint8_t copy[kPseudoHeaderSize];
    std::memcpy(copy, bytes, sizeof copy);
    int32_t consumed = 0;
    if (hooks.template_from_file(kPseudoHeaderTemplate, copy, 0, &consumed, kPseudoHeaderSize) ==
            0 &&
        consumed == kPseudoHeaderSize) {
      h = ReadHeaderFields(copy, PseudoByteOrder::Native());
      done = true;
    }
  }
  if (!done) h = ReadHeaderFields(bytes, order);
  if (h.magic != kPseudoHeaderMagic) h.flags = 0;
  return h;
}

void EncodeHeader(const PseudoResHeader& header, PseudoByteOrder order,
                  uint8_t bytes[kPseudoHeaderSize]) {
  const PseudoSwapHooks& hooks = gSwapHooks;
  if (!order.IsNative() && hooks.template_to_file) {
    WriteHeaderFields(header, PseudoByteOrder::Native(), bytes);
    int32_t consumed = 0;
    if (hooks.template_to_file(kPseudoHeaderTemplate, bytes, 0, &consumed, kPseudoHeaderSize) ==
            0 &&
        consumed == kPseudoHeaderSize) {
      return;
    }
  }
  WriteHeaderFields(header, order, bytes);
}

PseudoStoredEntry DecodeEntry(const uint8_t bytes[kPseudoEntrySize], PseudoByteOrder order) {
  PseudoStoredEntry e;
  e.offset = int32_t(order.Load32(bytes + 4));
  e.storedSize = int32_t(order.Load32(bytes + 8));
  e.attributes = uint8_t(bytes[13] & kPseudoAttrStored);
  e.id = int16_t(order.Load16(bytes + 14));
  e.time = order.Load32(bytes + 16);
  return e;
}

void EncodeEntry(const PseudoStoredEntry& entry, PseudoByteOrder order,
                 uint8_t bytes[kPseudoEntrySize]) {
  std::memset(bytes, 0, kPseudoEntrySize);
  order.Store32(bytes + 4, uint32_t(entry.offset));
  order.Store32(bytes + 8, uint32_t(entry.storedSize));
  bytes[13] = uint8_t(entry.attributes & kPseudoAttrStored);
  order.Store16(bytes + 14, uint16_t(entry.id));
  order.Store32(bytes + 16, entry.time);
}

void EncodeBlockHeader(TbxResType type, int16_t id, PseudoByteOrder order,
                       uint8_t bytes[kPseudoBlockHeaderSize]) {
  order.Store16(bytes, kPseudoBlockMarker);
  order.Store32(bytes + 2, type);
  order.Store16(bytes + 6, uint16_t(id));
}

bool BlockHeaderMatches(const uint8_t bytes[kPseudoBlockHeaderSize], TbxResType type, int16_t id,
                        PseudoByteOrder order) {
  return order.Load16(bytes) == kPseudoBlockMarker && order.Load32(bytes + 2) == type &&
         int16_t(order.Load16(bytes + 6)) == id;
}

bool BlockHeaderMatchesButMarker(const uint8_t bytes[kPseudoBlockHeaderSize], TbxResType type,
                                 int16_t id, PseudoByteOrder order) {
  return order.Load32(bytes + 2) == type && int16_t(order.Load16(bytes + 6)) == id;
}

void BuildNewFileImage(uint8_t bytes[kPseudoNewFileSize]) {
  std::memset(bytes, 0, kPseudoNewFileSize);
  const PseudoByteOrder native = PseudoByteOrder::Native();
  PseudoResHeader h;
  h.mark = kPseudoMarkNew;
  h.fileSize = kPseudoNewFileSize;
  h.mapOffset = kPseudoNewMapOffset;
  h.pageTableOffset = kPseudoFirstPageTableOffset;
  h.mapSize = 2;
  h.flags = 0;
  WriteHeaderFields(h, native, bytes);
  native.Store32(bytes + kPseudoFirstPageTableOffset, uint32_t(kPseudoNewPage0Offset));
  // Units 0..88 used: 11 whole bytes (units 0..87) and bit 0 of byte 11.
  uint8_t* page = bytes + kPseudoNewPage0Offset;
  std::memset(page, 0xFF, kPseudoNewUsedUnits / 8);
  page[kPseudoNewUsedUnits / 8] = uint8_t((1u << (kPseudoNewUsedUnits % 8)) - 1);
  // The map: a type count of 0 (already zero).
}
