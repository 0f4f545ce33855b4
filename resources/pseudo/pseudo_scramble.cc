#include "resources/pseudo/pseudo_scramble.h"

#include <cstring>
#include <string>

#include "platform/tbx_swap.h"

namespace {

// A 32-bit finaliser: spreads every input bit over the whole word.
uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

struct KeyTable {
  uint32_t seed = 0;
  uint32_t values[16] = {};
};

KeyTable MakeTable(const std::string& text) {
  KeyTable t;
  uint32_t h = 2166136261u;  // FNV-1a over the setting's bytes
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  t.seed = h;
  for (uint32_t i = 0; i < 16; ++i) t.values[i] = Mix(h + i * 0x9E3779B9u);
  return t;
}

KeyTable& Table() {
  static KeyTable table = MakeTable(kPseudoHiddenKeyDefault);
  return table;
}

}  // namespace

void SetPseudoHiddenKeySetting(const char* text) {
  std::string value = (text == nullptr || *text == '\0') ? kPseudoHiddenKeyDefault : text;
  if (value.size() > 255) value.resize(255);
  Table() = MakeTable(value);
}

uint32_t PseudoHiddenKey(PseudoKeySource* source, TbxResType type, int16_t id, int32_t dataSize,
                         uint32_t time, bool secondKey) {
  if (source != nullptr) {
    const uint32_t value = (uint32_t(uint16_t(id)) << 16) | (uint32_t(dataSize / 4) & 0xFFFF);
    const uint32_t key = source->GetKey(type, value);
    if (key != 0) return key;
  }
  const KeyTable& t = Table();
  return secondKey ? Mix(~time ^ ((t.seed << 16) | (t.seed >> 16))) : Mix(time ^ t.seed);
}

void PseudoScramble(void* data, int32_t size, uint32_t key) {
  const KeyTable& t = Table();
  const uint32_t reversed = TbxByteSwap32(key);
  auto* bytes = static_cast<uint8_t*>(data);
  for (int32_t i = 0; i + 4 <= size; i += 4) {
    const uint32_t w = TbxLoadLE32(bytes + i) ^ t.values[(i / 4) & 15] ^ reversed;
    TbxStoreLE32(bytes + i, w);
  }
}
