// The commands the dispatcher runs itself: the short ones on booleans,
// random numbers, the running method's stop, the progress indicator, the
// data-entry context's pages and end, and the form objects' visibility and
// justification.  Each takes the frame and its entry's selector.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdNegate(CommandFrame* f, int16_t);               // 34
void CmdIsUndefined(CommandFrame* f, int16_t);          // 82
void CmdRandom(CommandFrame* f, int16_t);               // 100
void CmdStopMethod(CommandFrame* f, int16_t);           // 156
void CmdNothing(CommandFrame* f, int16_t);              // 157, 158
void CmdProgressShown(CommandFrame* f, int16_t shown);  // 175 (0), 181 (1)
void CmdBoolean(CommandFrame* f, int16_t value);        // 214 (1), 215 (0)
void CmdRequestPage(CommandFrame* f, int16_t page);     // 250 (1), 251 (-1: the last)
void CmdRequestEnd(CommandFrame* f, int16_t);           // 269
void CmdPointerByName(CommandFrame* f, int16_t);        // 294
void CmdClearClipboard(CommandFrame* f, int16_t);       // 402
void CmdCurrentUserName(CommandFrame* f, int16_t);      // 182
// 201: the field reference's table, record and field into the frame's work
// fields; for a subtable field its last subrecord becomes the current one.
void CmdLastSubrecord(CommandFrame* f, int16_t);
void CmdPhaseCode(CommandFrame* f, int16_t);           // 388
void CmdToolbarShown(CommandFrame* f, int16_t shown);  // 433 (1), 434 (0)
void CmdDefaultUser(CommandFrame* f, int16_t);         // 826
// The internal commands the dispatcher runs itself; their slots are raw
// words: 2049 reads a field (slot 1 a field-reference record) into a value
// cell (slot 2) keeping the cell's form, 2050 assigns a value cell to a
// field, 2060 applies the operator in the low byte of slot 3 to two cells.
void CmdReadFieldKeepForm(CommandFrame* f, int16_t);  // 2049
void CmdAssignField(CommandFrame* f, int16_t);        // 2050
void CmdApplyOperator(CommandFrame* f, int16_t);      // 2060
// 603 (kFormObjectVisible), 706 (kFormObjectJustification).
void CmdFormObjectsSet(CommandFrame* f, int16_t operation);

// The abort code that command 156 leaves: the method stops without an
// error method.
constexpr int16_t kAbortStopMethod = 2000;
