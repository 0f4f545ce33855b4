// The language's commands on the data-entry context of the caller's form:
// rejecting the entry or the field to go to next (38), request flags (270),
// the entry object's text selection (209, 210), text (655) and pointer
// (278, 607), the context's stored value, position and special character
// (276, 608, 389, 390), the form's table (627), the timer (645) and the
// size rules of the form window (891-893).  Each reaches the forms through
// their neighbour slot; without a data-entry context they do nothing and
// results are 0 (or empty), except 38, which reports runtime error -4.
#pragma once

#include <cstdint>

struct CommandFrame;

// The greatest size and selection end the commands take.
constexpr int32_t kEntryLimit = 32000;

void CmdEntryReject(CommandFrame* f, int16_t);          // 38
void CmdEntryRequest(CommandFrame* f, int16_t);         // 270
void CmdEntrySelection(CommandFrame* f, int16_t);       // 209
void CmdEntrySetSelection(CommandFrame* f, int16_t);    // 210
void CmdEntryText(CommandFrame* f, int16_t);            // 655
void CmdEntryPointer(CommandFrame* f, int16_t);         // 278, 627
void CmdEntryStoredValue(CommandFrame* f, int16_t);     // 276
void CmdEntryObjectPointer(CommandFrame* f, int16_t);   // 607
void CmdEntryPosition(CommandFrame* f, int16_t);        // 608
void CmdEntrySetSpecialChar(CommandFrame* f, int16_t);  // 389
void CmdEntrySpecialChar(CommandFrame* f, int16_t);     // 390
void CmdEntryTimer(CommandFrame* f, int16_t);           // 645
// 891: from an object (name, x, y) or two numbers (x, y, opt. marker);
// 892 / 893: resizable, opt. minimum, opt. maximum.  Runtime error 48 for a
// size outside 0..32000 or a name of 0 or more than 31 characters.
void CmdFormWindowSize(CommandFrame* f, int16_t);
void CmdFormWindowResizing(CommandFrame* f, int16_t);
