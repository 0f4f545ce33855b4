#include "resources/runtime/modifier_keys.h"

#include <cstdint>

#include "platform/tbx_windows.h"

namespace {

constexpr int kModifierByte = 7;

bool ModifierBit(uint8_t mask) {
  uint8_t keys[16] = {};
  TbxGetKeys(keys);
  return (keys[kModifierByte] & mask) != 0;
}

}  // namespace

bool IsOptionKeyDown() { return ModifierBit(0x04); }
bool IsShiftKeyDown() { return ModifierBit(0x01); }
