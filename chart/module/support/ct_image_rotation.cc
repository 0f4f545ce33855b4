#include "chart/module/support/ct_image_rotation.h"

#include <algorithm>
#include <cstdlib>

#include "chart/module/document/ct_geometry.h"

namespace {

int32_t RowBytes(const TbxPixMap& m) { return m.rowBytes & 0x7FFF; }

// The raw value of pixel (x, y), in the image's own coordinates from 0.
uint32_t RawAt(const TbxPixMap& m, int32_t x, int32_t y) {
  const uint8_t* row = m.data.data() + size_t(y) * size_t(RowBytes(m));
  switch (m.depth) {
    case 32:
      return (uint32_t(row[x * 4]) << 24) | (uint32_t(row[x * 4 + 1]) << 16) |
             (uint32_t(row[x * 4 + 2]) << 8) | row[x * 4 + 3];
    case 16: return (uint32_t(row[x * 2]) << 8) | row[x * 2 + 1];
    case 8: return row[x];
    default: {
      const int32_t bit = x * m.depth;
      return (row[bit / 8] >> (8 - m.depth - bit % 8)) & ((1u << m.depth) - 1);
    }
  }
}

// Transfers a source pixel into the destination by depth: a set bit sets
// the bit; a non-zero 2- or 4-bit value is ANDed into its place (the other
// pixels of the byte unchanged); deeper pixels are copied.
void Transfer(TbxPixMap* d, int32_t x, int32_t y, uint32_t v) {
  uint8_t* row = d->data.data() + size_t(y) * size_t(RowBytes(*d));
  switch (d->depth) {
    case 32:
      for (int i = 0; i < 4; ++i) row[x * 4 + i] = uint8_t(v >> (24 - 8 * i));
      return;
    case 16:
      row[x * 2] = uint8_t(v >> 8);
      row[x * 2 + 1] = uint8_t(v);
      return;
    case 8: row[x] = uint8_t(v); return;
    case 1:
      if (v != 0) row[x / 8] = uint8_t(row[x / 8] | (0x80 >> (x % 8)));
      return;
    default: {
      if (v == 0) return;
      const int32_t bit = x * d->depth, shift = 8 - d->depth - bit % 8;
      const uint8_t mask = uint8_t(((1u << d->depth) - 1) << shift);
      row[bit / 8] = uint8_t(row[bit / 8] & (uint8_t(v << shift) | uint8_t(~mask)));
    }
  }
}

bool Valid(const TbxPixMap& m) { return TbxPixMapValid(m); }

// An image of rect at depth erased: white is all ones at depths 2 to 8
// (the last table entry) and in 16 and 32 bits, 0 in 1 bit.
bool NewErased(const TbxRect& rect, int16_t depth, TbxPixMap* out) {
  if (TbxPixMapNew(out, rect, depth) != 0) return false;
  std::fill(out->data.begin(), out->data.end(), uint8_t(depth == 1 ? 0x00 : 0xFF));
  return true;
}

int32_t LeadingZeros(uint8_t b) {
  int32_t n = 0;
  for (uint8_t m = 0x80; m != 0 && (b & m) == 0; m >>= 1) ++n;
  return n;
}

int32_t LowestSetFromLeft(uint8_t b) {
  for (int32_t i = 7; i >= 0; --i)
    if (b & (0x80 >> i)) return i;
  return 0;
}

}  // namespace

void CtInkBounds(TbxRect* out, const TbxPixMap& m) {
  *out = TbxRect{};
  if (!Valid(m) || m.depth != 1) return;
  const int32_t rb = RowBytes(m), h = m.Height(), w = m.Width();
  int32_t top = -1, bottom = -1, left = 0x7FFFFFFF, right = -1;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = m.data.data() + size_t(y) * size_t(rb);
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < rb; ++i)
      if (row[i] != 0) {
        if (first < 0) first = i;
        last = i;
      }
    if (first < 0) continue;
    if (top < 0) top = y;
    bottom = y + 1;
    left = std::min(left, first * 8 + LeadingZeros(row[first]));
    right = std::max(right, last * 8 + LowestSetFromLeft(row[last]) + 1);
  }
  if (top < 0) return;
  right = std::min(right, w);
  *out = TbxRect{int16_t(m.bounds.top + top), int16_t(m.bounds.left + left),
                 int16_t(m.bounds.top + bottom), int16_t(m.bounds.left + right)};
}

