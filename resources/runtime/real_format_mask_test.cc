#include "resources/runtime/real_format_mask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "resources/runtime/number_settings.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

struct P {
  unsigned char b[256];
  explicit P(const std::string& s) {
    b[0] = static_cast<unsigned char>(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
};

std::string Mask(const std::string& text, const std::string& mask) {
  P t(text);
  ApplyTextMask(t.b, P(mask).b);
  return Text(t.b);
}

TEST(TextMask, FillsFromTheRight) {
  ResetNumberSettings();
  const struct {
    const char* text;
    const char* mask;
    const char* want;
  } kCases[] = {
      {"5551234567", "(###) ###-####", "(555) 123-4567"},
      {"1234567", "(###) ###-####", "() 123-4567"},  // unfilled '#' run removed
      {"123456", "##-##", "34-56"},                  // surplus at the front dropped
      {"42", "00000", "00042"},                      // other placeholders stay
      {"1234", "##/##/####", "/1234"},               // literals inside the run go too
      {"ab", "^^-**", "^^-ab"},
      {"abc", "#", "abc"},  // a one-character mask
      {"", "###", ""},
      {"xyz", "", "xyz"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Mask(c.text, c.mask), c.want) << c.mask;
}

TEST(TextMask, LongInputsStayInTheBuffer) {
  ResetNumberSettings();
  // An 81-byte text buffer, a 255-character text and mask: at most 80 of each.
  auto buf = std::make_unique<unsigned char[]>(81);
  std::string text(80, 'a');
  buf[0] = 80;
  std::memcpy(buf.get() + 1, text.data(), 80);
  ApplyTextMask(buf.get(), P(std::string(255, '#')).b);
  EXPECT_EQ(Text(buf.get()), text);
  P big(std::string(255, 'z'));
  ApplyTextMask(big.b, P("##-" + std::string(200, '#')).b);
  EXPECT_EQ(big.b[0], 80);
  EXPECT_EQ(Text(big.b).substr(0, 3), "zz-");
}

}  // namespace
