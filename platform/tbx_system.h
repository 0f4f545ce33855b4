// System queries of the platform layer: the machine's physical memory, and
// the toolbox's pseudo-random numbers.
#pragma once

#include <cstdint>

// Bytes of physical memory of the machine (total, not free), from the
// system's page count times the page size; 0 when the system does not tell.
// A test override (tbx::SetPhysicalMemoryOverride) answers in its place.
uint64_t TbxPhysicalMemoryBytes();

// The next pseudo-random number, -32767 to 32767: the seed is multiplied by
// 16807 modulo 2^31 - 1 (the minimal standard generator) and its low 16 bits
// are the result, -32768 turned into 0.  The seed starts at 1.
int16_t TbxRandom();
// Sets the seed (0 is taken as 1, since the generator would stay at 0).
void TbxSetRandomSeed(int32_t seed);

namespace tbx {

// Makes TbxPhysicalMemoryBytes answer bytes (tests); 0 restores the machine's
// own figure.
void SetPhysicalMemoryOverride(uint64_t bytes);

}  // namespace tbx
