// The standard drawing procedures: shapes, lines and copies drawn into the
// current port's raster (or recorded, tbx_picture_record.h), and the shapes'
// regions.  The calls of tbx_draw.h reach them through the port's procedure
// record (tbx_draw_calls.cc).
#include "platform/tbx_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/tbx_picture_record.h"
#include "platform/tbx_port_state.h"
#include "platform/tbx_procs.h"
#include "platform/tbx_screen_changes.h"

namespace {

using tbx::PortRecord;

constexpr TbxPattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

// The pixels drawing may change: visible ∩ clip ∩ the port's rectangle.
TbxRegion Drawable(const PortRecord& p) {
  return TbxRegionIntersect(TbxRegionIntersect(p.vis, p.clip), TbxRegion::FromRect(p.portRect));
}

void PaintArea(PortRecord& p, const TbxRegion& area, const TbxPattern& pattern, int16_t mode) {
  if (mode == kTbxRecordOnlyMode) return;
  const TbxRegion target = TbxRegionIntersect(area, Drawable(p));
  tbx::NotePortDrawn(p, target.Bounds());
  const uint32_t fore = tbx::ColorArgb(p.fore);
  const uint32_t back = tbx::ColorArgb(p.back);
  for (const TbxRegionBand& band : target.Bands()) {
    for (int32_t v = band.top; v < band.bottom; ++v) {
      const int32_t y = v - p.portRect.top;
      uint32_t* row = p.raster.Row(y);
      const uint8_t bits = pattern.rows[y & 7];
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
        const int32_t x0 = band.xs[i] - p.portRect.left;
        const int32_t x1 = band.xs[i + 1] - p.portRect.left;
        if ((mode & 7) == 0 && (bits == 0xFF || bits == 0)) {
          // A solid pattern copied: one colour for the whole run.
          std::fill(row + x0, row + x1, (bits != 0) != ((mode & 4) != 0) ? fore : back);
          continue;
        }
        for (int32_t x = x0; x < x1; ++x) {
          const bool ink = (bits >> (7 - (x & 7))) & 1;
          row[x] = TbxTransferBit(mode, ink, row[x], fore, back);
        }
      }
    }
  }
}

TbxPoint PenSize() {
  const PortRecord* p = tbx::CurrentPortRecord();
  return p ? p->penSize : TbxPoint{1, 1};
}

TbxRect Inset(const TbxRect& r, int16_t dh, int16_t dv) {
  return TbxRect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom - dv),
                 int16_t(r.right - dh)};
}

// How far row `row` of an oval width by height pixels starts from its side,
// measured at the row's centre so that the oval is symmetric both ways.
int32_t OvalInset(int32_t width, int32_t height, int32_t row) {
  const double ry = height / 2.0, rx = width / 2.0;
  const double dy = (row + 0.5 - ry) / ry;
  const double t = std::max(0.0, 1.0 - dy * dy);
  return int32_t(std::lround(rx - rx * std::sqrt(t)));
}

// Angle of a point from twelve o'clock, clockwise, in the rectangle's
// proportions: [0, 360).
double RectAngle(const TbxRect& r, double h, double v) {
  const double width = r.right - r.left, height = r.bottom - r.top;
  const double x = (h - (r.left + r.right) / 2.0) / width;
  const double y = (v - (r.top + r.bottom) / 2.0) / height;
  double a = std::atan2(x, -y) * 180.0 / M_PI;
  if (a < 0) a += 360.0;
  return a;
}

