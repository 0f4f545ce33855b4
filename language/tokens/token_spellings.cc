#include "language/tokens/token_spellings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/string_lists.h"

const uint8_t kKeywordCodes[12] = {16, 17, 18, 14, 15, 19, 20, 21, 29, 30, 31, 32};

namespace {

constexpr int kPunctuationItems = 46;
constexpr int kOperatorItems = 8;
constexpr int kKeywordItems = 12;
constexpr int kComposedMaxBytes = 60;
constexpr int kComposedEntry = 6;

struct Spellings {
  bool loaded = false;
  std::array<std::array<unsigned char, 4>, kPunctuationItems + 1> punctuation{};
  std::array<std::array<unsigned char, 4>, kOperatorItems + 1> operators{};
  std::array<std::array<unsigned char, 32>, kKeywordItems + 1> keywords{};
  std::vector<ComposedOperator> composed;
};
Spellings gSpellings;
int16_t gCommandList = 0;

template <size_t N>
void ReadItem(std::array<unsigned char, N>& out, int16_t list, int16_t item) {
  unsigned char text[256];
  GetIndString(text, list, item);
  const int n = std::min<int>(text[0], int(N) - 1);
  out.fill(0);
  out[0] = uint8_t(n);
  std::memcpy(out.data() + 1, text + 1, n);
}

void ReadComposed() {
  gSpellings.composed.clear();
  TbxHandle h = TbxResourceGet(TbxFourCC("w2mT"), kComposedOperatorsId);
  if (!h) return;
  HandleStateSaver lock(h);
  const uint8_t* p = lock.as<uint8_t>();
  const int32_t size = std::min<int32_t>(TbxHandleGetSize(h), kComposedMaxBytes);
  for (int32_t at = 0; at + kComposedEntry <= size && p[at] != 0; at += kComposedEntry) {
    ComposedOperator c{p[at], p[at + 2], {p[at + 3], p[at + 4], p[at + 5]}};
    if (c.length < 1 || c.length > 3) break;
    gSpellings.composed.push_back(c);
  }
}

const Spellings& Loaded() {
  if (gSpellings.loaded) return gSpellings;
  for (int16_t i = 1; i <= kPunctuationItems; ++i)
    ReadItem(gSpellings.punctuation[size_t(i)], kPunctuationList, i);
  for (int16_t i = 1; i <= kOperatorItems; ++i)
    ReadItem(gSpellings.operators[size_t(i)], kOperatorList, i);
  for (int16_t i = 1; i <= kKeywordItems; ++i)
    ReadItem(gSpellings.keywords[size_t(i)], kKeywordList, i);
  ReadComposed();
  gSpellings.loaded = true;
  return gSpellings;
}

const unsigned char kEmpty[1] = {0};

}  // namespace

int16_t KeywordItemOfCode(uint8_t code) {
  for (int i = 0; i < kKeywordItems; ++i)
    if (kKeywordCodes[i] == code) return int16_t(i + 1);
  return 0;
}

const unsigned char* PunctuationItem(int16_t item) {
  if (item < 1 || item > kPunctuationItems) return kEmpty;
  return Loaded().punctuation[size_t(item)].data();
}

const unsigned char* OperatorItem(int16_t item) {
  if (item < 1 || item > kOperatorItems) return kEmpty;
  return Loaded().operators[size_t(item)].data();
}

const unsigned char* KeywordItem(int16_t item) {
  if (item < 1 || item > kKeywordItems) return kEmpty;
  return Loaded().keywords[size_t(item)].data();
}

const ComposedOperator* ComposedOperators(int32_t* count) {
  const Spellings& s = Loaded();
  *count = int32_t(s.composed.size());
  return s.composed.data();
}

void SetCommandNameList(int16_t list) { gCommandList = list; }
int16_t CommandNameList() { return gCommandList; }

void CommandName(int16_t command, unsigned char out[256]) {
  out[0] = 0;
  if (gCommandList != 0) GetIndString(out, gCommandList, command);
}

int16_t CommandNameCount() {
  if (gCommandList == 0) return 0;
  TbxHandle h = TbxResourceGet(TbxFourCC("STR#"), gCommandList);
  if (!h || TbxHandleGetSize(h) < 2) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return int16_t((p[0] << 8) | p[1]);
}

void ResetTokenSpellings() { gSpellings = Spellings{}; }
