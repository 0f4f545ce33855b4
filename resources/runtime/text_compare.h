// Comparison of alphanumeric values: index keys, sorts, queries and searches.
//
// Results follow one convention: 0 equal, 1 when the first text sorts after the
// second, 2 when it sorts before.
//
// With the search flag the second text is a pattern: under the collation
// pair the wildcard '@' stands for any run of characters (only at the
// pattern's first and last position when the settings limit it to the ends);
// under the script comparison (language 128) the script wildcard at the
// pattern's start, end or both makes a suffix, prefix or containment test.
// Without the search flag the texts are ordered: by the structure's pair when
// it has one (equivalents first, then the weights of the bytes themselves), by
// the script comparison otherwise.  Language 130 compares byte 0xA7 as "ss".
// Every mode orders texts totally (each two texts one way only, transitively),
// and the search of a text without wildcards agrees with the order: the
// built-in pair ranks the characters as the script comparison does, so an
// index ordered without the search flag is searched with it.
// On a double-byte system (DoubleByteScript) a search always takes the script
// comparison, and in the double-byte modes the ordering without a structure
// pair is the double-byte comparison (text_compare_double_byte.h).
// Settings and tables: text_compare_tables.h.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Compares aLength bytes of a with bLength bytes of b (negative lengths count
// as 0).  Allocates scratch copies for the sharp-s rule and the script
// comparison; should that fail the texts are compared as they stand by the
// active pair's match (search) or comparison.
int16_t TextCompare(const unsigned char* a, const unsigned char* b, int32_t aLength,
                    int32_t bLength, bool search);

// TextCompare of the characters of two length-prefixed strings.
int16_t PStrCompareCollated(TbxConstPString a, TbxConstPString b, bool search);

// Search of pattern in text through the equivalence map T1 of the active
// pair.  Equal lengths: 1 when the texts are equal, else 0.  A shorter pattern:
// the position (from 1) of its first occurrence, 0 when absent.  A longer
// pattern: 0.
int32_t TextFind(const unsigned char* pattern, const unsigned char* text, int32_t patternLength,
                 int32_t textLength);
