// Alphanumeric masks: a text shown through a mask whose placeholders (the four
// digit placeholders of CurrentNumberSettings().format, '#' '^' '0' '*' by
// default) receive the text's characters from the right; other characters of
// the mask stay as they are.  "(###) ###-####" shows "5551234567" as
// "(555) 123-4567" and "1234567" as "() 123-4567".
#pragma once

#include "platform/tbx_types.h"

// Shows text (at most its first 80 characters; a buffer of at least 81 bytes)
// through mask (at most 80 characters) in place.  A mask of at most one
// character, or an empty text, leaves the text.  The mask is filled from its
// end with the text's characters from the text's end until the text runs out
// (surplus characters at the text's front are dropped); then the run from the
// first to the last unfilled '#' is removed.
void ApplyTextMask(TbxPString text, TbxConstPString mask);