// The pixels of a line drawn with pen, kept to those inside limit (a long
// line keeps only what can show).
void Stroke(TbxRegionBuilder& builder, int32_t h0, int32_t v0, int32_t h1, int32_t v1, TbxPoint pen,
            const TbxRect& limit) {
  // A horizontal or vertical line is one rectangle: the pen swept along it
  // (what the walk below would give, without a box per pixel).
  if (h0 == h1 || v0 == v1) {
    const int32_t top = std::max<int32_t>(std::min(v0, v1), limit.top - pen.v);
    const int32_t left = std::max<int32_t>(std::min(h0, h1), limit.left - pen.h);
    const int32_t bottom = std::min<int32_t>(std::max(v0, v1) + pen.v, limit.bottom + pen.v);
    const int32_t right = std::min<int32_t>(std::max(h0, h1) + pen.h, limit.right + pen.h);
    if (top < bottom && left < right) builder.AddRect(top, left, bottom, right);
    return;
  }
  // Bresenham's walk, the pen's rectangle at each point.
  const int32_t dx = std::abs(h1 - h0), dy = -std::abs(v1 - v0);
  const int32_t sx = h0 < h1 ? 1 : -1, sy = v0 < v1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    if (v0 < limit.bottom && h0 < limit.right && v0 + pen.v > limit.top &&
        h0 + pen.h > limit.left) {
      builder.AddRect(v0, h0, v0 + pen.v, h0 + pen.h);
    }
    if (h0 == h1 && v0 == v1) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, h0 += sx;
    if (e2 <= dx) err += dx, v0 += sy;
  }
}

struct PolygonRecording {
  bool open = false;
  TbxPolygon polygon;
};
PolygonRecording& PolyRec() {
  static PolygonRecording recording;
  return recording;
}

}  // namespace

namespace tbx {
void PaintRegion(PortRecord& port, const TbxRegion& area, const TbxPattern& pattern, int16_t mode) {
  PaintArea(port, area, pattern, mode);
}

// Lines of the port layer while a polygon is recorded; true when taken.  The
// first line starts the polygon at the pen's place, wherever it was moved.
bool PolygonRecordMove(TbxPoint from, TbxPoint to) {
  if (!PolyRec().open) return false;
  if (PolyRec().polygon.points.empty()) PolyRec().polygon.points.push_back(from);
  PolyRec().polygon.points.push_back(to);
  return true;
}
}  // namespace tbx

// --- Shape regions ---------------------------------------------------------------

namespace {

// Wherever a region may lie: the limit of a shape that is not cut.
constexpr TbxRect kEverywhere{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};

// The rows and spans of a rounded rectangle within limit only, so that a
// huge shape costs what can show.
TbxRegion RoundRectRegionWithin(const TbxRect& r, int16_t ovalWidth, int16_t ovalHeight,
                                const TbxRect& limit) {
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  TbxRegionBuilder builder;
  if (width <= 0 || height <= 0) return builder.Build();
  const int32_t ow = std::clamp<int32_t>(ovalWidth, 0, width);
  const int32_t oh = std::clamp<int32_t>(ovalHeight, 0, height);
  const int32_t first = std::max<int32_t>(0, limit.top - r.top);
  const int32_t last = std::min<int32_t>(height, limit.bottom - r.top);
  for (int32_t row = first; row < last; ++row) {
    const int32_t from_edge = std::min(row, height - 1 - row);
    int32_t inset = 0;
    if (ow > 0 && oh > 0 && from_edge < oh / 2) inset = OvalInset(ow, oh, from_edge);
    // An odd corner height has a middle row at the oval's widest.
    const int32_t left = std::max<int32_t>(r.left + inset, limit.left);
    const int32_t right = std::min<int32_t>(r.right - inset, limit.right);
    if (left < right) builder.AddSpan(r.top + row, left, right);
  }
  return builder.Build();
}

TbxRegion OvalRegionWithin(const TbxRect& r, const TbxRect& limit) {
  return RoundRectRegionWithin(r, int16_t(r.right - r.left), int16_t(r.bottom - r.top), limit);
}

// Pixels whose centres lie inside the polygon (even-odd rule), within limit.
TbxRegion PolygonRegionWithin(const TbxPolygon& polygon, const TbxRect& limit) {
  TbxRegionBuilder builder;
  const auto& pts = polygon.points;
  if (pts.size() < 3) return builder.Build();
  const TbxRect b = polygon.Bounds();
  std::vector<double> xs;
  const int32_t top = std::max(b.top, limit.top), bottom = std::min(b.bottom, limit.bottom);
  for (int32_t v = top; v < bottom; ++v) {
    const double y = v + 0.5;
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      const TbxPoint& a = pts[i];
      const TbxPoint& c = pts[(i + 1) % pts.size()];
      if ((a.v <= y) == (c.v <= y)) continue;
      xs.push_back(a.h + (y - a.v) * (c.h - a.h) / double(c.v - a.v));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Pixels whose centre lies between the two crossings.
      const int32_t left = std::max<int32_t>(int32_t(std::ceil(xs[i] - 0.5)), limit.left);
      const int32_t right = std::min<int32_t>(int32_t(std::ceil(xs[i + 1] - 0.5)), limit.right);
      if (left < right) builder.AddSpan(v, left, right);
    }
  }
  return builder.Build();
}

}  // namespace

