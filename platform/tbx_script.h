// The scripted input source: input, file-dialog answers and screen dumps
// from a line script, for tests and end-to-end runs.
//
// One action a line; '#' starts a comment.  Points are screen x (across)
// then y (down).  Actions happen at the script's time, which only "wait"
// moves on, and then only as the clock does (the clock advances while the
// program sleeps in TbxEventNext and in tracking loops):
//   move X Y                    the mouse moves
//   click X Y [MOD...]          press and release (MOD: shift, control, alt)
//   rclick X Y [MOD...]         the right button
//   dclick X Y [MOD...]         two clicks, the second a double click
//   down X Y [MOD...] / up X Y  the left button alone
//   drag X1 Y1 X2 Y2 [STEPS]    press, move there in STEPS ticks (4), release
//   press X1 Y1 X2 Y2 [STEPS]   the same without the release
//   key NAME [MOD...]           a key typed: a character, or return, enter
//                               (the keypad's), tab, escape, space, backspace,
//                               delete, left, right, up, down, home, end,
//                               pageup, pagedown, f1-f15, or 0xNN (virtual key)
//   repeat NAME COUNT           a key held down, repeating COUNT times
//   text TEXT                   the rest of the line typed (UTF-8)
//   wheel X Y NOTCHES           the wheel turned (positive: away)
//   wait TICKS
//   await X Y                   the script holds until another window lies
//                               at X Y than when it came to the line (a
//                               window opened over it, or the one there
//                               gone); at most a minute, then it goes on
//   open PATH / save PATH / cancel   the next file dialog's answer
//   savekind N PATH             the next file dialog's answer with the N-th
//                               (1-based) kind of its list chosen
//   colour RRGGBB / colour cancel    the next colour picker's answer
//   pagesetup WIDTH HEIGHT / pagesetup cancel
//                               the next page set-up dialog's answer: a
//                               page of that size in pixels
//   dump PATH                   the composed screen written as a PNG
//   drop PATH                   a file dropped on the program (one a line)
// File answers are queued when the script is loaded, in order.  When the
// script has run out the mouse reads as up.
#pragma once

#include <cstdint>
#include <string>

namespace tbx {

// Parses script and makes it the input source from now on; false with a
// message naming the line for a bad line (nothing is installed then).
bool ScriptLoad(const std::string& script, std::string* error);
// The start-up: QZ_TEST_CLOCK (the date-time, seconds since 1904, or 0 for
// the fake clock's default) puts a fake clock in place; QZ_SCRIPT names a
// script file to load.  False with a message naming the variable or the
// file when one cannot be used.
bool ScriptStartFromEnvironment(std::string* error);

// File-dialog answers: a path chosen, or a cancel (empty path).
void QueueFileAnswer(const std::string& path);
void QueueFileCancel();
// Takes the next answer: false when none is queued; *path empty for a cancel;
// *kind the 1-based kind the answer chose, 0 when it chose none.
bool TakeFileAnswer(std::string* path, int32_t* kind = nullptr);
// Colour picker answers: a colour (0xRRGGBB), or a cancel.
void QueueColorAnswer(uint32_t rgb);
void QueueColorCancel();
// Takes the next answer: false for a cancel or when none is queued.
bool TakeColorAnswer(uint32_t* rgb);
// Page set-up answers: a page size in pixels, or a cancel.
void QueuePageSetupAnswer(int16_t width, int16_t height);
void QueuePageSetupCancel();
// Takes the next answer: false when none is queued; *cancelled for a cancel.
bool TakePageSetupAnswer(int16_t* width, int16_t* height, bool* cancelled);
// Screen dumps the scripts wrote, and the last one's outcome.
int32_t ScriptDumpCount();
// Forgets the script and the queued answers.
void ResetScript();

}  // namespace tbx
