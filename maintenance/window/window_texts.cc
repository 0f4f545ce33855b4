#include "maintenance/window/window_texts.h"

#include "resources/runtime/string_lists.h"

namespace {
constexpr int16_t kWindowTexts = 8012;
}  // namespace

std::string ListText(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string WindowText(int16_t item) { return ListText(kWindowTexts, item); }
