// Dates as text and back: the numeric forms in the system's date order
// (CurrentNumberSettings: dateOrder, dateSeparator) with two-digit years
// through the century window, the system's word forms, the ISO form
// "yyyy-mm-ddThh:mm:ss", and the fixed English form.
//
// Output buffers are 81 bytes; texts have at most 80 characters.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

// True when text is exactly 19 characters "yyyy-mm-ddThh:mm:ss" ('0'-'9'
// where the form has letters); *date gets year, month and day as written (not
// checked), *seconds hours * 3600 + minutes * 60 + seconds.  Otherwise false
// with the empty date and 0 seconds.
bool ISODateTimeParse(TbxConstPString text, DateRec* date, int32_t* seconds);

// "yyyy-mm-ddThh:mm:ss": year modulo 10000, month and day modulo 100, the
// hours (seconds / 3600) modulo 24, minutes and seconds, each zero-padded.
void DateToISOString(const DateRec& date, TbxPString out, int32_t seconds);

// The text of date in format:
//   8                   the ISO form with time 00:00:00
//   (any other, for a date with year and month 0: "00/00/00" with the
//   system's separator)
//   0, 4, 7, 15         numeric in the system's order, day and month in at
//                       least 2 digits; for 0 and 4 a year inside the century
//                       window in 2 digits, else the year in full
//   1, 2, 3, below 0    the system's short (1 and below 0: "2/14/2008"), long
//                       (2: "Thursday, February 14, 2008") or abbreviated
//                       (3: "Thu, Feb 14, 2008") text
//   5, 6, 9-14          the abbreviated (5) or long text, or, when the system's
//                       script setting 18 is 1, DateToEnglishText (full month
//                       names for 5)
//   16 and above        the empty text
// The system's texts show the date the platform's seconds count gives (31
// April is 1 May; with the classic-date setting the 32-bit count wraps
// outside 1904-2040).
void DateToString(const DateRec& date, TbxPString out, int16_t format);

// The date of text (at most 80 characters) into *out: an ISO date-time gives
// its date; otherwise the first three runs of digits, in the system's date
// order, with a year below 100 widened by the century window (not for 0/0/0).
// The empty date when there are fewer than three runs, when day or month is
// below 1, or when a value does not fit 16 bits.  The month's length is not
// checked (see DateIsValid).
void PStrToDate(TbxConstPString text, DateRec* out);

// "February 2008, 14": the English month name ("Febr" - its first 4 letters -
// when full is clear; empty for a month outside 1-12), a space, the year, a
// comma and a space, the day.
void DateToEnglishText(TbxPString out, const DateRec& date, bool full);
