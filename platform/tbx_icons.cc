// Decoding of pattern, icon and cursor resources with every bound checked.
#include "platform/tbx_icons.h"

#include <cstring>

namespace {

int16_t ReadBig16(const uint8_t* p) { return int16_t((p[0] << 8) | p[1]); }

// A side by side one-bit image from rows of side / 8 bytes.
OSErr OneBitImage(const uint8_t* bits, int16_t side, TbxPixMap* map) {
  if (const OSErr err = TbxPixMapNew(map, TbxRect{0, 0, side, side}, 1)) return err;
  const size_t row = size_t(side / 8);
  for (int16_t y = 0; y < side; ++y) {
    std::memcpy(map->data.data() + size_t(y) * size_t(map->rowBytes), bits + y * row, row);
  }
  return kNoErr;
}

}  // namespace

OSErr TbxPatternDecode(const uint8_t* data, size_t size, TbxPattern* pattern) {
  if (!data || !pattern || size < 8) return kParamErr;
  std::memcpy(pattern->rows, data, 8);
  return kNoErr;
}

OSErr TbxPatternListDecode(const uint8_t* data, size_t size, int16_t index,
                           TbxPattern* pattern) {
  if (!data || !pattern || size < 2) return kParamErr;
  const int16_t count = ReadBig16(data);
  if (count < 0 || size < 2 + size_t(count) * 8 || index < 1 || index > count) return kParamErr;
  std::memcpy(pattern->rows, data + 2 + size_t(index - 1) * 8, 8);
  return kNoErr;
}

OSErr TbxIconListDecode(const uint8_t* data, size_t size, TbxPixMap* icon, TbxPixMap* mask) {
  if (!data || !icon || size < 256) return kParamErr;
  if (const OSErr err = OneBitImage(data, 32, icon)) return err;
  return mask ? OneBitImage(data + 128, 32, mask) : OSErr(kNoErr);
}

OSErr TbxSmallIconDecode(const uint8_t* data, size_t size, int16_t index, TbxPixMap* icon) {
  if (!data || !icon || index < 1 || size < size_t(index) * 32) return kParamErr;
  return OneBitImage(data + size_t(index - 1) * 32, 16, icon);
}

OSErr TbxCursorDecode(const uint8_t* data, size_t size, TbxCursor* cursor) {
  if (!data || !cursor || size < 68) return kParamErr;
  const TbxPoint hot{ReadBig16(data + 64), ReadBig16(data + 66)};
  if (hot.v < 0 || hot.v >= 16 || hot.h < 0 || hot.h >= 16) return kParamErr;
  if (const OSErr err = OneBitImage(data, 16, &cursor->data)) return err;
  if (const OSErr err = OneBitImage(data + 32, 16, &cursor->mask)) return err;
  cursor->hotSpot = hot;
  return kNoErr;
}
