#include "resources/runtime/picture_dib.h"

#include <cstdlib>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

constexpr uint32_t kHeaderSize = 40;
constexpr uint32_t kBitFields = 3;
constexpr int32_t kMaxDimension = 32767;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void PutLe32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (8 * k));
}

bool KnownDepth(int16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

bool DibPrepareHeader(uint8_t* p, int32_t blockSize, int32_t* width, int32_t* height,
                      int16_t* bits) {
  if (!p || blockSize < int32_t(kHeaderSize)) return false;
  const uint32_t headerSize = Le32(p);
  const auto w = int32_t(Le32(p + 4));
  const auto h = int32_t(Le32(p + 8));
  const auto b = int16_t(Le16(p + 14));
  if (headerSize < kHeaderSize || headerSize > uint32_t(blockSize) || !KnownDepth(b)) return false;
  if (w <= 0 || w > kMaxDimension || h == 0 || h < -kMaxDimension || h > kMaxDimension) {
    return false;
  }
  const int64_t table = DibColorTableBytes(b, Le32(p + 16), Le32(p + 32));
  const int64_t image = DibImageBytes(w, h, b);
  if (int64_t(headerSize) + table + image > blockSize) return false;
  if (Le32(p + 20) == 0) PutLe32(p + 20, uint32_t(image));
  *width = w;
  *height = h;
  *bits = b;
  return true;
}

int64_t DibColorTableBytes(int16_t bitCount, uint32_t compression, uint32_t colorsUsed) {
  if (colorsUsed != 0) return int64_t(colorsUsed) * 4;
  switch (bitCount) {
    case 1: return 8;
    case 4: return 64;
    case 8: return 1024;
    case 16:
    case 32: return compression == kBitFields ? 12 : 0;
    default: return 0;
  }
}

int64_t DibImageBytes(int32_t width, int32_t height, int16_t bitCount) {
  const int64_t rowBytes = (int64_t(width) * bitCount + 31) / 32 * 4;
  return rowBytes * std::llabs(int64_t(height));
}

OSErr QTDrawDIB(TbxHandle block, const TbxRect& rect) {
  if (!TbxHandleIsValid(block)) return kNilHandleErr;
  OSErr err = kParamErr;
  {
    HandleStateSaver saver(block);
    int32_t width = 0;
    int32_t height = 0;
    int16_t bits = 0;
    if (DibPrepareHeader(saver.as<uint8_t>(), TbxHandleGetSize(block), &width, &height, &bits)) {
      const bool sameSize =
          rect.right - rect.left == width && rect.bottom - rect.top == std::abs(height);
      TbxDrawDIB(width, height, bits, rect, !sameSize);
      err = kNoErr;
    }
  }
  TbxHandleDispose(block);
  return err;
}
