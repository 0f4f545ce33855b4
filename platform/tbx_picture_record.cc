// Recording pictures: the opcodes of what the standard procedures draw, and
// the calls that open, close and comment pictures.
#include "platform/tbx_picture_record.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_picture_format.h"
#include "platform/tbx_procs.h"
#include "platform/tbx_transfer.h"

namespace tbx {

using pict::Writer;

// A colour as the stream holds it: a classic constant or an RGB colour.
struct StreamColor {
  bool classic = false;
  int32_t index = 0;
  TbxColor48 rgb{0, 0, 0};
  friend bool operator==(const StreamColor& a, const StreamColor& b) {
    return a.classic == b.classic && a.index == b.index && a.rgb.red == b.rgb.red &&
           a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
  }
};

struct PictureRecorder {
  TbxHandle handle;
  Writer out;
  // The state a port playing the stream has reached: where it starts
  // (pict::DrawState), then what the recorded opcodes set.
  pict::DrawState state;
  StreamColor fore, back{false, 0, {0xFFFF, 0xFFFF, 0xFFFF}};
  TbxPoint ovSize{0, 0};
  TbxPoint numer{1, 1}, denom{1, 1};
  TbxPoint origin{0, 0};
  bool clipRecorded = false;
  TbxRegion clip;
};

namespace {

bool SamePattern(const TbxPattern& a, const TbxPattern& b) {
  return std::memcmp(a.rows, b.rows, 8) == 0;
}
bool SamePoint(TbxPoint a, TbxPoint b) { return a.v == b.v && a.h == b.h; }

StreamColor StreamColorOf(const TbxPortColor& color) {
  if (color.source == TbxColorSource::kClassic) return StreamColor{true, color.index, {}};
  if (color.source == TbxColorSource::kRGB) return StreamColor{false, 0, color.rgb};
  return StreamColor{false, 0, TbxColor48FromArgb(ColorArgb(color))};
}

void Op(Writer& out, uint16_t op) {
  out.Align();
  out.U16(op);
}

void PatternOp(Writer& out, uint16_t op, const TbxPattern& pattern, TbxPattern* recorded) {
  if (SamePattern(pattern, *recorded)) return;
  Op(out, op);
  out.Append(pattern.rows, 8);
  *recorded = pattern;
}

void ColorOp(Writer& out, bool foreground, const StreamColor& color, StreamColor* recorded) {
  if (color == *recorded) return;
  if (color.classic) {
    Op(out, foreground ? pict::kFgColor : pict::kBkColor);
    out.U32(uint32_t(color.index));
  } else {
    Op(out, foreground ? pict::kRGBFgCol : pict::kRGBBkCol);
    out.U16(color.rgb.red), out.U16(color.rgb.green), out.U16(color.rgb.blue);
  }
  *recorded = color;
}

void WordOp(Writer& out, uint16_t op, int16_t value, int16_t* recorded) {
  if (value == *recorded) return;
  Op(out, op);
  out.U16(uint16_t(value));
  *recorded = value;
}

// Brings the stream's state to the port's before one drawing opcode.
void Sync(PictureRecorder& rec, const PortRecord& p) {
  Writer& out = rec.out;
  const TbxPoint origin{p.portRect.top, p.portRect.left};
  if (!SamePoint(origin, rec.origin)) {
    Op(out, pict::kOrigin);
    out.U16(uint16_t(origin.h - rec.origin.h)), out.U16(uint16_t(origin.v - rec.origin.v));
    rec.origin = origin;
  }
  if (!rec.clipRecorded || !(p.clip == rec.clip)) {
    Op(out, pict::kClip);
    pict::WriteRegion(out, p.clip);
    rec.clip = p.clip;
    rec.clipRecorded = true;
  }
  pict::DrawState& s = rec.state;
  if (!SamePoint(p.penSize, s.penSize)) {
    Op(out, pict::kPnSize);
    out.Point(p.penSize);
    s.penSize = p.penSize;
  }
  WordOp(out, pict::kPnMode, p.penMode, &s.penMode);
  PatternOp(out, pict::kPnPat, p.penPat, &s.penPat);
  PatternOp(out, pict::kBkPat, p.bkPat, &s.bkPat);
  PatternOp(out, pict::kFillPat, p.fillPat, &s.fillPat);
  ColorOp(out, true, StreamColorOf(p.fore), &rec.fore);
  ColorOp(out, false, StreamColorOf(p.back), &rec.back);
  WordOp(out, pict::kTxFont, p.txFont, &s.txFont);
  if (p.txFace != s.txFace) {
    Op(out, pict::kTxFace);
    out.U8(uint8_t(p.txFace));
    s.txFace = int16_t(uint8_t(p.txFace));
  }
  WordOp(out, pict::kTxSize, p.txSize, &s.txSize);
  WordOp(out, pict::kTxMode, p.txMode, &s.txMode);
}

PictureRecorder* Recorder(PortRecord& p) { return p.picture.get(); }

// The recorder of port after its state is synced; null when none.
PictureRecorder* Begin(PortRecord& p) {
  PictureRecorder* rec = Recorder(p);
  if (rec) Sync(*rec, p);
  return rec;
}

// A one-bit or 32-bit copy of the pixels of srcRect that the source has.
bool SourcePixels(const TbxPixelSource& source, const TbxRect& srcRect, TbxPixMap* map) {
  TbxRect have{std::max(srcRect.top, source.bounds.top), std::max(srcRect.left, source.bounds.left),
               std::min(srcRect.bottom, source.bounds.bottom),
               std::min(srcRect.right, source.bounds.right)};
  have.bottom = std::max(have.bottom, have.top);
  have.right = std::max(have.right, have.left);
  const bool bitmap = !source.raster && source.map->depth == 1;
  if (TbxPixMapNew(map, have, bitmap ? 1 : 32) != kNoErr) return false;
  for (int32_t y = 0; y < map->Height(); ++y) {
    const int32_t sy = have.top + y - source.bounds.top;
    for (int32_t x = 0; x < map->Width(); ++x) {
      const int32_t sx = have.left + x - source.bounds.left;
      TbxPixMapSet(map, x, y,
                   source.raster ? source.raster->At(sx, sy) : TbxPixMapGet(*source.map, sx, sy));
    }
  }
  return true;
}

// Rows as the bits opcodes store them: unpacked below kPackedRowBytes, else
// each packed behind its byte count.  A 32-bit row is packed as its red,
// green and blue planes one after the other.
void WriteRows(Writer& out, const TbxPixMap& map) {
  const int32_t width = map.Width();
  std::vector<uint8_t> row, packed;
  for (int32_t y = 0; y < map.Height(); ++y) {
    const uint8_t* line = map.data.data() + size_t(y) * size_t(map.rowBytes);
    if (map.rowBytes < pict::kPackedRowBytes) {
      out.Append(line, size_t(map.rowBytes));
      continue;
    }
    if (map.depth == 32) {
      row.resize(size_t(width) * 3);
      for (int32_t x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) row[size_t(c * width + x)] = line[x * 4 + 1 + c];
      }
    } else {
      row.assign(line, line + map.rowBytes);
    }
    packed.clear();
    pict::PackBits(row.data(), row.size(), 1, &packed);
    if (map.rowBytes > pict::kByteCountLimit) {
      out.U16(uint16_t(packed.size()));
    } else {
      out.U8(uint8_t(packed.size()));
    }
    out.Append(packed.data(), packed.size());
  }
}

void WriteDirectPixMap(Writer& out, const TbxPixMap& map) {
  constexpr uint16_t kUnpacked = 1, kPlanesPacked = 4, kRGBDirect = 16;
  out.U32(0xFF);  // the base address field of direct pixels
  out.U16(uint16_t(map.rowBytes) | pict::kPixMapFlag);
  out.Rect(map.bounds);
  out.U16(0);  // version
  out.U16(map.rowBytes < pict::kPackedRowBytes ? kUnpacked : kPlanesPacked);
  out.U32(0);  // pack size
  out.U32(pict::kResolution72), out.U32(pict::kResolution72);
  out.U16(kRGBDirect), out.U16(32), out.U16(3), out.U16(8);  // type, size, components, bits
  out.U32(0), out.U32(0), out.U32(0);                        // plane bytes, colour table, reserved
}

}  // namespace

