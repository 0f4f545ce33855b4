// The text functions of the language: numbers, dates and times as text and
// back, substrings, length, character codes, position, case, insertion,
// deletion, overwriting and replacement.
//
// Every command takes texts and fixed strings alike and writes a text result
// in the form the result cell was preset to (a fixed string cut to its
// capacity, anything else a text).  Texts these commands build stay within
// 32000 characters.  They raise no runtime error: a parameter of a type a
// command does not handle reads as the empty text.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdNumberToText(CommandFrame* f, int16_t);  // 10
void CmdTextToNumber(CommandFrame* f, int16_t);  // 11
void CmdSubstring(CommandFrame* f, int16_t);     // 12
// 13 (selector 1) upper case, 14 (0) lower case.
void CmdChangeCase(CommandFrame* f, int16_t upper);
// 360: the text transformed with the options of parameter 2 (0x8000 upper
// case, 0x4000 lower case; 0 leaves it as it is) and the mode of parameter
// 3; options it does not know, both cases at once, or an empty text give
// the empty text.
void CmdTransformText(CommandFrame* f, int16_t);
void CmdPosition(CommandFrame* f, int16_t);       // 15
void CmdLength(CommandFrame* f, int16_t);         // 16
void CmdCharacter(CommandFrame* f, int16_t);      // 90
void CmdCharacterCode(CommandFrame* f, int16_t);  // 91
void CmdInsertText(CommandFrame* f, int16_t);     // 231
void CmdDeleteText(CommandFrame* f, int16_t);     // 232
void CmdReplaceText(CommandFrame* f, int16_t);    // 233
void CmdOverwriteText(CommandFrame* f, int16_t);  // 234
