// A painter on an offscreen world of its own, whose image is then copied
// onto another painter: plainly (copy mode 0) or blended with what is there
// (copy mode 10, by the blend option: 255 all source, 0 all target).
#pragma once

#include <cstdint>

#include "drawing/painters/vpainter.h"

enum OffscreenCopyMode : int16_t {
  kOffscreenCopy = 0,
  kOffscreenBlend = 10,
};

class VOffscreenPainter : public VPainter {
 public:
  // A world width by height at depth 1 to 32 (white); with a size or depth the
  // platform refuses, a painter that draws nothing (GetPort() 0).
  VOffscreenPainter(int32_t width, int32_t height, int16_t depth);
  ~VOffscreenPainter() override;

  // Copies source (this painter's coordinates) onto target's rectangle
  // (target's coordinates, origin and clip), scaled to its size when the
  // sizes differ.  Modes other than 0 and 10 copy as 0.
  void CopyToPainter(const VShape& source, VPainter& target, const VShape& destination,
                     int16_t mode);
  // Sets the blend option of copy mode 10 (0-255); answers the previous one.
  int32_t SetBlendOption(int32_t value);

 private:
  static TbxPort MakeWorld(int32_t width, int32_t height, int16_t depth);
  TbxPort world_;
  int32_t blend_ = 128;
};
