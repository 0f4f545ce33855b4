#include "platform/tbx_keyboard_layout.h"

#include <gtest/gtest.h>

namespace {

char Key(uint16_t codeAndModifiers) { return char(TbxKeyTranslate(codeAndModifiers) >> 8); }

TEST(KeyboardLayout, UsKeysWithAndWithoutShift) {
  struct Case {
    uint16_t key;
    char want;
  };
  // clang-format off
  const Case cases[] = {
      {0, 'a'},   {0 | kTbxKeyShift, 'A'},    {0 | kTbxKeyCapsLock, 'A'},
      {0 | kTbxKeyShift | kTbxKeyCapsLock, 'a'}, {18, '1'}, {18 | kTbxKeyShift, '!'},
      {18 | kTbxKeyCapsLock, '1'},                // caps lock leaves the digits
      {29, '0'},  {46 | kTbxKeyShift, 'M'},   {49, ' '}, {10, 0},  // no key 10
      {83, '1'},  {96, 0},                     // a function key gives nothing
      {0x80 | 12, 'q'},                        // only the low 7 bits count
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Key(c.key), c.want) << c.key;
}

}  // namespace