void CtTrimToInk(TbxRect* rect, const TbxPixMap& m) {
  TbxRect ink{};
  CtInkBounds(&ink, m);
  if (ink.bottom <= ink.top) return;
  rect->top = int16_t(rect->top + (ink.top - m.bounds.top));
  rect->left = int16_t(rect->left + (ink.left - m.bounds.left));
  rect->bottom = int16_t(rect->bottom - (m.bounds.bottom - ink.bottom));
  rect->right = int16_t(rect->right - (m.bounds.right - ink.right));
}

void CtRotatePoint(TbxFixed* h, TbxFixed* v, TbxFract cos, TbxFract sin) {
  const int64_t x = *h, y = -int64_t(*v);
  *h = TbxFixed((x * cos - y * sin) >> 30);
  *v = TbxFixed((x * sin + y * cos) >> 30);
}

void CtRotationGeometry(CtArea* /*area*/, TbxFixed angle, const TbxRect& src,
                        CtRotationSteps* out) {
  const TbxFixed radians = CtDegreesToRadians(angle);
  const TbxFract cos = TbxFractionCos(radians), sin = TbxFractionSin(radians);
  const int32_t w = src.right - src.left, h = src.bottom - src.top;
  TbxFixed ch[4] = {-(w / 2) << 16, (w / 2) << 16, (w / 2) << 16, -(w / 2) << 16};
  TbxFixed cv[4] = {-(h / 2) << 16, -(h / 2) << 16, (h / 2) << 16, (h / 2) << 16};
  for (int i = 0; i < 4; ++i) CtRotatePoint(&ch[i], &cv[i], cos, sin);
  *out = CtRotationSteps{};
  if (w > 0) {
    out->columnH = TbxFixedDivide(ch[1] - ch[0], w << 16);
    out->columnV = TbxFixedDivide(cv[1] - cv[0], w << 16);
  }
  if (h > 0) {
    out->rowH = TbxFixedDivide(ch[3] - ch[0], h << 16);
    out->rowV = TbxFixedDivide(cv[3] - cv[0], h << 16);
  }
  const TbxFixed minH = *std::min_element(ch, ch + 4), maxH = *std::max_element(ch, ch + 4);
  const TbxFixed minV = *std::min_element(cv, cv + 4), maxV = *std::max_element(cv, cv + 4);
  out->turned = TbxRect{int16_t(-CtFixedRound(maxV)), int16_t(CtFixedRound(minH)),
                        int16_t(-CtFixedRound(minV)), int16_t(CtFixedRound(maxH))};
  out->startH = ch[0] + std::abs(minH);
  out->startV = cv[0] - std::abs(maxV);
}

