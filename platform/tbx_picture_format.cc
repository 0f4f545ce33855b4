// Region and polygon records, PackBits and the opcode data sizes of the
// picture stream.
#include "platform/tbx_picture_format.h"

#include <algorithm>
#include <cstring>

namespace tbx::pict {

void Writer::Rect(const TbxRect& r) {
  U16(uint16_t(r.top)), U16(uint16_t(r.left)), U16(uint16_t(r.bottom)), U16(uint16_t(r.right));
}

TbxRect Reader::Rect() {
  TbxRect r;
  r.top = S16(), r.left = S16(), r.bottom = S16(), r.right = S16();
  return r;
}

namespace {

constexpr int16_t kLineEnd = 0x7FFF;
constexpr size_t kRecordHead = 10;  // size word and bounding box
constexpr size_t kMaxRecord = 0xFFFF;
constexpr size_t kLongPolyHead = 12;  // bounding box and point count

// The values in exactly one of two sorted lists of distinct values: the
// edges where two rows' insides differ.
std::vector<int16_t> Toggle(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  std::vector<int16_t> out;
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

void WriteLine(Writer& out, int16_t v, const std::vector<int16_t>& hs) {
  if (hs.empty()) return;
  out.U16(uint16_t(v));
  for (int16_t h : hs) out.U16(uint16_t(h));
  out.U16(uint16_t(kLineEnd));
}

// Reads the h values of one scan line: increasing, an even count.
bool ReadLine(Reader& in, std::vector<int16_t>* hs) {
  hs->clear();
  for (;;) {
    const int16_t h = in.S16();
    if (!in.ok) return false;
    if (h == kLineEnd) return hs->size() % 2 == 0;
    if (!hs->empty() && h <= hs->back()) return false;
    hs->push_back(h);
  }
}

}  // namespace

void WriteRegion(Writer& out, const TbxRegion& region) {
  const TbxRect bounds = region.Bounds();
  Writer lines;
  if (!region.IsRect()) {
    std::vector<int16_t> above;
    const auto& bands = region.Bands();
    for (size_t i = 0; i < bands.size(); ++i) {
      WriteLine(lines, bands[i].top, Toggle(above, bands[i].xs));
      above = bands[i].xs;
      if (i + 1 == bands.size() || bands[i + 1].top != bands[i].bottom) {
        WriteLine(lines, bands[i].bottom, above);
        above.clear();
      }
    }
    lines.U16(uint16_t(kLineEnd));
  }
  // A record the size word cannot count keeps only the bounding box.
  if (kRecordHead + lines.bytes.size() > kMaxRecord) lines.bytes.clear();
  out.U16(uint16_t(kRecordHead + lines.bytes.size()));
  out.Rect(bounds);
  out.Append(lines.bytes.data(), lines.bytes.size());
}

bool ReadRegion(Reader& in, TbxRegion* region) {
  const size_t start = in.at;
  const size_t size = in.U16();
  const TbxRect bounds = in.Rect();
  if (!in.ok || size < kRecordHead) return false;
  if (size == kRecordHead) {
    *region = TbxRegion::FromRect(bounds);
    return true;
  }
  if (!in.Has(size - kRecordHead)) return false;
  Reader lines{in.data, start + size, in.at};
  TbxRegionBuilder builder;
  std::vector<int16_t> inside, hs;
  int32_t last = INT32_MIN;
  for (;;) {
    const int16_t v = lines.S16();
    if (!lines.ok) return false;
    if (v == kLineEnd) break;
    if (v <= last) return false;
    for (size_t i = 0; i + 1 < inside.size(); i += 2) {
      builder.AddRect(last, inside[i], v, inside[i + 1]);
    }
    if (!ReadLine(lines, &hs)) return false;
    inside = Toggle(inside, hs);
    last = v;
  }
  if (!inside.empty() || lines.at != start + size) return false;
  in.at = start + size;
  *region = builder.Build();
  return true;
}

void WritePolygon(Writer& out, const TbxPolygon& polygon) {
  // The size word counts at most this many points (a recorder writes a
  // longer polygon as a long polygon).
  const size_t count = std::min(polygon.points.size(), kPolygonRecordPoints);
  TbxPolygon kept;
  kept.points.assign(polygon.points.begin(), polygon.points.begin() + ptrdiff_t(count));
  out.U16(uint16_t(kRecordHead + count * 4));
  out.Rect(kept.Bounds());
  for (const TbxPoint& p : kept.points) out.Point(p);
}

bool ReadPolygon(Reader& in, TbxPolygon* polygon) {
  const size_t size = in.U16();
  in.Rect();
  if (!in.ok || size < kRecordHead || (size - kRecordHead) % 4 != 0) return false;
  const size_t count = (size - kRecordHead) / 4;
  if (!in.Has(count * 4)) return false;
  polygon->points.resize(count);
  for (TbxPoint& p : polygon->points) p = in.Point();
  return true;
}

void WriteLongPolygon(Writer& out, const TbxPolygon& polygon) {
  const size_t count = polygon.points.size();
  out.U32(uint32_t(kLongPolyHead + count * 4));
  out.Rect(polygon.Bounds());
  out.U32(uint32_t(count));
  for (const TbxPoint& p : polygon.points) out.Point(p);
}

bool ReadLongPolygon(Reader& in, TbxPolygon* polygon) {
  const size_t length = in.U32();
  in.Rect();
  const size_t count = in.U32();
  if (!in.ok || length < kLongPolyHead || (length - kLongPolyHead) % 4 != 0 ||
      (length - kLongPolyHead) / 4 != count)
    return false;
  if (!in.Has(count * 4)) return false;
  polygon->points.resize(count);
  for (TbxPoint& p : polygon->points) p = in.Point();
  return true;
}

void PackBits(const uint8_t* row, size_t size, size_t unit, std::vector<uint8_t>* out) {
  const size_t n = size / unit;
  auto same = [&](size_t a, size_t b) {
    return std::memcmp(row + a * unit, row + b * unit, unit) == 0;
  };
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && same(i, i + run)) ++run;
    if (run >= 3) {
      out->push_back(uint8_t(1 - int(run)));
      out->insert(out->end(), row + i * unit, row + (i + 1) * unit);
      i += run;
      continue;
    }
    // Units as they are, up to where a run of three starts.
    size_t end = i + 1;
    while (end < n && end - i < 128 && !(end + 2 < n && same(end, end + 1) && same(end, end + 2))) {
      ++end;
    }
    out->push_back(uint8_t(end - i - 1));
    out->insert(out->end(), row + i * unit, row + end * unit);
    i = end;
  }
}

