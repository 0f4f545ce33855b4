// Decoding of pattern, icon and cursor resources with every bound checked.
#include "platform/tbx_icons.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_transfer.h"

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

OSErr TbxPatternListDecode(const uint8_t* data, size_t size, int16_t index, TbxPattern* pattern) {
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

namespace {

// Reads big-endian fields and refuses to pass the end of the bytes.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool ok = true;
  bool Has(size_t n) {
    ok = ok && n <= size - std::min(at, size) && at <= size;
    return ok;
  }
  int32_t U16() {
    if (!Has(2)) return 0;
    const int32_t v = (data[at] << 8) | data[at + 1];
    at += 2;
    return v;
  }
  int32_t S16() { return int16_t(U16()); }
  void Skip(size_t n) {
    if (Has(n)) at += n;
  }
  TbxRect Rect() {
    TbxRect r;
    r.top = int16_t(S16()), r.left = int16_t(S16()), r.bottom = int16_t(S16()),
    r.right = int16_t(S16());
    return r;
  }
};

struct BitRecord {
  int32_t rowBytes;
  TbxRect bounds;
};

// A one-bit image of rows rowBytes wide from the reader's position.
OSErr ReadBits(Reader& in, const BitRecord& rec, TbxPixMap* map) {
  const int32_t width = rec.bounds.right - rec.bounds.left;
  const int32_t height = rec.bounds.bottom - rec.bounds.top;
  if (width < 0 || height < 0 || rec.rowBytes < 0 || rec.rowBytes * 8 < width) return kParamErr;
  if (!in.Has(size_t(rec.rowBytes) * size_t(height))) return kParamErr;
  if (const OSErr err = TbxPixMapNew(map, TbxRect{0, 0, int16_t(height), int16_t(width)}, 1))
    return err;
  // An image no pixel wide has rows of no bytes, and no buffer to copy into.
  const size_t copy = size_t(std::min(rec.rowBytes, map->rowBytes));
  for (int32_t y = 0; copy > 0 && y < height; ++y) {
    std::memcpy(map->data.data() + size_t(y) * size_t(map->rowBytes),
                in.data + in.at + size_t(y) * size_t(rec.rowBytes), copy);
  }
  in.at += size_t(rec.rowBytes) * size_t(height);
  return kNoErr;
}

}  // namespace

OSErr TbxColorIconDecode(const uint8_t* data, size_t size, TbxColorIcon* icon) {
  if (!data || !icon) return kParamErr;
  Reader in{data, size};
  // Pixel map record: base address, row bytes (flag bits high), bounds,
  // version, pack type and size, resolutions, pixel type and size, components.
  in.Skip(4);
  const int32_t pixRowBytes = in.U16() & 0x3FFF;
  const TbxRect bounds = in.Rect();
  in.Skip(2 + 2 + 4 + 4 + 4 + 2);
  const int32_t depth = in.S16();
  in.Skip(2 + 2 + 4 + 4 + 4);
  in.Skip(4);
  const BitRecord mask{in.U16(), in.Rect()};
  in.Skip(4);
  const BitRecord bits{in.U16(), in.Rect()};
  in.Skip(4);  // the icon data field
  if (!in.ok || (depth != 1 && depth != 2 && depth != 4 && depth != 8)) return kParamErr;
  if (const OSErr err = ReadBits(in, mask, &icon->mask)) return err;
  if (const OSErr err = ReadBits(in, bits, &icon->bitmap)) return err;
  // Colour table: seed, flags, entry count less one, entries (value, r, g, b).
  in.Skip(4 + 2);
  const int32_t entries = in.S16() + 1;
  if (!in.ok || entries < 0 || entries > 256 || !in.Has(size_t(entries) * 8)) return kParamErr;
  uint32_t colours[256];
  bool known[256] = {};
  for (int32_t i = 0; i < entries; ++i) {
    const int32_t value = in.U16() & 0xFF;
    const TbxColor48 c{uint16_t(in.U16()), uint16_t(in.U16()), uint16_t(in.U16())};
    colours[value] = TbxArgbFromColor48(c);
    known[value] = true;
  }
  const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width < 0 || height < 0 || int64_t(pixRowBytes) * 8 < int64_t(width) * depth ||
      !in.Has(size_t(pixRowBytes) * size_t(height))) {
    return kParamErr;
  }
  TbxPixMap source;
  source.depth = int16_t(depth);
  source.rowBytes = pixRowBytes;
  source.bounds = TbxRect{0, 0, int16_t(height), int16_t(width)};
  source.data.assign(in.data + in.at, in.data + in.at + size_t(pixRowBytes) * size_t(height));
  if (!TbxPixMapValid(source)) return kParamErr;
  if (const OSErr err = TbxPixMapNew(&icon->pixels, source.bounds, 32)) return err;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The raw value, not the fixed table's colour.
      const int32_t bit = x * depth;
      const uint32_t value = (source.data[size_t(y) * size_t(pixRowBytes) + size_t(bit / 8)] >>
                              (8 - depth - bit % 8)) &
                             ((1u << depth) - 1);
      if (!known[value]) return kParamErr;
      TbxPixMapSet(&icon->pixels, x, y, colours[value]);
    }
  }
  return kNoErr;
}
