// The language's environment commands: the screen's size, the platform and
// system, the appearance, spelling and the notification-area balloon; and
// the index of a printed form's area.
#pragma once

#include <cstdint>

struct CommandFrame;

// The platform code command 365 answers: this system's own.
constexpr int32_t kPlatformCode = 3;

// 152, 187, 188: the main screen's rectangle; 187 its right edge, 188 its
// bottom edge, 152 its top edge.
void CmdScreenSize(CommandFrame* f, int16_t);
// 365: platform, system version, processor type and language into the
// variables given.
void CmdPlatformInfo(CommandFrame* f, int16_t);
// 367: -1 is kept, 0 to 4 become appearances 1 to 5, other values do
// nothing; the appearance is selected and every visible window redrawn.
void CmdSelectAppearance(CommandFrame* f, int16_t);
// 900: the spelling check of the current entry object (no spelling library
// here: nothing is checked).  904: the spelling language (OK 0: none can be
// made current).
void CmdSpelling(CommandFrame* f, int16_t);
// 910: title, text, optional seconds (default 999999): the notification
// area's balloon; OK 1 when shown.
void CmdTrayBalloon(CommandFrame* f, int16_t);

// 247: page number (clamped to 1..the form's pages, requested only when it
// is not the current page); 248 / 249 the next / previous page, not past the
// last / first.
void CmdGotoPage(CommandFrame* f, int16_t);

// The index of a printed form's area (command 708): 0 gives 2, 100 gives 0,
// 200 gives 1, 201 to 200 + n give the number - 188, 300 to 299 + m give
// m - number + 302, anything else -1.
int32_t PrintAreaIndex(int32_t area, int32_t m, int32_t n);