TbxRegion TbxRoundRectRegion(const TbxRect& r, int16_t ovalWidth, int16_t ovalHeight) {
  return RoundRectRegionWithin(r, ovalWidth, ovalHeight, kEverywhere);
}

TbxRegion TbxOvalRegion(const TbxRect& r) { return OvalRegionWithin(r, kEverywhere); }

namespace {

// The arc's pixels within limit: each pixel of the oval there is tested, so
// a huge arc costs only what can show.
TbxRegion ArcRegionWithin(const TbxRect& r, int16_t startAngle, int16_t arcAngle,
                          const TbxRect& limit) {
  const TbxRegion oval = OvalRegionWithin(r, limit);
  int32_t start = startAngle, extent = arcAngle;
  if (extent < 0) start += extent, extent = -extent;
  if (extent >= 360) return oval;
  start = ((start % 360) + 360) % 360;
  TbxRegionBuilder builder;
  for (const TbxRegionBand& band : oval.Bands()) {
    for (int32_t v = band.top; v < band.bottom; ++v) {
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
        for (int32_t h = band.xs[i]; h < band.xs[i + 1]; ++h) {
          double a = RectAngle(r, h + 0.5, v + 0.5) - start;
          if (a < 0) a += 360.0;
          if (a < extent) builder.AddSpan(v, h, h + 1);
        }
      }
    }
  }
  return builder.Build();
}

}  // namespace

TbxRegion TbxArcRegion(const TbxRect& r, int16_t startAngle, int16_t arcAngle) {
  return ArcRegionWithin(r, startAngle, arcAngle, r);
}

TbxRect TbxPolygon::Bounds() const {
  if (points.empty()) return TbxRect{0, 0, 0, 0};
  TbxRect b{points[0].v, points[0].h, points[0].v, points[0].h};
  for (const TbxPoint& pt : points) {
    b.top = std::min(b.top, pt.v), b.bottom = std::max(b.bottom, pt.v);
    b.left = std::min(b.left, pt.h), b.right = std::max(b.right, pt.h);
  }
  return b;
}

TbxRegion TbxPolygonRegion(const TbxPolygon& polygon) {
  return PolygonRegionWithin(polygon, kEverywhere);
}

// --- The standard procedures: lines and shapes -------------------------------

