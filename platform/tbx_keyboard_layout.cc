#include "platform/tbx_keyboard_layout.h"

namespace {

// The US layout by key code 0-50: the character without and with shift (0: none).
struct KeyCaps {
  char plain, shifted;
};
constexpr KeyCaps kUsLayout[] = {
    {'a', 'A'}, {'s', 'S'},   {'d', 'D'},  {'f', 'F'},   {'h', 'H'},   // 0-4
    {'g', 'G'}, {'z', 'Z'},   {'x', 'X'},  {'c', 'C'},   {'v', 'V'},   // 5-9
    {0, 0},     {'b', 'B'},   {'q', 'Q'},  {'w', 'W'},   {'e', 'E'},   // 10-14
    {'r', 'R'}, {'y', 'Y'},   {'t', 'T'},  {'1', '!'},   {'2', '@'},   // 15-19
    {'3', '#'}, {'4', '$'},   {'6', '^'},  {'5', '%'},   {'=', '+'},   // 20-24
    {'9', '('}, {'7', '&'},   {'-', '_'},  {'8', '*'},   {'0', ')'},   // 25-29
    {']', '}'}, {'o', 'O'},   {'u', 'U'},  {'[', '{'},   {'i', 'I'},   // 30-34
    {'p', 'P'}, {'\r', '\r'}, {'l', 'L'},  {'j', 'J'},   {'\'', '"'},  // 35-39
    {'k', 'K'}, {';', ':'},   {'\\', '|'}, {',', '<'},   {'/', '?'},   // 40-44
    {'n', 'N'}, {'m', 'M'},   {'.', '>'},  {'\t', '\t'}, {' ', ' '},   // 45-49
    {'`', '~'},                                                        // 50
};
constexpr int kLayoutKeys = int(sizeof kUsLayout / sizeof kUsLayout[0]);

// The numeric keypad by key code from 65: decimal point, ..., digits.
struct KeypadKey {
  uint8_t code;
  char character;
};
constexpr KeypadKey kKeypad[] = {
    {65, '.'}, {67, '*'}, {69, '+'}, {75, '/'}, {76, 3},   {78, '-'},
    {81, '='}, {82, '0'}, {83, '1'}, {84, '2'}, {85, '3'}, {86, '4'},
    {87, '5'}, {88, '6'}, {89, '7'}, {91, '8'}, {92, '9'},
};

}  // namespace

uint16_t TbxKeyTranslate(uint16_t codeAndModifiers) {
  const int code = codeAndModifiers & 0x7F;
  char c = 0;
  if (code < kLayoutKeys) {
    const KeyCaps& key = kUsLayout[code];
    const bool letter = key.plain >= 'a' && key.plain <= 'z';
    bool shift = (codeAndModifiers & kTbxKeyShift) != 0;
    // Caps lock shifts the letters only.
    if (letter && (codeAndModifiers & kTbxKeyCapsLock)) shift = !shift;
    c = shift ? key.shifted : key.plain;
  } else {
    for (const KeypadKey& k : kKeypad) {
      if (k.code == code) c = k.character;
    }
  }
  return uint16_t(uint16_t(uint8_t(c)) << 8);
}
