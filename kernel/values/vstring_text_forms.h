// The locale conventions and the date and time texts that strings use to read
// and write numbers, booleans, dates and times.
//
// The system services own the user's conventions and the runtime services
// the date and time texts; both sit outside this folder and install what they
// have here when they start (SetStringConventions).  Until then the defaults
// below hold and a date or time is written as an empty text.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

using UniChar = uint16_t;

struct VStringConventions {
  UniChar decimalSeparator = '.';
  UniChar dateSeparator = '/';
  UniChar timeSeparator = ':';
  // 0 month/day/year, 1 day/month/year, 2 year/month/day, 3 month/year/day,
  // 4 day/year/month, 5 year/day/month.
  int16_t dateOrder = 0;
  // The two day-half suffixes of times (morning, afternoon), Mac Roman,
  // zero-terminated.
  char amText[32] = " AM";
  char pmText[32] = " PM";
  // The system's texts for false and true, Mac Roman, zero-terminated.
  char falseText[64] = "False";
  char trueText[64] = "True";
  // The text of a date or a time in a format, as a length-prefixed Mac Roman
  // string (out holds 256 bytes).  Null: an empty text.
  void (*dateToString)(const DateRec& date, TbxPString out, int16_t format) = nullptr;
  void (*timeToString)(int32_t seconds, TbxPString out, int16_t format) = nullptr;
};

void SetStringConventions(const VStringConventions& conventions);
const VStringConventions& GetStringConventions();
