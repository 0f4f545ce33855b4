// Drawing ports of the platform layer.
//
// A port is what drawing goes to: a window's content or an offscreen world,
// an ARGB32 raster (tbx_raster.h) with the state drawing calls set: its
// rectangle and origin, visible and clip regions, pen, patterns, colours and
// text settings.  The drawing calls themselves are in tbx_draw.h; the calls
// here that callers used before the raster existed are also recorded
// (tbx::PortOps), so that callers can be checked headless.  The drawing
// globals' five patterns, the cursor, the mouse position in port coordinates
// and the one main device live here too.
//
// Ports are ids; 0 is no port.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tbx_raster.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"

using TbxPort = uint32_t;

// An 8 by 8 pixel pattern, one byte a row.
struct TbxPattern {
  uint8_t rows[8];
};

struct TbxFontMetrics {
  int16_t ascent;
  int16_t descent;
  int16_t widMax;
  int16_t leading;
};

// How a port's colour was last set.
enum class TbxColorSource : uint8_t { kRGB, kClassic, kPalette };
struct TbxPortColor {
  TbxColorSource source;
  int32_t index;   // kClassic: the classic constant; kPalette: the entry
  TbxColor48 rgb;  // kRGB: the colour
};

// --- Ports -------------------------------------------------------------------

// A new port whose raster covers bounds (local coordinates), filled white,
// whose visible and clip regions are bounds, black on white, pen at (0, 0);
// window is the native window it draws into (0 for an offscreen world).
// 0 when the raster cannot be made (see TbxOffscreenNew).
TbxPort TbxPortNew(const TbxRect& bounds, uint32_t window);
// An offscreen world of bounds at depth 1 to 32 (its raster is ARGB32 at any
// depth): kParamErr for another depth, kMemFullErr (-108) for a side over
// 15000 pixels or a raster over 64 MB.
OSErr TbxOffscreenNew(const TbxRect& bounds, int16_t depth, TbxPort* port);
int16_t TbxPortDepth(TbxPort port);
// The raster of a port; null for an unknown port.
const TbxRaster* TbxPortRaster(TbxPort port);
// The current port's rectangle in its local coordinates.
TbxRect TbxPortRect();
// Gives the current port's rectangle the top left (v, h); the visible region
// moves with it, the clip region stays in the old coordinates' place.
void TbxPortSetOrigin(int16_t h, int16_t v);
void TbxPortSetClip(const TbxRegion& clip);
TbxRegion TbxPortGetClip();
TbxRegion TbxPortGetVis();
void TbxPortDispose(TbxPort port);
bool TbxPortExists(TbxPort port);
// The current port (0 when none is set).
TbxPort TbxPortGet();
void TbxPortSet(TbxPort port);
// The native window of a port; 0 for none or an unknown port.
uint32_t TbxPortWindow(TbxPort port);
// The port of a native window (the first made for it); 0 when it has none.
TbxPort TbxWindowPort(uint32_t window);
// Bounding boxes of the port's regions; false for an unknown port.
bool TbxPortVisRgnBounds(TbxPort port, TbxRect* bounds);
bool TbxPortClipRgnBounds(TbxPort port, TbxRect* bounds);
// Clips the current port to rect.
void TbxPortClipRect(const TbxRect& rect);
// True when the port's clip region is exactly rect (one rectangle), so that
// a caller that sets the same clip at every call may skip it.
bool TbxPortClipIsRect(TbxPort port, const TbxRect& rect);

// --- Drawing on the current port (nothing without one) ---------------------------

void TbxPenMoveTo(int16_t h, int16_t v);
TbxPoint TbxPenPosition();
// Draws length bytes of text from first at the pen, which moves on.
void TbxDrawText(const char* text, int16_t first, int16_t length);
void TbxInvertRect(const TbxRect& rect);
// Plays picture into frame (TbxPictureDraw, tbx_picture.h) and records the call.
void TbxDrawPicture(TbxHandle picture, const TbxRect& frame);
// Draws a device-independent bitmap of width by height pixels into rect:
// pixel for pixel when unscaled, else stretched (colour-on-colour).
void TbxDrawDIB(int32_t width, int32_t height, int16_t bitCount, const TbxRect& rect,
                bool stretched);
void TbxRGBForeColor(const TbxColor48& color);
void TbxRGBBackColor(const TbxColor48& color);
// Classic colour constants (33 black, 30 white, 205 red ...).
void TbxForeColorIndexed(int32_t classic);
void TbxBackColorIndexed(int32_t classic);
// Entry index of the program's palette.
void TbxPaletteForeColor(int16_t entry);
void TbxPaletteBackColor(int16_t entry);
// The current port's colours (black on white for no port).
TbxPortColor TbxPortForeColor();
// The current port's fill pattern: the one the last fill set (all ones at first).
TbxPattern TbxPortFillPattern();
TbxPortColor TbxPortBackColor();
void TbxFontGetMetrics(TbxFontMetrics* metrics);
// Text settings of the current port.
void TbxTextFont(int16_t font);
void TbxTextFace(int16_t face);
void TbxTextSize(int16_t size);
void TbxTextMode(int16_t mode);
// The current port's text font, size and face (0, 12, 0 without a port).
void TbxPortTextSettings(int16_t* font, int16_t* size, int16_t* face);

// --- Devices: the screen's monitors (tbx_monitors.h), the primary the main one

using TbxDevice = uint32_t;
TbxDevice TbxDeviceGetMain();
// The first device of the device list: the main one.
TbxDevice TbxDeviceListFirst();
// The device after device in the device list (0: none).
TbxDevice TbxDeviceListNext(TbxDevice device);
// Bounds and depth of a device; false for an unknown one.
bool TbxDeviceGetInfo(TbxDevice device, TbxRect* bounds, int16_t* depth);
// Attributes: 11 the main device, 13 a screen, 15 active (every device is
// a screen and active); false for an unknown device.
bool TbxDeviceTestAttribute(TbxDevice device, int16_t attribute);

// --- Drawing globals, cursor, mouse ---------------------------------------------

enum class TbxQDPatternKind : uint8_t { kBlack, kDarkGray, kGray, kLightGray, kWhite };
// The pattern kept in the drawing globals (stable address).
const TbxPattern* TbxQDPattern(TbxQDPatternKind kind);
// Sets the cursor; null is the arrow.
void TbxCursorSet(const void* cursor);
// The mouse in the current port's coordinates (screen less the origin of
// the port's window's client area; screen for an offscreen world).
void TbxGetMouse(TbxPoint* where);

namespace tbx {

// One recorded drawing call.
struct PortOp {
  enum Kind : uint8_t { kText, kInvert, kPicture, kClip, kDIB } kind;
  TbxPort port;
  TbxRect rect;       // kInvert, kPicture, kClip
  TbxPoint pen;       // kText: where it was drawn
  std::string text;   // kText
  TbxHandle picture;  // kPicture
  bool stretched;     // kDIB
  int32_t width;      // kDIB: the bitmap's size and depth
  int32_t height;
  int16_t bitCount;
};
const std::vector<PortOp>& PortOps();
void SetPortVisRgnBounds(TbxPort port, const TbxRect& bounds);
void SetPortFontMetrics(TbxPort port, const TbxFontMetrics& metrics);
// The cursor last set (null: the arrow) and how many times one was set.
const void* CurrentCursor();
int32_t CursorSetCount();
// Runs inside TbxDrawPicture (tests look at the state drawing runs under).
void SetDrawPictureProbe(std::function<void()> probe);
void ResetPorts();

}  // namespace tbx