namespace {

constexpr uint16_t kRectOps = 0x0030, kOvalOps = 0x0050;

// Where a shape can change pixels: the current port's drawable area, or
// everywhere while a region records the shape (and no port draws it).
TbxRect DrawLimit() {
  const PortRecord* p = tbx::CurrentPortRecord();
  return p && !TbxRegionRecording() ? Drawable(*p).Bounds() : kEverywhere;
}

// What every standard shape procedure does once it has its shape: a frame
// while a region records adds the shape to the region; a port recording a
// picture records the call (record) and shows nothing; otherwise the verb is
// drawn.  shape and inner (the shape inset by the pen, for frames) are made
// only when needed.
template <typename Shape, typename Inner, typename Record>
void StdShape(int16_t verb, const Shape& shape, const Inner& inner, const Record& record) {
  if (verb == kTbxFrame && TbxRegionRecording()) {
    TbxRegionRecordAdd(shape());
    return;
  }
  PortRecord* p = tbx::CurrentPortRecord();
  if (!p || verb < kTbxFrame || verb > kTbxFill) return;
  record(*p);
  if (tbx::PictureRecordingOn(*p) || p->penMode == kTbxRecordOnlyMode) return;
  switch (verb) {
    case kTbxFrame:
      if (p->penVisible) PaintArea(*p, TbxRegionDiff(shape(), inner()), p->penPat, p->penMode);
      break;
    case kTbxPaint: PaintArea(*p, shape(), p->penPat, p->penMode); break;
    case kTbxErase: PaintArea(*p, shape(), p->bkPat, kTbxPatCopy); break;
    case kTbxInvert: PaintArea(*p, shape(), kBlackPattern, kTbxPatXor); break;
    default: PaintArea(*p, shape(), p->fillPat, kTbxPatCopy); break;
  }
}

}  // namespace

void TbxStdLine(TbxPoint newPt) {
  PortRecord* p = tbx::CurrentPortRecord();
  if (!p) return;
  const TbxPoint from = p->pen;
  p->pen = newPt;
  if (tbx::PolygonRecordMove(from, newPt)) return;
  if (TbxRegionRecording()) return;
  tbx::RecordLine(*p, from, newPt);
  if (tbx::PictureRecordingOn(*p)) return;
  if (!p->penVisible || p->penSize.h <= 0 || p->penSize.v <= 0) return;
  TbxRegionBuilder builder;
  Stroke(builder, from.h, from.v, newPt.h, newPt.v, p->penSize, Drawable(*p).Bounds());
  PaintArea(*p, builder.Build(), p->penPat, p->penMode);
}

void TbxStdRect(int16_t verb, const TbxRect& rect) {
  const TbxPoint pen = PenSize();
  StdShape(
      verb, [&] { return TbxRegion::FromRect(rect); },
      [&] { return TbxRegion::FromRect(Inset(rect, pen.h, pen.v)); },
      [&](PortRecord& p) { tbx::RecordRect(p, kRectOps, verb, rect); });
}

void TbxStdRRect(int16_t verb, const TbxRect& rect, int16_t ow, int16_t oh) {
  const TbxPoint pen = PenSize();
  StdShape(
      verb, [&] { return RoundRectRegionWithin(rect, ow, oh, DrawLimit()); },
      [&] {
        return RoundRectRegionWithin(Inset(rect, pen.h, pen.v), int16_t(ow - 2 * pen.h),
                                     int16_t(oh - 2 * pen.v), DrawLimit());
      },
      [&](PortRecord& p) { tbx::RecordRRect(p, verb, rect, ow, oh); });
}

void TbxStdOval(int16_t verb, const TbxRect& rect) {
  const TbxPoint pen = PenSize();
  StdShape(
      verb, [&] { return OvalRegionWithin(rect, DrawLimit()); },
      [&] { return OvalRegionWithin(Inset(rect, pen.h, pen.v), DrawLimit()); },
      [&](PortRecord& p) { tbx::RecordRect(p, kOvalOps, verb, rect); });
}

void TbxStdArc(int16_t verb, const TbxRect& rect, int16_t start, int16_t arc) {
  const TbxPoint pen = PenSize();
  StdShape(
      verb, [&] { return ArcRegionWithin(rect, start, arc, DrawLimit()); },
      [&] {
        return TbxRegionIntersect(ArcRegionWithin(rect, start, arc, DrawLimit()),
                                  OvalRegionWithin(Inset(rect, pen.h, pen.v), DrawLimit()));
      },
      [&](PortRecord& p) { tbx::RecordArc(p, verb, rect, start, arc); });
}

