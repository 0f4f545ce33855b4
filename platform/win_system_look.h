// The window system's look as the chart module's menu strip asks for it:
// system colours by index, the system's version and the menu font of the
// non-client metrics.  Linux has no such system, so these answer fixed
// values: a light grey look, version 5 and the application font at size 12.
// Not thread-safe (one program thread); no state.
#pragma once

#include <cstdint>

// System colour indexes the menu strip uses.
enum : int32_t {
  kSysMenu = 4,
  kSysWindowFrame = 6,
  kSysMenuText = 7,
  kSysButtonFace = 15,
  kSysButtonShadow = 16,
  kSysGrayText = 17,
};

// A system colour as 0x00BBGGRR; black for an index the look does not set.
uint32_t GetSysColor(int32_t index);

// The system's version: the major version in the low byte.
uint32_t GetVersion();

// The query of the non-client metrics (the only action answered).
constexpr uint32_t kSpiGetNonClientMetrics = 0x29;

// The menu font of the non-client metrics: its face name (zero-terminated)
// and its height in pixels (negative: the character height, as the system
// gives it).
struct SysMenuFont {
  int32_t height;
  char faceName[32];
};
struct SysNonClientMetrics {
  uint32_t size;  // sizeof(SysNonClientMetrics), set by the caller
  SysMenuFont menuFont;
};

// Fills *out for kSpiGetNonClientMetrics when out->size is right; false
// (nothing written) for any other action or size.
bool SystemParametersInfoA(uint32_t action, uint32_t param, void* out, uint32_t winIni);
