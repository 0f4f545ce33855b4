// Numeric display formats: a number text shown through a format of digit
// placeholders, a decimal point, literal characters and up to three sections
// (positive;negative;zero).  The format characters are those of
// CurrentNumberSettings().format; with the defaults:
//   '#' a digit or nothing        '^' a digit or the fill character (space)
//   '0' a digit or '0'            '*' a fourth placeholder
//   '.' the decimal point         ';' the section separator
//   '&' the special-format marker (real_format_special.h)
// "###,##0.00" shows 1234.5 as "1,234.50"; "^^^^" shows 12 as "  12"; an
// integer part with more digits than the format has integer placeholders
// shows as '<' characters only.
#pragma once

#include "platform/tbx_types.h"

// Shows text (a number text as RealToString makes it, in a buffer of 81 + 8
// bytes) through format (at most its first 80 characters) in place; the result
// has at most 80 characters.  A format shorter than 2 characters whose first
// character is below 32 counts as empty.  Special formats (the marker first)
// go to ApplySpecialNumberFormat.  A text in scientific notation (holding an
// 'e') and any text with an empty format are left unchanged.
void ApplyNumberFormat(TbxPString text, TbxConstPString format);
