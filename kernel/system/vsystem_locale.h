// The user's locale conventions as the system object keeps them: separators,
// date order, the day-half texts, the 12-hour flag and the first day of the
// week.  They come from the POSIX locale of the user (the LC_* and LANG
// environment), read through nl_langinfo.
#pragma once

#include <locale.h>

#include <cstdint>

using UniChar = uint16_t;

class VIntlMgr;

struct VLocaleConventions {
  // The first character of each separator (0 when the locale has none).
  UniChar decimalSeparator = '.';
  UniChar thousandsSeparator = ',';
  UniChar dateSeparator = '/';
  UniChar timeSeparator = ':';
  // 0 month-day-year, 1 day-month-year, 2 year-month-day.
  int16_t dateOrder = 0;
  // Set when times are written with a 12-hour clock.
  bool twelveHour = false;
  // Kept at 1; read by nobody in this system.
  bool secondFlag = true;
  // 0 Sunday ... 6 Saturday.
  int16_t firstDayOfWeek = 0;
  // The day-half texts, UTF-16, zero-terminated (at most 31 units): a space
  // followed by the locale's designator when that is not empty and does not
  // begin with a space, else the designator itself.
  UniChar amText[32] = {' ', 'A', 'M', 0};
  UniChar pmText[32] = {' ', 'P', 'M', 0};
};

// Reads the conventions of a locale into *out.  Texts of the locale are in
// its code set: UTF-8 is decoded as UTF-8, any other code set as ANSI through
// converter (null: the default VIntlMgr).  The date order and the date
// separator come from the locale's date format (D_FMT), the time separator
// and the 12-hour flag from its time format (T_FMT: %I, %l, %r or %p make it
// a 12-hour clock); a format whose order this system has no code for leaves
// out's date order as it was.  The first day of the week comes from the
// locale's week definition.
void ReadLocaleConventions(locale_t locale, VIntlMgr* converter, VLocaleConventions* out);
// ReadLocaleConventions of the user's locale (newlocale with ""), or of the
// "C" locale when the user's cannot be had.
void ReadUserLocaleConventions(VLocaleConventions* out);
// Hands the separators, the date order and the day-half texts to the strings
// (SetStringConventions), keeping the rest of the strings' conventions.
void InstallStringConventions(const VLocaleConventions& conventions);
