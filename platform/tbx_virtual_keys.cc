// The virtual-key table.
#include "platform/tbx_virtual_keys.h"

#include <array>
#include <cstddef>

namespace {

using Table = std::array<TbxVirtualKey, 256>;

void Row(Table& t, int vk, int character, int code) {
  t[size_t(vk)] = TbxVirtualKey{uint8_t(character), uint8_t(code)};
}

// Rows from first on, one per code of codes, all with one character (or,
// when characters is given, each its own).
void Rows(Table& t, int first, const uint8_t* codes, int count, const char* characters,
          int character = 0) {
  for (int i = 0; i < count; ++i) {
    Row(t, first + i, characters ? uint8_t(characters[i]) : character, codes[i]);
  }
}

Table Build() {
  Table t{};
  Row(t, 0x08, 8, 0x33);
  Row(t, 0x09, 9, 0x30);
  Row(t, 0x0c, 0, 0x47);
  Row(t, 0x0d, 13, 0x24);
  const uint8_t modifiers[] = {0x38, 0x37, 0x3a, 0x71, 0x39};
  Rows(t, 0x10, modifiers, 5, nullptr);
  Row(t, 0x1b, 27, 0x35);
  Row(t, 0x20, 32, 0x31);
  const uint8_t pages[] = {0x74, 0x79, 0x77, 0x73};
  Rows(t, 0x21, pages, 4, "\x0b\x0c\x04\x01");
  const uint8_t arrows[] = {0x7b, 0x7e, 0x7c, 0x7d};
  Rows(t, 0x25, arrows, 4, "\x1c\x1e\x1d\x1f");
  Row(t, 0x2c, 0, 0x69);
  Row(t, 0x2d, 5, 0x72);
  Row(t, 0x2f, 5, 0x72);
  Row(t, 0x2e, 127, 0x75);
  const uint8_t digits[] = {0x1d, 0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1a, 0x1c, 0x19};
  Rows(t, 0x30, digits, 10, "0123456789");
  const uint8_t letters[] = {0x00, 0x0b, 0x08, 0x02, 0x0e, 0x03, 0x05, 0x04, 0x22,
                             0x26, 0x28, 0x25, 0x2e, 0x2d, 0x1f, 0x23, 0x0c, 0x0f,
                             0x01, 0x11, 0x20, 0x09, 0x0d, 0x07, 0x10, 0x06};
  Rows(t, 0x41, letters, 26, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  Row(t, 0x5b, 0, 0x3b);
  Row(t, 0x5c, 0, 0x3c);
  const uint8_t keypad[] = {0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5b, 0x5c};
  Rows(t, 0x60, keypad, 10, "0123456789");
  const uint8_t operators[] = {0x43, 0x45, 0x4c, 0x4e, 0x41, 0x4b};
  Rows(t, 0x6a, operators, 6, "*+\x03-./");
  const uint8_t functions[] = {0x7a, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64,
                               0x65, 0x6d, 0x67, 0x6f, 0x69, 0x6b, 0x71};
  Rows(t, 0x70, functions, 15, nullptr, 16);
  const uint8_t none[] = {0, 0, 0, 0, 0, 0, 0, 0};
  Rows(t, 0x80, none, 8, "\x80\x81\xd5\xc4\x80\x81\xd5\xc4");
  Row(t, 0x90, 0, 0x47);
  Row(t, 0x91, 0, 0x6b);
  const uint8_t oem[] = {0x29, 0x18, 0x2b, 0x1b, 0x2f, 0x2c, 0x32};
  Rows(t, 0xba, oem, 7, ";=,-./`");
  const uint8_t brackets[] = {0x21, 0x2a, 0x1e, 0x27};
  Rows(t, 0xdb, brackets, 4, "[\\]'");
  return t;
}

const Table& VirtualKeyTable() {
  static const Table table = Build();
  return table;
}

}  // namespace

TbxVirtualKey TbxVirtualKeyOf(uint8_t virtualKey) { return VirtualKeyTable()[virtualKey]; }

uint8_t TbxMacKeyCodeFromVirtualKey(uint32_t virtualKey) {
  return virtualKey < 128 ? VirtualKeyTable()[virtualKey].macKeyCode : uint8_t(0x7f);
}
