// The key-code and menu-command tables.
#include "resources/runtime/clipboard_glue_keys.h"

#include <array>

#include "platform/tbx_keyboard_layout.h"

namespace {

struct KeyChar {
  uint8_t code, character;
};
constexpr KeyChar kKeyChars[] = {
    {18, 49},   {19, 50},   {20, 51},   {21, 52},   {22, 54},   {23, 53},   {25, 57},   {26, 55},
    {28, 56},   {29, 48},   {36, 13},   {44, 61},   {48, 9},    {49, 32},   {51, 149},  {52, 152},
    {53, 153},  {65, 46},   {67, 42},   {69, 43},   {75, 47},   {76, 152},  {78, 45},   {82, 128},
    {83, 129},  {84, 130},  {85, 131},  {86, 132},  {87, 133},  {88, 134},  {89, 135},  {91, 136},
    {92, 137},  {96, 162},  {97, 163},  {98, 164},  {99, 160},  {100, 165}, {101, 166}, {103, 168},
    {105, 155}, {107, 156}, {109, 167}, {111, 169}, {113, 157}, {114, 154}, {115, 138}, {116, 140},
    {117, 150}, {118, 161}, {119, 139}, {120, 159}, {121, 141}, {122, 158}, {123, 142}, {124, 143},
    {125, 145}, {126, 144},
};

struct CharKey {
  uint8_t character;
  int16_t index;
};
constexpr CharKey kCharKeys[] = {
    {9, 30},   {13, 37},  {32, 31},  {138, 22}, {139, 23}, {140, 24}, {141, 25}, {142, 26},
    {143, 27}, {144, 28}, {145, 29}, {149, 33}, {150, 21}, {152, 34}, {153, 35}, {154, 20},
    {155, 17}, {156, 18}, {157, 19}, {158, 5},  {159, 6},  {160, 7},  {161, 8},  {162, 9},
    {163, 10}, {164, 11}, {165, 12}, {166, 13}, {167, 14}, {168, 15}, {169, 16},
};

struct MenuPlace {
  uint8_t command;
  uint16_t menu, item;
};
constexpr MenuPlace kMenuPlaces[] = {
    {17, 262, 1}, {18, 262, 4},  {19, 262, 5},  {20, 262, 6},  {21, 262, 7},
    {22, 262, 8}, {23, 262, 10}, {27, 8000, 3}, {32, 262, 12},
};

}  // namespace

uint8_t KeyCodeToChar(uint16_t keyCode) {
  uint8_t code = keyCode & 0x7F;
  for (const KeyChar& k : kKeyChars)
    if (k.code == code) return k.character;
  // Any other key: its character with shift under the platform's layout,
  // kept only when it is a digit or a capital letter.
  const auto c = uint8_t(TbxKeyTranslate(uint16_t(code | kTbxKeyShift)) >> 8);
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return c;
  return 0;
}

int16_t CharToKeyIndex(uint8_t character) {
  for (const CharKey& k : kCharKeys)
    if (k.character == character) return k.index;
  return 0;
}

int16_t HexDigitValue(uint8_t c) {
  if (c < '0') return -1;
  if (c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0xFF;
}

uint32_t CommandIndexToMenuItem(int32_t commandIndex) {
  auto command = uint8_t(commandIndex & 0xFF);
  for (const MenuPlace& m : kMenuPlaces)
    if (m.command == command) return uint32_t(m.menu) << 16 | m.item;
  return 0;
}
