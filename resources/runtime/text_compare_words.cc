#include "resources/runtime/text_compare_words.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_text.h"
#include "resources/runtime/number_settings.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kCommandNameList = 104;

struct WordSet {
  bool loaded = false;
  uint8_t bits[32] = {};
};

WordSet& Words() {
  static WordSet set;
  return set;
}

void Add(WordSet& s, int c) { s.bits[c >> 3] = uint8_t(s.bits[c >> 3] | (1u << (c & 7))); }

void BuildBuiltIn(WordSet& s) {
  for (int c = 'A'; c <= 'Z'; ++c) Add(s, c);
  for (int c = 'a'; c <= 'z'; ++c) Add(s, c);
  for (int c = '0'; c <= '9'; ++c) Add(s, c);
  for (int c = 128; c <= 159; ++c) Add(s, c);
  for (int c : {36, 215, 203, 204, 205, 167, 190, 174, 95, 93, 91, 39}) Add(s, c);
}

void Load(WordSet& s) {
  s = WordSet();
  s.loaded = true;
  const TbxHandle h = TbxResourceGet(kWordBreakType, CurrentNumberSettings().englishDateScript);
  if (h && TbxHandleGetSize(h) >= 32) {
    const HandleStateSaver locked(h);
    if (const auto* data = locked.as<const uint8_t>()) {
      std::memcpy(s.bits, data, sizeof s.bits);
      return;
    }
  }
  BuildBuiltIn(s);
}

bool IsWordChar(const WordSet& s, unsigned char c) { return (s.bits[c >> 3] >> (c & 7)) & 1; }

std::vector<int16_t>& CommandIndex() {
  static std::vector<int16_t> index;
  return index;
}

// The code of the first character of item of list 104 (-1 for an empty
// item); a double-byte character's code is its lead byte, then its second.
int32_t FirstCode(int16_t item) {
  unsigned char text[256];
  GetIndString(text, kCommandNameList, item);
  if (text[0] == 0) return -1;
  if (DoubleByteScript && text[0] >= 2 && TbxCharByteType(text + 1, 0, -2) < 0)
    return int32_t(text[1]) << 8 | text[2];
  return text[1];
}

}  // namespace

bool IsWordBreakChar(const unsigned char* text, int32_t length, int32_t offset) {
  if (text == nullptr || offset < 0 || offset >= length) return true;
  if (DoubleByteScript && TbxCharByteType(text, offset, -2) != 0) return true;
  WordSet& s = Words();
  if (!s.loaded) Load(s);
  const unsigned char c = text[offset];
  if (IsWordChar(s, c)) return false;
  if (c == '<' && offset + 1 < length && text[offset + 1] == '>') return false;
  if (c == '>' && offset > 0 && text[offset - 1] == '<') return false;
  return true;
}

void WordBreakSetReset() { Words() = WordSet(); }

void CommandNameIndexSet(const int16_t* items, int32_t count) {
  try {
    CommandIndex().assign(items, items + (items != nullptr && count > 0 ? count : 0));
  } catch (const std::bad_alloc&) {
    CommandIndex().clear();  // no room for the copy: no index, every lookup gives 0
  }
}

int16_t CommandCodeFind(int16_t code16) {
  const int32_t code = uint16_t(code16);
  const std::vector<int16_t>& index = CommandIndex();
  int32_t low = 0;
  int32_t high = int32_t(index.size()) - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t here = FirstCode(index[size_t(mid)]);
    if (here == code) return index[size_t(mid)];
    if (here < code) low = mid + 1;
    else high = mid - 1;
  }
  return 0;
}
