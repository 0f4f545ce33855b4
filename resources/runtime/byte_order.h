// Byte order helpers, all in place, with no alignment needed.
#pragma once

#include <cstdint>

// Reverse the 2, 4 or 8 bytes of one value.
void Swap16InPlace(void* value);
void Swap32InPlace(void* value);
void Swap64InPlace(void* value);
// The same on count consecutive values (nothing for count <= 0).
void Swap16Array(void* values, int32_t count);
void Swap32Array(void* values, int32_t count);
void Swap64Array(void* values, int32_t count);

// Convert count values between 8-byte doubles and 10-byte stored extended reals
// (big-endian, see platform/tbx_extended.h), element by element.  The two areas
// may be the same (in place: the values spread out or close up), otherwise they
// must not overlap.
void DoubleToExtended80Array(const void* doubles, void* extendeds, int32_t count);
void Extended80ToDoubleArray(const void* extendeds, void* doubles, int32_t count);
