// Method resources ('CCQz', 'ccQz'): the stored lines of tokenized code.
//
//   off  size  field
//     0     8  four u16
//     8     2  u16 line count c (negative in the structured layout: |c| lines)
//    10     -  |c| items: u16 length d, then d bytes: a 16-byte line header
//              (template 31; its u16 at item offset 4 is the token length f,
//              -1 for a compiled line that holds no tokens), then f bytes of
//              tokens from item offset 18; the next item starts d + 2 bytes on
//
// Tokens, each starting with an opcode byte (b2, b4: the bytes at token
// offsets 2 and 4):
//   opcode          size                           converted
//   0               4
//   1, 13           4                              u16 at 2
//   2               by b2: 0: 6 + b4 rounded down to even; 1: 14; 4: 10 (three
//                   u16 at 4); 9, 11: 8 (u32 at 4); 25: 12 (u32 at 4 and 8);
//                   other: error
//   3               8 + 2d, d = u16 at 6           three u16 at 2, d u16 at 8
//   9, 11, 26, 35   4 + b2 rounded down to even
//   22, 36          4 + b2 rounded down to even    two u16 at 4 when b2 is 5 or
//                                                  7 and b3 is 2
//   10              the size of the token before
//   23, 27          6 + b4 rounded down to even
//   37 and above    error
//   all others      2
// Data shorter than 10 bytes, an item or a token that does not fit in what is
// left, or an error end the walk and set SwapErrorFlag.
#include <cstdlib>

#include "resources/pseudo/type_swappers_int.h"

namespace {

constexpr int64_t kCodeHead = 10;
constexpr int64_t kLineHeader = 16;
constexpr int64_t kTokensAt = 18;  // item offset of the first token
constexpr int32_t kLineHeaderTemplate = 31;

// Converts the token at at (inside [at, end)) and returns its size; 0 for an
// error or a token that does not fit.
int64_t SwapToken(ResourceSwapper& s, int64_t at, int64_t end, int64_t previous) {
  auto has = [&](int64_t offset) { return at + offset < end; };
  const uint8_t op = s.Byte(at);
  int64_t size = 2;
  switch (op) {
    case 0: size = 4; break;
    case 1:
    case 13:
      size = 4;
      if (at + size > end) return 0;
      s.S16(at + 2);
      return size;
    case 2: {
      if (!has(2)) return 0;
      switch (s.Byte(at + 2)) {
        case 0:
          if (!has(4)) return 0;
          size = RoundDownEven(6 + s.Byte(at + 4));
          break;
        case 1: size = 14; break;
        case 4:
          size = 10;
          if (at + size > end) return 0;
          s.Run16(at + 4, 3);
          return size;
        case 9:
        case 11:
          size = 8;
          if (at + size > end) return 0;
          s.S32(at + 4);
          return size;
        case 25:
          size = 12;
          if (at + size > end) return 0;
          s.Run32(at + 4, 2);
          return size;
        default: return 0;
      }
      break;
    }
    case 3: {
      if (at + 8 > end) return 0;
      s.Run16(at + 2, 2);
      int64_t steps = s.Count16(at + 6);
      size = 8 + 2 * steps;
      if (at + size > end) return 0;
      s.Run16(at + 8, steps);
      return size;
    }
    case 9:
    case 11:
    case 26:
    case 35:
      if (!has(2)) return 0;
      size = RoundDownEven(4 + s.Byte(at + 2));
      break;
    case 22:
    case 36: {
      if (!has(3)) return 0;
      const uint8_t length = s.Byte(at + 2);
      size = RoundDownEven(4 + length);
      if (at + size > end) return 0;
      // An encoded reference: five characters, the first of value 2, then
      // two 16-bit numbers.
      if ((length == 5 || length == 7) && s.Byte(at + 3) == 2) s.Run16(at + 4, 2);
      return size;
    }
    case 10: size = previous; break;
    case 23:
    case 27:
      if (!has(4)) return 0;
      size = RoundDownEven(6 + s.Byte(at + 4));
      break;
    default:
      if (op >= 37) return 0;
      break;
  }
  if (size <= 0 || at + size > end) return 0;
  return size;
}

void SwapTokens(ResourceSwapper& s, int64_t at, int64_t end) {
  int64_t previous = 0;
  while (at < end) {
    int64_t size = SwapToken(s, at, end, previous);
    if (size == 0) return s.Fail();
    at += size;
    previous = size;
  }
}

}  // namespace

void SwapMethodCode(ResourceSwapper& s) {
  if (s.size() < kCodeHead) return s.Fail();
  s.Run16(0, 4);
  const int64_t lines = std::llabs(s.Signed16(8));
  int64_t at = kCodeHead;
  for (int64_t i = 0; i < lines && !s.failed(); ++i) {
    const int64_t length = s.Count16(at);
    const int64_t item = at + 2;
    if (length < kLineHeader || !s.Fits(item, length)) return s.Fail();
    // The token length (header offset 2) while it is in native order: before
    // the header is converted to file order, after it is converted from it.
    int64_t tokens = 0;
    if (!s.fromFile()) tokens = int16_t(uint16_t(s.Raw16(item + 2)));
    s.Template(kLineHeaderTemplate, item, kLineHeader);
    if (s.fromFile()) tokens = int16_t(uint16_t(s.Raw16(item + 2)));
    if (tokens > 0) {
      const int64_t first = at + kTokensAt;
      if (tokens > length - kLineHeader) return s.Fail();
      SwapTokens(s, first, first + tokens);
    }
    at = item + length;
  }
}
