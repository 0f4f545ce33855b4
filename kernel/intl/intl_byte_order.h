// The byte order of the layer's resource tables.
//
// The tables ('XDLC', the case and 'uset' tables, the resource converter
// tables) are stored big-endian; the platform turns them into the machine's
// order when it reads them, but only once the program has installed its swap
// routine, and the framework start reads them before that.  So the order a
// table arrives in is judged by its structure: the order in which its counts
// and ranges fill the data is the one it is in.  A table that fits in the
// machine's order is taken as it is; one that fits only the other way round
// is turned around (the layer's own copies) or read swapped.
#pragma once

#include <cstdint>
#include <vector>

namespace intl {

inline uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
inline uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// True when a case table ('lwrn', 'lwra', 'uprn', 'upra': a 16-bit range
// count, then ranges of first unit, last unit and one unit per unit of the
// range, ascending) reads right only with its 16-bit words turned around.
bool CaseTableNeedsSwap(const uint8_t* data, int32_t size);
// Turns every 16-bit word of size bytes around in place.
void SwapWords(uint8_t* data, int32_t size);

// True when an 'XDLC' table (a 16-bit count, then 22-byte entries) reads
// right only with its numbers turned around.
bool ScriptTableNeedsSwap(const uint8_t* data, int32_t size);

// Puts a copy of a resource converter table ('macu', 'winu' when toUnicode,
// else 'umac', 'uwin') in the machine's order when its code length word
// reads right only turned around: the words are swapped, the code bytes
// stay.
void ConverterTableToMachineOrder(std::vector<uint8_t>* data, bool toUnicode);

}  // namespace intl