bool PictureRecordingOn(const PortRecord& port) { return port.picture != nullptr; }

void RecordText(PortRecord& p, const char* text, int16_t byteCount, TbxPoint numer,
                TbxPoint denom) {
  PictureRecorder* rec = Begin(p);
  if (!rec || !text || byteCount <= 0) return;
  if (!SamePoint(numer, rec->numer) || !SamePoint(denom, rec->denom)) {
    Op(rec->out, pict::kTxRatio);
    rec->out.Point(numer), rec->out.Point(denom);
    rec->numer = numer, rec->denom = denom;
  }
  // The stream's text opcodes hold at most 255 bytes each: longer text goes
  // in pieces, each at the place the one before ends.
  TbxPoint at = p.pen;
  for (int16_t done = 0; done < byteCount;) {
    const int16_t piece = int16_t(std::min(255, byteCount - done));
    Op(rec->out, pict::kLongText);
    rec->out.Point(at);
    rec->out.U8(uint8_t(piece));
    rec->out.Append(reinterpret_cast<const uint8_t*>(text + done), size_t(piece));
    at.h = int16_t(at.h + TbxTextWidthOf(p.txFont, p.txSize, p.txFace, text + done, piece));
    done = int16_t(done + piece);
  }
}

void RecordLine(PortRecord& p, TbxPoint from, TbxPoint to) {
  if (PictureRecorder* rec = Begin(p)) {
    Op(rec->out, pict::kLine);
    rec->out.Point(from), rec->out.Point(to);
  }
}