void TbxStdPoly(int16_t verb, const TbxPolygon& polygon) {
  if (verb != kTbxFrame) {
    StdShape(
        verb, [&] { return PolygonRegionWithin(polygon, DrawLimit()); }, [] { return TbxRegion{}; },
        [&](PortRecord& p) { tbx::RecordPoly(p, verb, polygon); });
    return;
  }
  PortRecord* p = tbx::CurrentPortRecord();
  if (!p || polygon.points.empty()) return;
  if (TbxRegionRecording()) {
    TbxRegionRecordAdd(TbxPolygonRegion(polygon));
    return;
  }
  tbx::RecordPoly(*p, verb, polygon);
  if (tbx::PictureRecordingOn(*p)) return;
  if (!p->penVisible || p->penSize.h <= 0 || p->penSize.v <= 0) return;
  TbxRegionBuilder builder;
  const auto& pts = polygon.points;
  const TbxRect limit = Drawable(*p).Bounds();
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Stroke(builder, pts[i].h, pts[i].v, pts[i + 1].h, pts[i + 1].v, p->penSize, limit);
  }
  // Framing a polygon draws its lines as recorded; the pen ends at the last.
  PaintArea(*p, builder.Build(), p->penPat, p->penMode);
  p->pen = pts.back();
}

void TbxStdRgn(int16_t verb, const TbxRegion& region) {
  const TbxPoint pen = PenSize();
  StdShape(
      verb, [&] { return region; }, [&] { return TbxRegionInset(region, pen.h, pen.v); },
      [&](PortRecord& p) { tbx::RecordRgn(p, verb, region); });
}

void TbxPolygonOpen() { PolyRec() = PolygonRecording{true, {}}; }
TbxPolygon TbxPolygonClose() {
  TbxPolygon out = std::move(PolyRec().polygon);
  PolyRec() = PolygonRecording{};
  return out;
}

// --- Copies --------------------------------------------------------------------

TbxPixelSource TbxPixelSourceOfPort(TbxPort port) {
  TbxPixelSource source;
  if (const PortRecord* p = tbx::FindPortRecord(port)) {
    source.raster = &p->raster;
    source.bounds = p->portRect;
  }
  return source;
}

TbxPixelSource TbxPixelSourceOfMap(const TbxPixMap& map) {
  TbxPixelSource source;
  source.map = &map;
  source.bounds = map.bounds;
  return source;
}

namespace {

bool SourceValid(const TbxPixelSource& s) {
  if (s.raster) {
    return int64_t(s.raster->width) == s.bounds.right - s.bounds.left &&
           int64_t(s.raster->height) == s.bounds.bottom - s.bounds.top &&
           s.raster->pixels.size() == size_t(s.raster->width) * size_t(s.raster->height);
  }
  return s.map && TbxPixMapValid(*s.map);
}

// Each run of the area from the source row the same distance away, clipped
// to the source's pixels.
void CopyRuns(PortRecord& p, const TbxRaster& raster, const TbxRect& bounds, const TbxRect& srcRect,
              const TbxRect& dstRect, const TbxRegion& area) {
  const int32_t dx = srcRect.left - dstRect.left - bounds.left;
  const int32_t dy = srcRect.top - dstRect.top - bounds.top;
  for (const TbxRegionBand& band : area.Bands()) {
    for (int32_t v = band.top; v < band.bottom; ++v) {
      const int32_t sy = v + dy;
      if (sy < 0 || sy >= raster.height) continue;
      uint32_t* out = p.raster.Row(v - p.portRect.top);
      const uint32_t* in = raster.Row(sy);
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
        const int32_t left = std::max<int32_t>(band.xs[i], -dx);
        const int32_t right = std::min<int32_t>(band.xs[i + 1], raster.width - dx);
        if (left >= right) continue;
        std::memcpy(out + (left - p.portRect.left), in + (left + dx), size_t(right - left) * 4);
      }
    }
  }
}

}  // namespace

