// The text caret's blink, shared by the platform's text-edit records and the
// program's own editor: a placed caret shows for the caret time, hides for
// as long, shows again, and so on, counted on the platform clock from when
// it was last placed (a caret moved by a key or a click shows at once).
//
// The caret time is the platform's setting: 32 ticks on a display, read
// from the clock the program runs on.  The headless raster and a run on
// the fixed clock (QZ_TEST_CLOCK) draw a steady caret, so that a picture of
// the screen never depends on when, or after how many idle steps, it was
// taken.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>

// Ticks the caret shows, then hides, while it blinks; 0: it stays shown.
uint32_t TbxCaretTicks();

namespace tbx {

// The caret time a display gives.
constexpr uint32_t kDisplayCaretTicks = 32;

// Sets the caret time (ticks, 0 a steady caret) in place of the one the
// back end and the clock give; ResetCaretTicks goes back to that one.
void SetCaretTicks(uint32_t ticks);
void ResetCaretTicks();

// One caret's blink.
class CaretBlink {
 public:
  // The caret is placed: it shows from now.
  void Restart();
  bool Shown() const { return shown_; }
  // The idle step: the caret shows or hides as the time since it was placed
  // asks; true when that changed.
  bool Step();

 private:
  uint32_t since_ = 0;
  bool shown_ = true;
};

}  // namespace tbx
