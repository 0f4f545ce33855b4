// Port, pen, text and clip state of the module's drawing, the screen's
// devices, the module's own colour port, menus' ids and the clipboard.
#pragma once

#include <cstdint>

#include "platform/tbx_fixed.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"

struct CtArea;

// The current port's text settings.
struct CtTextState {
  int16_t font;
  uint8_t face;
  int16_t mode;
  int16_t size;
  TbxFixed extraSpacing;
};

void CtSaveTextState(CtTextState* out);
void CtRestoreTextState(const CtTextState& in);
// The pen's pattern; pens of all ones, 0xAA55AA55 and 0x77DD77DD.
void CtGetPenPattern(uint8_t out[8]);
void CtPenPatBlack();
void CtPenPatGray();
void CtPenPatLightGray();
void CtWhitePattern(uint8_t out[8]);
void CtBlackPattern(uint8_t out[8]);
// A copy of the current port's clip region; set back with CtRestoreClipRegion,
// which frees it (nothing for null).
TbxRegion* CtNewClipRegion();
void CtRestoreClipRegion(TbxRegion** saved);
// Clips to the current port's whole rectangle.
void CtClipToPort();

// The deepest screen device and its depth; 2 to a device's depth (2 for
// none, 0x7FFFFFFF from depth 31 up); the device with the largest overlap
// of rect, else the main one.
TbxDevice CtDeepestDevice(int16_t* depth);
int32_t CtDeviceColors(TbxDevice device);
TbxDevice CtDeviceForRect(const TbxRect& rect);
// screenColors from the main screen (at most 256).
void CtReadScreenColors();
// The module's own colour port on the deepest device (replacing an older
// one); its depth in scratchDepth.
void CtOpenScratchPort();
// The first menu id from 80 up that the menu bar does not hold.
int16_t CtFirstFreeMenuId();

// The clipboard's data of type in a new handle (*h); no data gives 0 and a
// null handle; a negative length is the error.
int16_t CtGetClipboard(TbxResType type, TbxHandle* h);
// Puts the handle's data as type; 0 for a null handle; negative codes.
int16_t CtPutClipboard(TbxResType type, TbxHandle h);

// Disposes the area's own window when it was made for one routine call and
// the area is not a routine area; clears the temporary mark.
void CtDropTempWindow(CtArea* area);

// Upper case of one Mac Roman character.
uint8_t CtUppercaseChar(uint8_t ch);
// Number texts cut to 15 characters.
void CtRealToText15(double x, int16_t digits, TbxPString out);
void CtFixedToText15(TbxFixed f, int16_t digits, TbxPString out);
// Bit n of a 16- or 32-bit value (bit 0 the lowest).
inline bool CtTestBit(uint32_t value, int n) { return n >= 0 && n < 32 && (value >> n) & 1; }
inline uint32_t CtSetBit(uint32_t value, int n) {
  return n >= 0 && n < 32 ? value | (1u << n) : value;
}
inline uint32_t CtClearBit(uint32_t value, int n) {
  return n >= 0 && n < 32 ? value & ~(1u << n) : value;
}
// A new handle list of the entries first to last (1-based) of list, each
// handle copied and the first 16-bit value of each copy lowered by shift.
// first below 1 gives a null list and 0; on failure the partial list is
// disposed and *out is null.
int16_t CtCopyHandleListRange(int16_t first, int16_t last, int16_t shift, TbxHandle list,
                              TbxHandle* out);
