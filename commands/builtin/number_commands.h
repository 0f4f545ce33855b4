// The numeric functions of the language: integer and decimal part, rounding
// and truncation to decimal places, remainder, absolute value and the
// transcendental functions.
//
// The result cell the interpreter preset decides the result's form: a long
// integer stays one (the result is computed as a 32-bit integer), a wide
// value (8-byte time) is left as it is, and any other cell becomes a real.
// Several steps go through decimal text, as the language always computed
// them, so that results agree with what the user sees printed.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdIntegerPart(CommandFrame* f, int16_t);     // 8
void CmdDecimalPart(CommandFrame* f, int16_t);     // 9
void CmdRoundPlaces(CommandFrame* f, int16_t);     // 94
void CmdTruncatePlaces(CommandFrame* f, int16_t);  // 95
void CmdModulo(CommandFrame* f, int16_t);          // 98
void CmdAbsolute(CommandFrame* f, int16_t);        // 99
// 17 sine, 18 cosine, 19 tangent, 20 arc tangent, 21 exponential, 22 natural
// logarithm: the frame's number tells which.
void CmdTranscendental(CommandFrame* f, int16_t);

// Rounds x half away from zero (a fraction of 0.4999999 or more rounds up);
// places -1: no scaling, else x is scaled by 10^places first and back after.
double RoundHalfAway(int16_t places, double x);
