// Word-wise logic on buffers of 16-bit words (bitmaps, sets).  Counts are
// numbers of 16-bit words; nothing happens for count <= 0.  No alignment needed.
#pragma once

#include <cstdint>

// Sets count words to 0.
void ClearWords(void* buffer, int32_t count);
// Inverts every bit of count words.
void NotWords(void* buffer, int32_t count);
// Sets count words to 0xFFFF.
void FillWordsWithOnes(void* buffer, int32_t count);
// destination[i] &= source[i], |= source[i], &= ~source[i] for count words.
void AndWords(void* destination, const void* source, int32_t count);
void OrWords(void* destination, const void* source, int32_t count);
void AndNotWords(void* destination, const void* source, int32_t count);
