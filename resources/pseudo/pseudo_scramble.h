// Scrambling of hidden resources (attribute 0x08).
//
// The data of a hidden resource are stored scrambled: each whole 32-bit word i
// (read little-endian, so the stored bytes do not depend on the host) is
// combined by exclusive or with entry i mod 16 of a table of sixteen values and
// with a 32-bit key taken in byte-reversed order; bytes past the last whole
// word are left as they are.  Applying the step twice restores the data.
//
// The key comes from the key source attached to the file (the structure's
// module manager) for the resource's type and a value made of the id (high 16
// bits) and the data's length in words (low 16 bits).  When there is no source
// or it answers 0, the key is derived from the entry's modification time, by
// one rule when attribute 0x04 (second key) is clear and by another when it is
// set.
//
// The table and the time rules derive from the setting "HiddenResourceKey"
// (default "QzHiddenRes"), not from constants in the stored format: files
// scrambled under one setting are read only under the same setting.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Supplies keys for hidden resources (implemented by the module manager).
class PseudoKeySource {
 public:
  virtual ~PseudoKeySource() = default;
  // The key for (type, value), 0 for none.
  virtual uint32_t GetKey(TbxResType type, uint32_t value) = 0;
};

// The setting "HiddenResourceKey": the text the table and time rules derive
// from (at most 255 bytes; null or empty restores the default).
void SetPseudoHiddenKeySetting(const char* text);
constexpr const char* kPseudoHiddenKeyDefault = "QzHiddenRes";

// The key of a hidden resource (before byte reversal).
uint32_t PseudoHiddenKey(PseudoKeySource* source, TbxResType type, int16_t id, int32_t dataSize,
                         uint32_t time, bool secondKey);

// Scrambles (or unscrambles: the same step) size bytes in place.
void PseudoScramble(void* data, int32_t size, uint32_t key);
