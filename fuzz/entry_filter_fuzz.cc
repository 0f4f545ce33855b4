// Fuzz target: entry filters and the stored texts entered values meet.  The
// first byte chooses: 0 a filter text (at most 255 bytes) parsed, its mask
// typed over with the rest as keys, clicked, laid with a value and read
// back; 1 a named-filter table ('STQz' 0) searched for a name; 2 choice
// list items ("low..high" ranges or single values) matched as reals,
// dates, times and texts.  Nothing may read outside what it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "forms/entry/entry_checks.h"
#include "forms/entry/entry_filter.h"
#include "kernel/values/vvalue.h"

namespace {

void Filter(const uint8_t* data, size_t size) {
  const size_t n = size < 255 ? size : 255;
  unsigned char text[256];
  text[0] = uint8_t(n);
  std::memcpy(text + 1, data, n);
  unsigned char templ[256];
  const TbxHandle filter = ParseEntryFilter(text, templ);
  std::string shown(reinterpret_cast<const char*>(templ + 1), templ[0]);
  int32_t caret = 0;
  const std::string keys(reinterpret_cast<const char*>(data + n), size - n);
  std::string laid = LayValueIntoMask(filter, shown, keys, &caret);
  if (FilterHasMask(filter)) {
    caret = SnapMaskCaret(filter, 0, int32_t(laid.size()));
    for (const char k : keys) MaskedKey(filter, &laid, &caret, uint8_t(k));
    SnapMaskCaret(filter, caret, int32_t(laid.size()));
  } else {
    for (const char k : keys) {
      uint8_t key = uint8_t(k);
      SetFilterPasses(filter, &key);
    }
  }
  ExtractMaskedText(filter, laid);
  FilterThroughSet(filter, keys);
  CountFilterPositions(filter);
  DisposeEntryFilter(filter);
}

void Named(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const size_t n = data[0] % 32 < size - 1 ? data[0] % 32 : size - 1;
  unsigned char name[32];
  name[0] = uint8_t(n);
  std::memcpy(name + 1, data + 1, n);
  unsigned char out[256];
  FindNamedFilterIn(data + 1 + n, int32_t(size - 1 - n), name, out);
}

void Items(const uint8_t* data, size_t size) {
  size_t at = 0;
  while (at < size) {
    const size_t n = data[at] < size - at - 1 ? data[at] : size - at - 1;
    unsigned char item[256];
    item[0] = uint8_t(n);
    std::memcpy(item + 1, data + at + 1, n);
    at += 1 + n;
    const double real = 15;
    const DateRec date{15, 6, 2026};
    const int32_t seconds = 43200;
    ChoiceItemMatchesReal(item, &real);
    ChoiceItemMatchesDate(item, &date);
    ChoiceItemMatchesTime(item, &seconds);
    ChoiceItemEqualsText(item, item);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 3) {
    case 0: Filter(data + 1, size - 1); break;
    case 1: Named(data + 1, size - 1); break;
    default: Items(data + 1, size - 1); break;
  }
  return 0;
}
