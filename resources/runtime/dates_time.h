// Times (seconds since midnight; durations above a day allowed) as text and
// back.  The words come from string list 149 (dates_words.h).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Cleared by PStrToTime when the minutes or seconds it read are 60 or more,
// set otherwise.
extern bool TimeParseOk;

// The text of seconds in format into out (81 bytes; at most 80 characters),
// with h = seconds / 3600, m = the minutes and s = the seconds left:
//   1 and any format not listed  hh:mm:ss (each at least 2 digits; 90000 gives
//                                25:00:00)
//   2  hh:mm
//   3  "1 hour 2 minutes 5 seconds": the hours and minutes only when not 0,
//      the plural word when above 1
//   4  the same without seconds; the minutes always
//   5  twelve-hour form: 12:05 AM, 1:30 PM (the hour taken modulo 24)
//   6  the ISO form with the empty date: 0000-00-00Thh:mm:ss
// The separator is item 7 of list 149, the words items 1-6, 8 and 9.
void TimeToString(int32_t seconds, TbxPString out, int16_t format);

// The seconds of text (at most 80 characters) into *seconds: an ISO date-time
// gives its time; otherwise up to three runs of digits are hours, minutes and
// seconds (missing ones 0).  The text is afternoon when it holds item 10 of
// list 149 or "p", morning when it holds "a" or "A": 12 in the morning becomes
// 0, hours below 12 in the afternoon get 12 added.  Sets TimeParseOk.
void PStrToTime(TbxConstPString text, int32_t* seconds);