bool CtRotateImage(CtArea* area, TbxFixed angle, const TbxRect& srcRect, const TbxPixMap& source,
                   TbxPixMap* out) {
  *out = TbxPixMap{};
  const int32_t w = srcRect.right - srcRect.left, h = srcRect.bottom - srcRect.top;
  if (!Valid(source) || w <= 0 || h <= 0) return false;
  CtRotationSteps steps{};
  CtRotationGeometry(area, angle, srcRect, &steps);
  // The turned size from the exact corners: a quarter turn exchanges the
  // sides, no turn keeps them.
  const TbxFixed radians = CtDegreesToRadians(angle);
  const int64_t c = TbxFractionCos(radians), s = TbxFractionSin(radians);
  const int64_t halfW = int64_t(w) << 15, halfH = int64_t(h) << 15;
  const int64_t extentW = (std::llabs(halfW * c) + std::llabs(halfH * s)) >> 29;
  const int64_t extentH = (std::llabs(halfW * s) + std::llabs(halfH * c)) >> 29;
  const int32_t dw =
      CtFixedRound(TbxFixed(std::min<int64_t>(extentW, int64_t(kTbxMaxPixelSide) << 16)));
  const int32_t dh =
      CtFixedRound(TbxFixed(std::min<int64_t>(extentH, int64_t(kTbxMaxPixelSide) << 16)));
  if (dw <= 0 || dh <= 0 || !NewErased(TbxRect{0, 0, int16_t(dh), int16_t(dw)}, source.depth, out))
    return false;
  // Each destination pixel looks back to its source: its centre, taken
  // from the turned image's centre, turned back by the angle.
  for (int32_t y = 0; y < dh; ++y) {
    for (int32_t x = 0; x < dw; ++x) {
      const int64_t px = (int64_t(x) << 16) + 0x8000 - (int64_t(dw) << 15);
      const int64_t py = (int64_t(y) << 16) + 0x8000 - (int64_t(dh) << 15);
      // A turn by the angle (counter-clockwise as seen) maps (x, y), v down,
      // to (x c + y s, -x s + y c); its inverse is (x c - y s, x s + y c).
      const int64_t sxf = ((px * c - py * s) >> 30) + halfW;
      const int64_t syf = ((px * s + py * c) >> 30) + halfH;
      if (sxf < 0 || syf < 0) continue;
      const int32_t sx = int32_t(sxf >> 16), sy = int32_t(syf >> 16);
      const int32_t ax = sx + srcRect.left - source.bounds.left;
      const int32_t ay = sy + srcRect.top - source.bounds.top;
      if (sx >= w || sy >= h || ax < 0 || ay < 0 || ax >= source.Width() || ay >= source.Height())
        continue;
      Transfer(out, x, y, RawAt(source, ax, ay));
    }
  }
  return true;
}

bool CtScaleImage(const TbxPixMap& image, const TbxRect& src, int16_t w, int16_t h,
                  TbxPixMap* out) {
  *out = TbxPixMap{};
  const int32_t sw = src.right - src.left, sh = src.bottom - src.top;
  if (!Valid(image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 ||
      !NewErased(TbxRect{0, 0, h, w}, image.depth, out))
    return false;
  // Erased to 0 so that every pixel is written, not combined.
  std::fill(out->data.begin(), out->data.end(), uint8_t(0));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t sx = src.left - image.bounds.left + int32_t(int64_t(x) * sw / w);
      const int32_t sy = src.top - image.bounds.top + int32_t(int64_t(y) * sh / h);
      if (sx < 0 || sy < 0 || sx >= image.Width() || sy >= image.Height()) continue;
      const uint32_t v = RawAt(image, sx, sy);
      if (out->depth == 2 || out->depth == 4) {
        const int32_t bit = x * out->depth, shift = 8 - out->depth - bit % 8;
        uint8_t* row = out->data.data() + size_t(y) * size_t(RowBytes(*out));
        row[bit / 8] = uint8_t(row[bit / 8] | (v << shift));
      } else {
        Transfer(out, x, y, v);
      }
    }
  return true;
}

bool CtRotateBitMap1(const TbxPixMap& source, int16_t direction, TbxPixMap* out) {
  *out = TbxPixMap{};
  if (!Valid(source) || source.depth != 1) return false;
  const int32_t w = source.Width(), m = source.Height();
  if (!NewErased(TbxRect{0, 0, int16_t(w), int16_t(m)}, 1, out)) return false;
  for (int32_t r = 0; r < m; ++r)
    for (int32_t k = 0; k < w; ++k) {
      if (RawAt(source, k, r) == 0) continue;
      // Direction 0: row r, column k goes to row k, column m - 1 - r.
      if (direction == 0) Transfer(out, m - 1 - r, k, 1);
      else Transfer(out, r, w - 1 - k, 1);
    }
  return true;
}
