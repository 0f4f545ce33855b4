// The X11 back end for a test that drives a real X server (CI's Xvfb): the
// start every display test of the forms and the grid makes, on a screen of
// 1000 x 700, and the stop that drops what the server sent.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

namespace testsupport {

// True when the environment names a display (the tests skip without one).
bool DisplayNamed();

// Starts the X11 back end, with a steady caret (the screens read back are
// compared with goldens); false with the back end's reason.
bool StartX11Session(std::string* error);

// Stops it; what the server sent (a click's release among it) goes with it,
// and the platform is headless again.  False with the reason when the screen
// could not be written out.
bool StopX11Session(std::string* error);

// The rectangle r of a screen raster, opaque.
void CropRaster(const TbxRaster& screen, const TbxRect& r, TbxRaster* out);

// Shows what was drawn, then runs a person's xdotool actions a second from
// now, in the background; false when the shell could not start them.
bool PersonActsSoon(const std::string& actions);

// The xdotool command that moves the pointer to point h, v of a window's
// content (in the program's screen, which is the X window).
std::string PointerTo(TbxNativeWindow window, int16_t h, int16_t v);

// A fixture Base run on the X server: skipped without a display; the back
// end started before Base's set-up and stopped after its tear-down.
template <class Base>
class OnX11 : public Base {
 protected:
  void SetUp() override {
    if (!DisplayNamed()) GTEST_SKIP() << "no DISPLAY";
    std::string error;
    ASSERT_TRUE(StartX11Session(&error)) << error;
    started_ = true;
    Base::SetUp();
  }
  void TearDown() override {
    if (!started_) return;
    Base::TearDown();
    std::string error;
    EXPECT_TRUE(StopX11Session(&error)) << error;
  }
  bool started_ = false;
};

}  // namespace testsupport
