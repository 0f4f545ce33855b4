// Renumbering the fonts of a loaded form: a form keeps the font numbers of
// the machine it was made on, and its 'FON#' resource (same number as the
// form) names each of them, so that they can be mapped to this machine's.
//
// 'FON#': a 16-bit count, then entries of a 16-bit font number as stored and
// the font's name as a length-prefixed string, each entry padded to an even
// length.  A count that the size cannot hold is damage.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr TbxResType kFormFontsType = TbxFourCC("FON#");

// Replaces the font number of every field, static text, variable and group
// box of the form's pages by the local number of the entry that had that
// stored number (numbers without an entry stay).  Answers 0, or
// kFormResourceErr for a damaged table (the form is then unchanged).
OSErr RenumberFormFonts(TbxHandle form, const uint8_t* table, int32_t size);