namespace {

// The destination pixels of dstRect whose mask bit (a one-bit map over
// srcRect's size, scaled as the copy is) is set.
TbxRegion MaskBitsRegion(const TbxPixMap& mask, const TbxRect& srcRect, const TbxRect& dstRect) {
  const int32_t sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  const int32_t dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
  TbxRegionBuilder builder;
  for (int32_t v = dstRect.top; v < dstRect.bottom; ++v) {
    const int32_t row = int32_t(int64_t(v - dstRect.top) * sh / dh);
    int32_t start = -1;
    for (int32_t h = dstRect.left; h <= dstRect.right; ++h) {
      const bool set = h < dstRect.right &&
                       TbxPixMapGet(mask, int32_t(int64_t(h - dstRect.left) * sw / dw), row) != 0;
      if (set && start < 0) start = h;
      if (!set && start >= 0) builder.AddSpan(v, start, h), start = -1;
    }
  }
  return builder.Build();
}

// The copy itself, within visible ∩ clip and the mask region (when given).
void CopyPixels(PortRecord& p, const TbxPixelSource& source, const TbxRect& srcRect,
                const TbxRect& dstRect, int16_t mode, const TbxRegion* maskRegion) {
  const int32_t sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  const int32_t dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
  // A copy within one port reads what was there before it started.
  std::optional<TbxRaster> snapshot;
  const TbxRaster* raster = source.raster;
  if (raster == &p.raster) raster = &snapshot.emplace(p.raster);

  TbxRegion area = TbxRegionIntersect(TbxRegion::FromRect(dstRect), Drawable(p));
  if (maskRegion) area = TbxRegionIntersect(area, *maskRegion);
  tbx::NotePortDrawn(p, area.Bounds());
  const uint32_t fore = tbx::ColorArgb(p.fore), back = tbx::ColorArgb(p.back);
  const int32_t src_w = source.bounds.right - source.bounds.left;
  const int32_t src_h = source.bounds.bottom - source.bounds.top;
  if (raster && mode == kTbxSrcCopy && sw == dw && sh == dh && fore == kTbxArgbBlack &&
      back == kTbxArgbWhite) {
    // A plain unscaled copy of colour pixels moves whole runs.
    CopyRuns(p, *raster, source.bounds, srcRect, dstRect, area);
    return;
  }
  for (const TbxRegionBand& band : area.Bands()) {
    for (int32_t v = band.top; v < band.bottom; ++v) {
      const int32_t row = int32_t(int64_t(v - dstRect.top) * sh / dh);
      const int32_t sy = srcRect.top + row - source.bounds.top;
      if (sy < 0 || sy >= src_h) continue;
      uint32_t* out = p.raster.Row(v - p.portRect.top);
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
        for (int32_t h = band.xs[i]; h < band.xs[i + 1]; ++h) {
          const int32_t col = int32_t(int64_t(h - dstRect.left) * sw / dw);
          const int32_t sx = srcRect.left + col - source.bounds.left;
          if (sx < 0 || sx >= src_w) continue;
          uint32_t& dest = out[h - p.portRect.left];
          if (raster) {
            dest = TbxTransferColor(mode, raster->At(sx, sy), dest, fore, back);
          } else if (source.map->depth == 1) {
            dest = TbxTransferBit(mode, TbxPixMapGet(*source.map, sx, sy) != 0, dest, fore, back);
          } else {
            dest = TbxTransferColor(mode, TbxPixMapGet(*source.map, sx, sy), dest, fore, back);
          }
        }
      }
    }
  }
}

