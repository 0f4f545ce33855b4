// The X11 back end for a test that drives a real X server (CI's Xvfb): the
// start every display test of the forms and the grid makes, on a screen of
// 1000 x 700, and the stop that drops what the server sent.
#pragma once

#include <string>

#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

namespace testsupport {

// True when the environment names a display (the tests skip without one).
bool DisplayNamed();

// Starts the X11 back end; false with the back end's reason.
bool StartX11Session(std::string* error);

// Stops it; what the server sent (a click's release among it) goes with it,
// and the platform is headless again.  False with the reason when the screen
// could not be written out.
bool StopX11Session(std::string* error);

// The rectangle r of a screen raster, opaque.
void CropRaster(const TbxRaster& screen, const TbxRect& r, TbxRaster* out);

}  // namespace testsupport