bool UnpackBits(const uint8_t* packed, size_t packedSize, size_t unit, uint8_t* row, size_t size) {
  size_t in = 0, out = 0;
  while (in < packedSize) {
    const int8_t n = int8_t(packed[in++]);
    if (n == -128) continue;
    if (n >= 0) {
      const size_t count = (size_t(n) + 1) * unit;
      if (packedSize - in < count || size - out < count) return false;
      std::memcpy(row + out, packed + in, count);
      in += count, out += count;
    } else {
      const size_t times = size_t(1 - n);
      if (packedSize - in < unit || size - out < times * unit) return false;
      for (size_t t = 0; t < times; ++t, out += unit) std::memcpy(row + out, packed + in, unit);
      in += unit;
    }
  }
  return out == size;
}

int32_t FixedDataSize(uint16_t op) {
  if (op >= 0x8100) return kLongLength;
  if (op >= 0x8000) return 0;
  if (op >= 0x0100) return (op >> 8) * 2;
  switch (op) {
    case 0x0006: return 4;  // space extra
    case 0x0015:
    case 0x0016: return 2;  // pen fraction, character extra
    case 0x001D:
    case 0x001F: return 6;  // highlight and operator colours
    case 0x0017:
    case 0x0018:
    case 0x0019:
    case 0x001C:
    case 0x001E: return 0;
    default: break;
  }
  if (op >= 0x0024 && op <= 0x0027) return kWordLength;
  if (op >= 0x002C && op <= 0x002F) return kWordLength;  // font name, justification, glyph state
  const uint16_t family = op & 0xFFF0, verb = op & 0x000F;
  if (family >= 0x0030 && family <= 0x0050) {
    if (verb >= 0x5 && verb <= 0x7) return 8;
    if (verb >= 0xD) return 0;
  }
  if (family == 0x0060) {
    if (verb >= 0x5 && verb <= 0x7) return 12;
    if (verb >= 0xD) return 4;
  }
  if (family == 0x0070 || family == 0x0080) {
    // Reserved polygon and region verbs carry a record that counts itself.
    if ((verb >= 0x5 && verb <= 0x7) || verb >= 0xD) return kSelfCountedRecord;
    return 0;
  }
  if ((op >= 0x0092 && op <= 0x0097) || (op >= 0x009C && op <= 0x009F) ||
      (op >= 0x00A2 && op <= 0x00AF)) {
    return kWordLength;
  }
  if (op >= 0x00B0 && op <= 0x00CF) return 0;
  if (op >= 0x00D0 && op <= 0x00FE) return kLongLength;
  return 0;
}

}  // namespace tbx::pict
