// The back end of the platform layer: headless (the composed screen exists
// only as a raster) or X11 (it is shown in a window and takes real input).
//
// The choice, at the program's start: QZ_PLATFORM=headless or x11 forces
// one; otherwise a set DISPLAY chooses X11, as a person starting the program
// from a desktop expects.  An unattended run (-compdata) never opens a window.
// The layer's screen is QZ_SCREEN=WxH when given (WxH,WxH,... for monitors
// side by side, tbx_monitors.h), else the display's size less
// a margin for its panels (X11) or 1024 by 768 (headless); the work area is
// the screen less 30 pixels at the bottom.  At the end QZ_DUMP_SCREEN, when set,
// names a PNG file that receives the composed screen in either back end.
#pragma once

#include <string>
#include <vector>

#include "platform/tbx_types.h"

enum class TbxBackEnd : unsigned char { kHeadless, kX11 };

// Chooses and starts the back end; false with a message naming the variable
// (QZ_PLATFORM, DISPLAY, QZ_SCREEN) when it cannot.
bool TbxBackEndStart(bool unattended, std::string* error);
TbxBackEnd TbxBackEndCurrent();
// The run's end: the screen dump, then the window closes.  False with a
// message when the dump cannot be written.
bool TbxBackEndStop(std::string* error);

namespace tbx {

// The sides a screen may have.
constexpr int32_t kLeastScreenWidth = 320, kLeastScreenHeight = 200, kGreatestScreenSide = 8192;

// The display's window was sized to width by height (kept within the sides
// a screen may have): the layer's screen and work area take that size, as
// one monitor, and a main frame that filled the work area, was maximised or
// no longer fits fills the new work area.
void ScreenResized(int32_t width, int32_t height);

// The screen size QZ_SCREEN asks for ("1280x1024"); false when text is not
// two sides of 320 to 8192 by 200 to 8192 pixels.
bool ParseScreenSize(const std::string& text, int32_t* width, int32_t* height);
// QZ_SCREEN's monitors side by side ("1280x1024,1024x768", or one): their
// sizes (h the width, v the height) and the screen's, the widths' sum by the
// tallest height; false when one is not a screen size or the sum passes 8192.
bool ParseMonitorSizes(const std::string& text, std::vector<TbxPoint>* monitors, int32_t* width,
                       int32_t* height);

}  // namespace tbx
