#include "forms/layout/choice_text.h"

#include <algorithm>
#include <cstring>

int ChoiceItemCount(const unsigned char* text) {
  if (text[0] == 0) return 0;
  return 1 + int(std::count(text + 1, text + 1 + text[0], ';'));
}

std::string ChoiceItem(const unsigned char* text, int n) {
  const std::string all(reinterpret_cast<const char*>(text + 1), text[0]);
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const size_t semi = all.find(';', start);
    if (semi == std::string::npos) return std::string();
    start = semi + 1;
  }
  const size_t end = all.find(';', start);
  return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void RebuildChoiceText(unsigned char* text, int count, int special, const char* specialValue) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    std::string item = i == special ? std::string(specialValue) : ChoiceItem(text, i);
    if (item.empty()) item = "0";
    if (i > 1) out += ';';
    out += item;
  }
  if (out.size() > 255) out.resize(255);
  text[0] = uint8_t(out.size());
  std::memcpy(text + 1, out.data(), out.size());
}
