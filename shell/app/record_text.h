// Text looked up by key in a list of fixed records.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Record layout (18 bytes each, the handle holding whole records):
//   0   16  the text: a length byte and up to 15 Mac Roman characters
//   16   2  the key (16-bit, native order)
constexpr int32_t kRecordTextSize = 18;

// Copies into out the text of the first record of list whose key is key, cut
// to capacity characters (out holds capacity + 1 bytes); true when found.
// An empty text and false when no record has the key or the list is null.
// A length byte above 15 is read as 15.  The list is locked around the
// search unless it already was.  May yield: no.
bool FindRecordText(TbxHandle list, int16_t key, unsigned char* out, int16_t capacity);
