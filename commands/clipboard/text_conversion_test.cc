#include "commands/clipboard/text_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string ToWin(const std::string& mac) {
  std::vector<uint8_t> out(mac.size() * 3 + 1);
  const int32_t n =
      MacToWinText(reinterpret_cast<const uint8_t*>(mac.data()), out.data(), int32_t(mac.size()));
  return std::string(out.begin(), out.begin() + n);
}

std::string ToMac(const std::string& win) {
  std::vector<uint8_t> out(win.size() + 1);
  const int32_t n =
      WinToMacText(reinterpret_cast<const uint8_t*>(win.data()), out.data(), int32_t(win.size()));
  return std::string(out.begin(), out.begin() + n);
}

TEST(TextConversion, LineEndsAndTheEllipsis) {
  EXPECT_EQ(ToWin("A\rB"), "A\r\nB");
  EXPECT_EQ(ToMac("A\r\nB"), "A\rB");
  EXPECT_EQ(ToWin("x\xC9"), "x...");
  EXPECT_EQ(ToMac("x..."), "x...");
  EXPECT_EQ(ToMac(std::string("a\0\nb", 4)), std::string("a\0b", 3));
  // In place, the text grows (or shrinks) over itself.
  std::vector<uint8_t> buf = {'\r', 0xC9, 'q', '\r', 0, 0, 0, 0};
  EXPECT_EQ(MacToWinText(buf.data(), buf.data(), 4), 8);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "\r\n...q\r\n");
  EXPECT_EQ(WinToMacText(buf.data(), buf.data(), 8), 6);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 6), "\r...q\r");
}

// The shared characters by the two published sets, the 25 pairs as fixed,
// and every byte but the ellipsis back as it was.
TEST(TextConversion, TablesAreInversesOfEachOther) {
  struct Case {
    uint8_t mac, win;
  };
  const Case known[] = {{0x8E, 0xE9}, {0x80, 0xC4}, {0xA5, 0x95}, {0xD0, 0x96}, {0xDB, 0x80},
                        {0xC9, 0x85}, {0xAD, 0xA4}, {0xFF, 0xB9}, {0xF0, 0xAD}, {0xB0, 0x81}};
  for (const auto& c : known) {
    EXPECT_EQ(MacToWinByte(c.mac), c.win) << int(c.mac);
    EXPECT_EQ(WinToMacByte(c.win), c.mac) << int(c.win);
  }
  std::vector<bool> seen(256, false);
  for (int b = 0; b < 256; ++b) {
    const uint8_t w = MacToWinByte(uint8_t(b));
    EXPECT_FALSE(seen[w]) << "two bytes give " << int(w);
    seen[w] = true;
    EXPECT_EQ(WinToMacByte(w), b);
    if (b >= 128 && b != 0xC9) {
      const std::string one(1, char(b));
      EXPECT_EQ(ToMac(ToWin(one)), one) << b;
    }
  }
}

}  // namespace
