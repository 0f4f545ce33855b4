#include "shell/dialogs/shared_utilities.h"

#include <cstring>

#include "language/dialogs/dialog_accessors.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_numeric.h"
#include "resources/runtime/string_lists.h"

bool BitTestFwd(const uint8_t* bytes, int32_t n) { return ((bytes[n / 8] >> (n % 8)) & 1) != 0; }
void BitSetFwd(uint8_t* bytes, int32_t n) {
  bytes[n / 8] = uint8_t(bytes[n / 8] | (1u << (n % 8)));
}
void BitClearFwd(uint8_t* bytes, int32_t n) {
  bytes[n / 8] = uint8_t(bytes[n / 8] & ~(1u << (n % 8)));
}

void FormatSizeKB(int32_t size, TbxPString out) {
  const bool inKB = size >= kSizeInKBFrom;
  // The number text gets room for what the format adds (89 bytes).
  unsigned char text[96] = {};
  NumToPString(inKB ? size / 1024 : size, text);
  unsigned char format[256] = {};
  GetIndString(format, kSizeFormatList, inKB ? kSizeKBItem : kSizeBytesItem);
  ApplyNumberFormat(text, format);
  std::memcpy(out, text, size_t(text[0]) + 1);
}

int CompareUnsigned(uint32_t a, uint32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }
int16_t ShortMin(int16_t a, int16_t b) { return a < b ? a : b; }

int32_t FindEntryByKey(TbxHandle table, int16_t key, uint8_t** entry) {
  if (entry) *entry = nullptr;
  if (!table) return -1;
  const int32_t size = TbxHandleGetSize(table);
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(table));
  if (p == nullptr || size < 2) return -1;
  int16_t count = 0;
  std::memcpy(&count, p, 2);
  const int32_t held = (size - 2) / kKeyedEntrySize;
  const int32_t n = count < held ? count : held;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* e = p + 2 + i * kKeyedEntrySize;
    int16_t k = 0;
    std::memcpy(&k, e, 2);
    if (k != key) continue;
    if (entry) *entry = e;
    return i + 1;
  }
  return -1;
}

void ArrayAddSwapped(std::vector<uint32_t>* array, uint32_t value) {
  array->push_back((value << 16) | (value >> 16));
}

int16_t ArrayGetHalves(const std::vector<uint32_t>& array, int32_t index, int16_t* low) {
  if (index < 1 || size_t(index) > array.size()) {
    if (low) *low = 0;
    return 0;
  }
  const uint32_t v = array[size_t(index - 1)];
  if (low) *low = int16_t(v & 0xFFFF);
  return int16_t(v >> 16);
}

void KeyedArrayAddUnique(std::vector<KeyedEntry>* array, int16_t value, uint32_t object) {
  for (const KeyedEntry& e : *array)
    if (e.object == object) return;
  array->push_back(KeyedEntry{object, value});
}

int16_t KeyedArrayTake(std::vector<KeyedEntry>* array, uint32_t key) {
  if (key == 0) return 0;
  for (auto it = array->begin(); it != array->end(); ++it) {
    if (it->object != key) continue;
    const int16_t value = it->value;
    array->erase(it);
    return value;
  }
  return 0;
}

void DoNothing(int32_t, int32_t, int32_t) {}

void DialogSetChoiceFromList868(DialogContext* context, const char* name, int16_t index) {
  DialogNewTextArray(context, name);
  for (int16_t item = 1; item <= kThreeChoicesItems; ++item) {
    unsigned char text[256];
    GetIndString(text, kThreeChoicesList, item);
    DialogAppendToArray(context, name, -1, text);
  }
  DialogSetLongVariable(context, name, index);
}