void RecordRect(PortRecord& p, uint16_t shapeBase, int16_t verb, const TbxRect& rect) {
  if (PictureRecorder* rec = Begin(p)) {
    Op(rec->out, uint16_t(shapeBase + verb));
    rec->out.Rect(rect);
  }
}

void RecordRRect(PortRecord& p, int16_t verb, const TbxRect& rect, int16_t ovalWidth,
                 int16_t ovalHeight) {
  PictureRecorder* rec = Begin(p);
  if (!rec) return;
  const TbxPoint ov{ovalHeight, ovalWidth};
  if (!SamePoint(ov, rec->ovSize)) {
    Op(rec->out, pict::kOvSize);
    rec->out.Point(ov);
    rec->ovSize = ov;
  }
  Op(rec->out, uint16_t(pict::kRRect + verb));
  rec->out.Rect(rect);
}

void RecordArc(PortRecord& p, int16_t verb, const TbxRect& rect, int16_t startAngle,
               int16_t arcAngle) {
  if (PictureRecorder* rec = Begin(p)) {
    Op(rec->out, uint16_t(pict::kArc + verb));
    rec->out.Rect(rect);
    rec->out.U16(uint16_t(startAngle)), rec->out.U16(uint16_t(arcAngle));
  }
}

void RecordPoly(PortRecord& p, int16_t verb, const TbxPolygon& polygon) {
  if (PictureRecorder* rec = Begin(p)) {
    if (polygon.points.size() > pict::kPolygonRecordPoints) {
      Op(rec->out, uint16_t(pict::kLongPoly + verb));
      pict::WriteLongPolygon(rec->out, polygon);
    } else {
      Op(rec->out, uint16_t(pict::kPoly + verb));
      pict::WritePolygon(rec->out, polygon);
    }
  }
}

void RecordRgn(PortRecord& p, int16_t verb, const TbxRegion& region) {
  if (PictureRecorder* rec = Begin(p)) {
    Op(rec->out, uint16_t(pict::kRgn + verb));
    pict::WriteRegion(rec->out, region);
  }
}

void RecordBits(PortRecord& p, const TbxPixelSource& source, const TbxRect& srcRect,
                const TbxRect& dstRect, int16_t mode, const TbxRegion* maskRegion) {
  PictureRecorder* rec = Begin(p);
  if (!rec) return;
  TbxPixMap map;
  if (!SourcePixels(source, srcRect, &map)) return;
  Writer& out = rec->out;
  const bool masked = maskRegion != nullptr;
  if (map.depth == 1) {
    const bool packed = map.rowBytes >= pict::kPackedRowBytes;
    Op(out, masked ? (packed ? pict::kPackBitsRgn : pict::kBitsRgn)
                   : (packed ? pict::kPackBitsRect : pict::kBitsRect));
    out.U16(uint16_t(map.rowBytes));
    out.Rect(map.bounds);
  } else {
    Op(out, masked ? pict::kDirectBitsRgn : pict::kDirectBitsRect);
    WriteDirectPixMap(out, map);
  }
  out.Rect(srcRect), out.Rect(dstRect);
  out.U16(uint16_t(mode));
  if (masked) pict::WriteRegion(out, *maskRegion);
  WriteRows(out, map);
}

