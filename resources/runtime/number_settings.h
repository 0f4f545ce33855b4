// The settings that number, date and time texts read from the system and from
// the application: separators, rounding digits, date order, the format
// characters of numeric displays, and the string list holding the words of the
// current language.
//
// One record, filled with the defaults of an English-speaking Linux desktop
// ('.' decimal point, ',' thousands, month-day-year with '/').  The start-up
// code replaces it from the system and the application's resources; tests set
// it directly.  Not thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The ten characters of numeric display formats and text masks, kept as 16-bit
// values (a double-byte system may use two-byte characters).
struct NumberFormatCharacters {
  uint16_t digitOrNothing;    // P0: a digit, or nothing when there is none
  uint16_t digitOrFill;       // P1: a digit, or the fill character
  uint16_t digitOrZero;       // P2: a digit, or '0'
  uint16_t digitOther;        // P3: a fourth placeholder, filled like the others
  uint16_t decimalPoint;      // the format's decimal point
  uint16_t sectionSeparator;  // between the positive, negative and zero sections
  uint16_t fill;              // what an unfilled P1 shows
  uint16_t specialMarker;     // first character of the special formats
  uint16_t unused;            // kept so that the ten stored bytes map one to one
  uint16_t minusSign;         // the minus sign of double-byte systems
};

struct NumberSettings {
  unsigned char decimalSeparator = '.';
  unsigned char thousandsSeparator = ',';
  // Digits kept after the separator when a real's text is rounded; below 1
  // means 5.
  int16_t roundingDigits = 0;
  // 0 month-day-year, 1 day-month-year, 2 year-month-day, 3 month-year-day,
  // 4 day-year-month, 5 year-day-month.
  int16_t dateOrder = 0;
  unsigned char dateSeparator = '/';
  // Non-zero: dates go through the 32-bit seconds count (1904 to 2040, wrapping
  // outside), else through the 64-bit one.
  int16_t classicDates = 0;
  // The system's script setting 18: 1 makes the word forms of dates the fixed
  // English text (DateToEnglishText) instead of the system's long date text.
  int16_t englishDateScript = 0;
  // The 'STR#' list of the current language (items 214 and 215: the words for
  // true and false).  0: none, the built-in English words are used.
  int16_t languageStringList = 0;
  NumberFormatCharacters format = {'#', '^', '0', '*', '.', ';', ' ', '&', 0, '-'};
};

// The current settings; change them through the reference.
NumberSettings& CurrentNumberSettings();
// Puts the defaults above back.
void ResetNumberSettings();

// Replaces the format characters by the count bytes at bytes (the first ten of
// the application's 'COM#' 8 resource, in the order of NumberFormatCharacters);
// missing bytes (bytes null or count below 10) count as 0, so a missing
// resource leaves every character 0 and no format character is recognised.
void SetNumberFormatCharacters(const uint8_t* bytes, int32_t count);

// The digits RealToString keeps after the separator: the setting, or 5 when it
// is below 1.
int16_t EffectiveRoundingDigits();
