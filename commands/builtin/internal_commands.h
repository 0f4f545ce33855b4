// The commands the interpreter issues itself to evaluate operators its own
// operator code does not handle: comparisons of texts, dates and names, text
// repetition, date arithmetic and raising an error.  They run through
// ExecuteCommand with the numbers 2051 to 2061 and read their parameter
// slots as raw pointer-wide words:
//
//   2051  two text value cells            comparison, the strict option
//   2052  two date value cells            comparison by year, month, day
//   2053  two length-prefixed names       CompareVariableNames
//   2054  length-prefixed text, text cell comparison through CompareTextsOpt
//   2055  text cell, length-prefixed text the same, the operands turned round
//   2056  a text cell and a number cell, in either order: the repetition
//   2057  two date value cells            the difference in days
//   2058  date cell, number cell          the date that many days earlier
//   2059  date cell, number cell          the date that many days later
//   2061  the error number as a 32-bit word
//   2062  a group number as a 32-bit word  whether the current user is in it
//   2064  a field-reference record (a picture or BLOB field), a variable
//         reference, the 0-based position as a 32-bit word: the byte there
//         as a number into the variable (0 without a record; nothing past
//         the end or before the start)
//   2065  a field-reference record, a value cell, the position as a 32-bit
//         word: the value's low byte stored there when inside the data, and
//         the field written back into the record
//
// Results go to the interpreter's result register (CommandResultCell): a
// comparison leaves -1, 0 or 1 there as a 16-bit number (an integer cell).
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdCompareTextCells(CommandFrame* f, int16_t);  // 2051
void CmdCompareDates(CommandFrame* f, int16_t);      // 2052
void CmdCompareNames(CommandFrame* f, int16_t);      // 2053
// 2054 (selector 0): the length-prefixed text first; 2055 (1): second.
void CmdCompareMixedTexts(CommandFrame* f, int16_t handleFirst);
void CmdRepeatText(CommandFrame* f, int16_t);      // 2056
void CmdDateDifference(CommandFrame* f, int16_t);  // 2057
// 2058 (selector -1) subtracts days, 2059 (1) adds them.
void CmdAddDays(CommandFrame* f, int16_t sign);
void CmdRaiseError(CommandFrame* f, int16_t);  // 2061
// The boolean goes into the result cell's payload byte; its type is kept.
void CmdUserInGroup(CommandFrame* f, int16_t);   // 2062
void CmdFieldByte(CommandFrame* f, int16_t);     // 2064
void CmdSetFieldByte(CommandFrame* f, int16_t);  // 2065
