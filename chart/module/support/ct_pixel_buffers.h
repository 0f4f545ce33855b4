// Pixel buffers of the module's offscreen images and the colour choices of
// its colour menus.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct CtPixelBuffer {
  TbxHandle handle;
  int32_t size;          // bytes
  uint8_t inTempMemory;  // this platform has no temporary memory: always 0
  int16_t depth;
  int16_t rowBytes;
  TbxRect bounds;
};

// A buffer of rect's pixels at depth: 25 when its rows would be wider than
// 8190 bytes, the memory error when it cannot be had (*out then empty).
int16_t CtNewPixelBuffer(bool allowTemp, int16_t depth, const TbxRect& rect, CtPixelBuffer* out);
void CtDisposePixelBuffer(CtPixelBuffer* buffer);
void CtLockPixelBuffer(CtPixelBuffer* buffer);
void CtUnlockPixelBuffer(CtPixelBuffer* buffer);
// The pixels' address while locked; null otherwise.
void* CtPixelBufferBits(const CtPixelBuffer& buffer);
// A copy with a duplicated handle; the copy's handle is null on failure.
void CtCopyPixelBuffer(const CtPixelBuffer& in, CtPixelBuffer* out);

// The platform has no colour picker a person could answer here: false, and
// *out keeps packed.
bool CtAskColor(uint32_t packed, uint32_t* out);
// The colour of a colour menu's item: on screens of 8 colours or fewer,
// items 1 to 7 are black, red, green, blue, cyan, magenta and yellow and 8
// asks (CtAskColor); on more colours item n is entry n - 1 of the palette.
// False for other items.
bool CtColorOfMenuItem(int16_t item, uint32_t* out);