bool EmptyRect(const TbxRect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void TbxStdBits(const TbxPixelSource& source, const TbxRect& srcRect, const TbxRect& dstRect,
                int16_t mode, const TbxRegion* maskRegion) {
  PortRecord* p = tbx::CurrentPortRecord();
  if (!p || !SourceValid(source) || EmptyRect(srcRect) || EmptyRect(dstRect)) return;
  const TbxRegion* mask = maskRegion && !maskRegion->Empty() ? maskRegion : nullptr;
  tbx::RecordBits(*p, source, srcRect, dstRect, mode, mask);
  if (tbx::PictureRecordingOn(*p)) return;
  CopyPixels(*p, source, srcRect, dstRect, mode, mask);
}

OSErr TbxPixelsCopy(const TbxPixelSource& source, const TbxRect& srcRect, const TbxRect& dstRect,
                    int16_t mode, const TbxRegion* maskRegion, const TbxPixMap* mask) {
  if (!tbx::CurrentPortRecord() || !SourceValid(source)) return kParamErr;
  const int32_t sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  if (EmptyRect(srcRect) || EmptyRect(dstRect)) return kNoErr;
  if (mask &&
      (!TbxPixMapValid(*mask) || mask->depth != 1 || mask->Width() < sw || mask->Height() < sh)) {
    return kParamErr;
  }
  // The bits procedure takes the mask as a region; an empty one lets nothing
  // through, so nothing is drawn (or recorded) for it.
  TbxRegion masked;
  const TbxRegion* area = maskRegion;
  if (mask) {
    masked = MaskBitsRegion(*mask, srcRect, dstRect);
    if (maskRegion) masked = TbxRegionIntersect(masked, *maskRegion);
    area = &masked;
  }
  if (area && area->Empty()) return kNoErr;
  tbx::CurrentProcs().bits(source, srcRect, dstRect, mode, area);
  return kNoErr;
}

void TbxRectScroll(const TbxRect& rect, int16_t dh, int16_t dv, TbxRegion* updated) {
  PortRecord* p = tbx::CurrentPortRecord();
  if (updated) *updated = TbxRegion{};
  if (!p) return;
  const TbxRegion area = TbxRegionIntersect(TbxRegion::FromRect(rect), Drawable(*p));
  // Pixels whose source was inside the area move; the rest are uncovered.
  const TbxRegion moved = TbxRegionIntersect(area, TbxRegionOffset(area, dh, dv));
  const TbxRegion uncovered = TbxRegionDiff(area, moved);
  const TbxRaster before = p->raster;
  tbx::NotePortDrawn(*p, moved.Bounds());
  for (const TbxRegionBand& band : moved.Bands()) {
    for (int32_t v = band.top; v < band.bottom; ++v) {
      uint32_t* out = p->raster.Row(v - p->portRect.top);
      const uint32_t* in = before.Row(v - dv - p->portRect.top);
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) {
        for (int32_t h = band.xs[i]; h < band.xs[i + 1]; ++h) {
          out[h - p->portRect.left] = in[h - dh - p->portRect.left];
        }
      }
    }
  }
  PaintArea(*p, uncovered, p->bkPat, kTbxPatCopy);
  if (updated) *updated = uncovered;
}

uint32_t TbxPixelGet(int16_t h, int16_t v) {
  const PortRecord* p = tbx::CurrentPortRecord();
  if (!p) return 0;
  const int32_t x = h - p->portRect.left, y = v - p->portRect.top;
  if (x < 0 || y < 0 || x >= p->raster.width || y >= p->raster.height) return 0;
  return p->raster.At(x, y);
}

int16_t TbxPointToAngle(const TbxRect& rect, TbxPoint point) {
  // Relative to the rectangle: each axis scaled by its half size, so that
  // a corner is 45 degrees off its axes whatever the rectangle's shape.
  const double halfW = std::max(1.0, (rect.right - rect.left) / 2.0);
  const double halfH = std::max(1.0, (rect.bottom - rect.top) / 2.0);
  const double dx = (point.h - (rect.left + rect.right) / 2.0) / halfW;
  const double dy = (point.v - (rect.top + rect.bottom) / 2.0) / halfH;
  if (dx == 0 && dy == 0) return 0;
  double degrees = std::atan2(dx, -dy) * 180.0 / 3.14159265358979323846;
  if (degrees < 0) degrees += 360;
  const int32_t whole = int32_t(std::lround(degrees)) % 360;
  return int16_t(whole);
}
