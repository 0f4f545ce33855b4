// The date and time commands: the current date and time, the parts and the
// day of the week of a date, dates and times from text and times to text,
// date arithmetic with the day clamped to the end of a shorter month, and
// the century window of two-digit years.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdToday(CommandFrame* f, int16_t);          // 33
void CmdNow(CommandFrame* f, int16_t);            // 178
void CmdDatePart(CommandFrame* f, int16_t);       // 23 day, 24 month, 25 year
void CmdDayOfWeek(CommandFrame* f, int16_t);      // 114
void CmdTextToDate(CommandFrame* f, int16_t);     // 102
void CmdTextToTime(CommandFrame* f, int16_t);     // 179
void CmdTimeToText(CommandFrame* f, int16_t);     // 180
void CmdAddToDate(CommandFrame* f, int16_t);      // 393
void CmdCenturyWindow(CommandFrame* f, int16_t);  // 392
