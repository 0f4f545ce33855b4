// The special number formats: the special-format marker (CurrentNumberSettings
// format.specialMarker, '&' by default) followed by a selector.
//   marker '$' ...  the value as upper-case hexadecimal after "$", left-padded
//                   with '0' to (format length - 2) digits, at most 32
//   marker 'x'/'X'  the value as "0x" and 4 or 8 hexadecimal digits
//   marker '/' d    the value as a time of day (seconds) in time format d - '0'
//   marker n        the exact value (the 8 bytes after the text) in floating
//                   form with n significant digits (3 when n < 1, 18 when n > 18)
// The value of the first three is the text's integer (PStrToLong), for '/' the
// rounded real when the text holds the locale's decimal separator.
#pragma once

#include "platform/tbx_types.h"

// True when format (at most 80 characters) is a special format; text (81 + 8
// bytes, as RealToString makes it) is then replaced by the formatted value (at
// most 80 characters).  False, and text left alone, for any other format.
bool ApplySpecialNumberFormat(TbxPString text, TbxConstPString format);
