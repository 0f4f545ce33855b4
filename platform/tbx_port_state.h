// The state behind a port id, shared by the port and drawing sources of the
// platform layer (not for callers: they use tbx_ports.h and tbx_draw.h).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_transfer.h"

struct TbxProcs;

namespace tbx {

struct PictureRecorder;  // tbx_picture_record.cc

struct PortRecord {
  uint32_t window = 0;
  int16_t depth = 32;
  // The raster's rectangle in local coordinates: raster pixel (0, 0) is the
  // local point (portRect.left, portRect.top).  Moving the origin moves it.
  TbxRect portRect{};
  TbxRaster raster;
  TbxRegion vis;   // local coordinates; moves with the origin
  TbxRegion clip;  // local coordinates; stays where it is set
  TbxPoint pen{0, 0};
  TbxPoint penSize{1, 1};
  int16_t penMode = kTbxPatCopy;
  bool penVisible = true;
  TbxPattern penPat{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  TbxPattern bkPat{{0, 0, 0, 0, 0, 0, 0, 0}};
  // The pattern the fill verb paints with (the Fill calls set it).
  TbxPattern fillPat{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  TbxPortColor fore{TbxColorSource::kRGB, 0, {0, 0, 0}};
  TbxPortColor back{TbxColorSource::kRGB, 0, {0xFFFF, 0xFFFF, 0xFFFF}};
  int16_t txFont = 0;
  int16_t txFace = 0;
  int16_t txSize = 12;
  int16_t txMode = kTbxSrcOr;
  // Metrics a test set for the port (SetPortFontMetrics) in place of the font's.
  bool metricsSet = false;
  TbxFontMetrics metrics{12, 3, 14, 1};
  // The drawing procedures a caller attached (null: the standard ones).
  const TbxProcs* procs = nullptr;
  // The picture being recorded from this port's drawing, if any.
  std::shared_ptr<PictureRecorder> picture;
  // While the port points at an outside image (tbx_port_bits.h): the image,
  // and the port's own raster, rectangle and visible region kept aside.
  TbxPixMap* boundImage = nullptr;
  TbxRaster ownRaster;
  TbxRect ownRect{};
  TbxRegion ownVis;
};

// The current port's record; null without one.
PortRecord* CurrentPortRecord();
PortRecord* FindPortRecord(TbxPort port);
uint32_t ColorArgb(const TbxPortColor& color);
// Paints area (local coordinates) with pattern in mode, within visible ∩
// clip ∩ the port's rectangle.
void PaintRegion(PortRecord& port, const TbxRegion& area, const TbxPattern& pattern, int16_t mode);

}  // namespace tbx