void RecordComment(PortRecord& p, int16_t kind, int16_t dataSize, const uint8_t* data) {
  PictureRecorder* rec = Begin(p);
  if (!rec) return;
  if (dataSize <= 0 || !data) {
    Op(rec->out, pict::kShortComment);
    rec->out.U16(uint16_t(kind));
    return;
  }
  Op(rec->out, pict::kLongComment);
  rec->out.U16(uint16_t(kind)), rec->out.U16(uint16_t(dataSize));
  rec->out.Append(data, size_t(dataSize));
}

}  // namespace tbx

TbxHandle TbxPictureOpen(const TbxRect& frame) {
  tbx::PortRecord* p = tbx::CurrentPortRecord();
  if (!p || p->picture) return TbxHandle{};
  const TbxHandle handle = TbxHandleNew(0);
  if (!handle) return handle;
  auto rec = std::make_shared<tbx::PictureRecorder>();
  rec->handle = handle;
  rec->origin = TbxPoint{p->portRect.top, p->portRect.left};
  tbx::pict::Writer& out = rec->out;
  out.U16(0);  // the size word, set at the close
  out.Rect(frame);
  out.U16(tbx::pict::kVersion), out.U16(tbx::pict::kVersion2);
  out.U16(tbx::pict::kHeader);
  out.U16(uint16_t(tbx::pict::kExtendedHeaderVersion)), out.U16(0);
  out.U32(tbx::pict::kResolution72), out.U32(tbx::pict::kResolution72);
  out.Rect(frame);
  out.U32(0);
  p->picture = std::move(rec);
  return handle;
}

void TbxPictureClose() {
  tbx::PortRecord* p = tbx::CurrentPortRecord();
  if (!p || !p->picture) return;
  const std::shared_ptr<tbx::PictureRecorder> rec = std::move(p->picture);
  p->picture.reset();
  std::vector<uint8_t>& bytes = rec->out.bytes;
  rec->out.Align();
  rec->out.U16(tbx::pict::kEndPic);
  // The size word holds the low 16 bits of the stream's size.
  bytes[0] = uint8_t(bytes.size() >> 8), bytes[1] = uint8_t(bytes.size());
  if (!TbxHandleIsValid(rec->handle)) return;
  TbxHandleSetSize(rec->handle, int32_t(bytes.size()));
  // A failed resize leaves the handle as it was made: empty.
  if (TbxMemoryError() != kNoErr) return;
  const uint8_t state = TbxHandleGetState(rec->handle);
  TbxHandleLock(rec->handle);
  std::memcpy(TbxHandleDeref(rec->handle), bytes.data(), bytes.size());
  TbxHandleSetState(rec->handle, state);
}

bool TbxPictureRecording() {
  const tbx::PortRecord* p = tbx::CurrentPortRecord();
  return p && p->picture;
}

void TbxPictureComment(int16_t kind, int16_t dataSize, TbxHandle data) {
  if (!tbx::CurrentPortRecord()) return;
  const int32_t have = data ? TbxHandleGetSize(data) : 0;
  const int16_t size = int16_t(std::clamp<int32_t>(dataSize, 0, std::max(have, 0)));
  if (size == 0) {
    tbx::CurrentProcs().comment(kind, 0, nullptr);
    return;
  }
  // A copy: the comment procedure may move memory.
  const uint8_t state = TbxHandleGetState(data);
  TbxHandleLock(data);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(data));
  const std::vector<uint8_t> copy(bytes, bytes + size);
  TbxHandleSetState(data, state);
  tbx::CurrentProcs().comment(kind, size, copy.data());
}

bool TbxPictureGetFrame(TbxHandle picture, TbxRect* frame) {
  if (!frame || !TbxHandleIsValid(picture) || TbxHandleGetSize(picture) < 10) return false;
  const uint8_t state = TbxHandleGetState(picture);
  TbxHandleLock(picture);
  tbx::pict::Reader in{static_cast<const uint8_t*>(TbxHandleDeref(picture)), 10};
  in.U16();
  *frame = in.Rect();
  TbxHandleSetState(picture, state);
  return true;
}

void TbxPictureDispose(TbxHandle picture) {
  if (picture) TbxHandleDispose(picture);
}
