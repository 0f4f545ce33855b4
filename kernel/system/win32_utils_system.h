// System checks and memory pages for toolbox-style callers, and the colour
// helpers of the system colours.
//
// This system is of neither older Windows family: IsWindows9x and IsWin32s
// answer false, and the display checks of those families pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbx_types.h"

// False: not the Windows 95 family.  Kept after the first call.
bool IsWindows9x();
// False: not Win32s.
bool IsWin32s();
// True: the display-context check only matters on Win32s.
bool CheckWin32sDisplay();
// The processor type of the system information (8664 on x86-64, 386 on
// 32-bit x86, 0 for others).
int32_t GetProcessorType();

// The window-mode value the application shell sets (0 until it does).
int32_t GetWindowModeSetting();
void SetWindowModeSetting(int32_t mode);

// The size of a memory page in bytes (kept after the first call).
int32_t GetPageSize();
// size bytes of new read-write memory (zeroed, page aligned), or null.
void* CommitVirtualMemory(size_t size);
// Gives back memory of CommitVirtualMemory (the same size); null is ignored.
void ReleaseVirtualMemory(void* memory, size_t size);

// A colour reference 0x00BBGGRR as three 16-bit components (each byte x 257,
// red from the low byte); answers the fourth (high) byte.
uint8_t CtLongToRGB(uint32_t colorRef, TbxColor48* out);

// The pixels of a pixel map as the picture-drawing filter sees them.
struct TransparentPixelMap {
  uint32_t* pixels;   // at 32 bits per pixel: rows of 0x00RRGGBB
  int32_t rowPixels;  // pixels per row
  int32_t rows;
  int32_t depth;           // bits per pixel
  TbxColor48* colorTable;  // the map's colours (depths of 8 and fewer), or null
  int32_t colorCount;
};
// Replaces the transparent colour by the button face colour (white without the
// 3-D look): at 32 bits per pixel every pixel 0xFF00FF; at 16 bits nothing;
// with a colour table, the first entry that is magenta (red and blue 0xFFFF,
// green 0).  buttonFace is a colour reference 0x00BBGGRR.
void ReplaceTransparentColor(TransparentPixelMap* map, uint32_t buttonFace, bool look3d);
