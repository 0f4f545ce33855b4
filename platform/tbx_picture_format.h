// The picture stream's pieces shared by its writer and its reader
// (doc/formats/picture.md): opcode numbers, the region and polygon records,
// PackBits rows and the reading of big-endian fields within bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tbx_draw.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_transfer.h"
#include "platform/tbx_types.h"

namespace tbx::pict {

enum Opcode : uint16_t {
  kNop = 0x0000,
  kClip = 0x0001,
  kBkPat = 0x0002,
  kTxFont = 0x0003,
  kTxFace = 0x0004,
  kTxMode = 0x0005,
  kSpExtra = 0x0006,
  kPnSize = 0x0007,
  kPnMode = 0x0008,
  kPnPat = 0x0009,
  kFillPat = 0x000A,
  kOvSize = 0x000B,
  kOrigin = 0x000C,
  kTxSize = 0x000D,
  kFgColor = 0x000E,
  kBkColor = 0x000F,
  kTxRatio = 0x0010,
  kVersion = 0x0011,
  kBkPixPat = 0x0012,
  kPnPixPat = 0x0013,
  kFillPixPat = 0x0014,
  kRGBFgCol = 0x001A,
  kRGBBkCol = 0x001B,
  kLine = 0x0020,
  kLineFrom = 0x0021,
  kShortLine = 0x0022,
  kShortLineFrom = 0x0023,
  kLongText = 0x0028,
  kDHText = 0x0029,
  kDVText = 0x002A,
  kDHDVText = 0x002B,
  // Shapes: the base plus the verb (frame 0 ... fill 4); "same" shapes at +8.
  kRect = 0x0030,
  kRRect = 0x0040,
  kOval = 0x0050,
  kArc = 0x0060,
  kPoly = 0x0070,
  kRgn = 0x0080,
  kSameOffset = 0x0008,
  kBitsRect = 0x0090,
  kBitsRgn = 0x0091,
  kPackBitsRect = 0x0098,
  kPackBitsRgn = 0x0099,
  kDirectBitsRect = 0x009A,
  kDirectBitsRgn = 0x009B,
  kShortComment = 0x00A0,
  kLongComment = 0x00A1,
  // This layer's own: a polygon of more points than a polygon record's size
  // word counts, one opcode per verb (frame to fill).  The opcodes are ones
  // the stream reserves with a 32-bit data length, so other readers skip it.
  kLongPoly = 0x00D0,
  kEndPic = 0x00FF,
  kHeader = 0x0C00,
  kCompressedImage = 0x8200,
  kUncompressedImage = 0x8201,
};

// A version-2 stream starts, after its size word and frame, with the version
// opcode and 0x02FF, then the header opcode and its 24 bytes.
constexpr uint16_t kVersion2 = 0x02FF;
constexpr int16_t kExtendedHeaderVersion = -2;
constexpr int32_t kResolution72 = 72 << 16;  // 72 pixels per inch, fixed point
// Row bytes of a pixel map carry this flag; a bitmap's do not.
constexpr uint16_t kPixMapFlag = 0x8000;
// Rows of fewer bytes are stored unpacked.
constexpr int32_t kPackedRowBytes = 8;
// Row byte counts are a byte up to this many row bytes, else a word.
constexpr int32_t kByteCountLimit = 250;

// The drawing state a port playing a stream starts with; the writer emits
// an opcode for each part of the recording port's state that differs.
struct DrawState {
  TbxPoint penSize{1, 1};
  int16_t penMode = kTbxPatCopy;
  TbxPattern penPat{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  TbxPattern bkPat{{0, 0, 0, 0, 0, 0, 0, 0}};
  TbxPattern fillPat{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  int16_t txFont = 0;
  int16_t txFace = 0;
  int16_t txSize = 12;
  int16_t txMode = kTbxSrcOr;
};

// Appends big-endian fields.
struct Writer {
  std::vector<uint8_t> bytes;
  void U8(uint32_t v) { bytes.push_back(uint8_t(v)); }
  void U16(uint32_t v) { U8(v >> 8), U8(v); }
  void U32(uint32_t v) { U16(v >> 16), U16(v); }
  void Point(const TbxPoint& p) { U16(uint16_t(p.v)), U16(uint16_t(p.h)); }
  void Rect(const TbxRect& r);
  void Append(const uint8_t* data, size_t size) { bytes.insert(bytes.end(), data, data + size); }
  // Opcodes start at even offsets.
  void Align() {
    if (bytes.size() & 1) U8(0);
  }
};

// Reads big-endian fields; past the end it reads zeros and ok turns false
// for good, so a caller may read a whole record and check once.
struct Reader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
  bool ok = true;
  bool Has(size_t n) {
    ok = ok && at <= size && n <= size - at;
    return ok;
  }
  uint32_t U8() { return Has(1) ? data[at++] : 0; }
  uint32_t U16() {
    if (!Has(2)) return 0;
    at += 2;
    return uint32_t(data[at - 2] << 8) | data[at - 1];
  }
  int16_t S16() { return int16_t(U16()); }
  uint32_t U32() { return (U16() << 16) | U16(); }
  TbxPoint Point() {
    const int16_t v = S16();
    return TbxPoint{v, S16()};
  }
  TbxRect Rect();
  // The next n bytes (null and ok false when fewer are left).
  const uint8_t* Take(size_t n) {
    if (!Has(n)) return nullptr;
    at += n;
    return data + at - n;
  }
  void Skip(size_t n) { Take(n); }
};

// A region record: its size word (the record's bytes), bounding box and,
// unless it is one rectangle, the scan lines: each a v, the h values where
// the line's inside differs from the line above, and 0x7FFF; a last 0x7FFF.
void WriteRegion(Writer& out, const TbxRegion& region);
// False for a damaged record (sizes, order or lines that do not close).
bool ReadRegion(Reader& in, TbxRegion* region);

// A polygon record: size word, bounding box, points (v, h).
void WritePolygon(Writer& out, const TbxPolygon& polygon);
bool ReadPolygon(Reader& in, TbxPolygon* polygon);
// The points a polygon record can count.
constexpr size_t kPolygonRecordPoints = (0xFFFF - 10) / 4;
// A long polygon's data: a 32-bit length of what follows, the bounding box,
// a 32-bit point count and the points.  False when the length does not
// match the count or the data runs past the stream.
void WriteLongPolygon(Writer& out, const TbxPolygon& polygon);
bool ReadLongPolygon(Reader& in, TbxPolygon* polygon);

// PackBits over units of 1 byte or 2 bytes (the word packing of 16-bit rows):
// a count byte n, then n + 1 units as they are (0..127) or one unit 1 - n
// times (-1..-127); -128 is skipped.
void PackBits(const uint8_t* row, size_t size, size_t unit, std::vector<uint8_t>* out);
// Unpacks exactly size bytes into row from packed; false when packed does not
// hold exactly them.
bool UnpackBits(const uint8_t* packed, size_t packedSize, size_t unit, uint8_t* row, size_t size);

// Bytes of data after an opcode this reader draws nothing for (the sizes the
// stream's opcode table fixes), or one of these when the data gives its size:
enum : int32_t {
  kWordLength = -1,         // a 16-bit length, then that many bytes
  kLongLength = -2,         // a 32-bit length, then that many bytes
  kSelfCountedRecord = -3,  // a record whose first word counts the whole record
};
int32_t FixedDataSize(uint16_t op);

}  // namespace tbx::pict
