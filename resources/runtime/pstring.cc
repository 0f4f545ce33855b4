// Length-prefixed string primitives (see pstring.h).  Results that may alias an
// argument are built in a 256-byte scratch string on the stack and copied out.
#include "resources/runtime/pstring.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/tbx_text.h"

bool DoubleByteScript = false;

namespace {

constexpr int32_t kMaxLength = 255;
constexpr int16_t kCurrentScript = -2;

// Byte class of text[offset] under the current script (0 on single-byte ones).
int16_t ByteClass(const unsigned char* text, int32_t offset) {
  return DoubleByteScript ? TbxCharByteType(text, offset, kCurrentScript) : 0;
}

// Appends up to room characters of s to the scratch string w.
void AppendCut(unsigned char* w, TbxConstPString s, int32_t room) {
  int32_t n = std::min<int32_t>(s[0], room - w[0]);
  if (n <= 0) return;
  std::memcpy(w + 1 + w[0], s + 1, size_t(n));
  w[0] = static_cast<unsigned char>(w[0] + n);
}

void ConcatParts(TbxPString out, std::initializer_list<TbxConstPString> parts) {
  unsigned char w[256];
  w[0] = 0;
  for (TbxConstPString p : parts) AppendCut(w, p, kMaxLength);
  std::memcpy(out, w, size_t(w[0]) + 1);
}

// The interprocess prefix that 0xD7 stands for.
unsigned char gPrefix[256] = {2, '<', '>'};

}  // namespace

void PStrCopyMax(TbxConstPString source, TbxPString destination, int32_t capacity) {
  if (capacity <= 0) return;
  int32_t n = std::min<int32_t>(source[0], capacity - 1);
  std::memmove(destination + 1, source + 1, size_t(n));
  destination[0] = static_cast<unsigned char>(n);
}

void PStrFromBytes(TbxPString out, const void* bytes, int32_t offset, int32_t count) {
  int32_t n = std::clamp<int32_t>(count, 0, kMaxLength);
  std::memmove(out + 1, static_cast<const unsigned char*>(bytes) + offset, size_t(n));
  out[0] = static_cast<unsigned char>(n);
}

void PStrSubstring(TbxPString out, int32_t capacity, TbxConstPString source, int32_t start,
                   int32_t count) {
  if (capacity <= 0) return;
  if (start < 1) start = 1;
  int32_t available = source[0] >= start ? source[0] - start + 1 : 0;
  int32_t n = std::min({std::max<int32_t>(count, 0), available, capacity - 1});
  if (n > 0) std::memmove(out + 1, source + start, size_t(n));
  out[0] = static_cast<unsigned char>(n);
}

void PStrConcat(TbxPString out, TbxConstPString a, TbxConstPString b) { ConcatParts(out, {a, b}); }

void PStrConcat3(TbxPString out, TbxConstPString a, TbxConstPString b, TbxConstPString c) {
  ConcatParts(out, {a, b, c});
}

void PStrConcat4(TbxPString out, TbxConstPString a, TbxConstPString b, TbxConstPString c,
                 TbxConstPString d) {
  ConcatParts(out, {a, b, c, d});
}

void PStrConcatItems(TbxPString out, int32_t capacity, const PStrListItem* items, int32_t count) {
  if (capacity <= 0) return;
  int32_t room = std::min(capacity - 1, kMaxLength);
  unsigned char w[256];
  w[0] = 0;
  for (int32_t i = 0; i < count; ++i) {
    const PStrListItem& item = items[i];
    if (item.string) {
      AppendCut(w, item.string, room);
    } else if (item.code == -1) {
      break;
    } else if (item.code >= 0 && item.code <= 255 && w[0] < room) {
      w[1 + w[0]] = static_cast<unsigned char>(item.code);
      ++w[0];
    }
  }
  std::memcpy(out, w, size_t(w[0]) + 1);
}

void PStrInsert(TbxConstPString insert, TbxPString string, int32_t position) {
  int32_t length = string[0];
  position = std::clamp<int32_t>(position, 1, length + 1);
  int32_t n = std::min<int32_t>(insert[0], kMaxLength - length);
  if (n <= 0) return;
  unsigned char taken[256];
  std::memcpy(taken, insert + 1, size_t(n));  // insert may be string itself
  std::memmove(string + position + n, string + position, size_t(length - position + 1));
  std::memcpy(string + position, taken, size_t(n));
  string[0] = static_cast<unsigned char>(length + n);
}

void PStrDelete(TbxPString string, int32_t position, int32_t count) {
  int32_t length = string[0];
  if (position < 1 || position > length || count <= 0) return;
  int32_t n = std::min(count, length - position + 1);
  std::memmove(string + position, string + position + n, size_t(length - position + 1 - n));
  string[0] = static_cast<unsigned char>(length - n);
}

int16_t PStrCompare(TbxConstPString a, TbxConstPString b) {
  int32_t common = std::min(a[0], b[0]);
  for (int32_t i = 1; i <= common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return static_cast<int16_t>(a[0] - b[0]);
}

int16_t PStrFind(TbxConstPString pattern, TbxConstPString string) {
  int32_t m = pattern[0], n = string[0];
  if (m == 0) return 1;
  for (int32_t at = 1; at + m - 1 <= n; ++at) {
    if (std::memcmp(string + at, pattern + 1, size_t(m)) == 0) return static_cast<int16_t>(at);
  }
  return 0;
}

int16_t PStrPos(TbxConstPString pattern, TbxConstPString string) {
  int32_t m = pattern[0], n = string[0];
  if (m == 0) return 0;
  if (m == n && std::memcmp(pattern + 1, string + 1, size_t(m)) == 0) return 1;
  int16_t wanted = ByteClass(pattern + 1, 0);
  for (int32_t at = 1; at + m - 1 <= n; ++at) {
    if (std::memcmp(string + at, pattern + 1, size_t(m)) != 0) continue;
    if (ByteClass(string + 1, at - 1) == wanted) return static_cast<int16_t>(at);
  }
  return 0;
}

void PStrSubstituteCaret(TbxPString out, TbxConstPString templ, TbxConstPString text) {
  unsigned char w[256];
  const unsigned char* caret =
      static_cast<const unsigned char*>(std::memchr(templ + 1, '^', templ[0]));
  if (!caret) {
    std::memmove(out, templ, size_t(templ[0]) + 1);
    return;
  }
  int32_t before = int32_t(caret - (templ + 1));
  w[0] = static_cast<unsigned char>(before);
  std::memcpy(w + 1, templ + 1, size_t(before));
  AppendCut(w, text, kMaxLength);
  unsigned char after[256];
  after[0] = static_cast<unsigned char>(templ[0] - before - 1);
  std::memcpy(after + 1, caret + 1, after[0]);
  AppendCut(w, after, kMaxLength);
  std::memcpy(out, w, size_t(w[0]) + 1);
}

void PStrTruncate(TbxPString string, int32_t n) {
  if (n < 0) n = 0;
  if (string[0] < n) return;
  if (n > 0 && ByteClass(string + 1, n - 1) < 0) --n;
  string[0] = static_cast<unsigned char>(n);
}

void PStrUpcase(unsigned char* text, int32_t length) { TbxStringUpcase(text, length, 1); }

void PStrSetPrefixString(TbxConstPString prefix) { PStrCopyMax(prefix, gPrefix, 256); }

void PStrExpandPrefixMarker(TbxPString string) {
  if (string[0] <= 1 || string[1] != 0xD7) return;
  unsigned char rest[256];
  PStrSubstring(rest, 256, string, 2, kMaxLength);
  PStrConcat(string, gPrefix, rest);
}

char* PStrToCStrInPlace(TbxPString string) {
  size_t n = string[0];
  std::memmove(string, string + 1, n);
  string[n] = 0;
  return reinterpret_cast<char*>(string);
}

bool PStrEqualsCStr(const char* cstr, TbxConstPString string) {
  size_t n = string[0];
  return std::strlen(cstr) == n && std::memcmp(cstr, string + 1, n) == 0;
}

uint16_t PStrFirstCharCode(TbxConstPString string) {
  if (string[0] == 0) return 0;
  if (string[0] >= 2 && ByteClass(string + 1, 0) < 0) {
    return static_cast<uint16_t>((string[1] << 8) | string[2]);
  }
  return string[1];
}

uint32_t TextCharCodeAt(const unsigned char* text, int32_t position, int32_t length,
                        int16_t* byteCount) {
  bool explicitPosition = position != -1;
  if (position == -1) position = 0;
  int16_t count = 0;
  uint32_t code = 0;
  if (position >= 0 && position < length) {
    code = text[position];
    count = 1;
    if (ByteClass(text, position) < 0) {
      while (count < 4 && position + count < length && ByteClass(text, position + count) > 0) {
        code = (code << 8) | text[position + count];
        ++count;
      }
    }
    if (code == 0 && explicitPosition) code = 1;
  }
  if (byteCount) *byteCount = count;
  return code;
}

void LongToCharsPString(TbxPString out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  int n = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    unsigned char b = static_cast<unsigned char>(v >> shift);
    if (n == 0 && b == 0) continue;  // leading zero byte
    out[1 + n++] = b;
  }
  out[0] = static_cast<unsigned char>(n);
}

void SelectionFileName(int32_t a, int32_t b, TbxPString out) {
  unsigned char na[16], nb[16];
  TbxNumberToString(a, na);
  TbxNumberToString(b, nb);
  static const unsigned char kDollar[] = {1, '$'};
  static const unsigned char kSuffix[] = {4, '.', 's', 'e', 'l'};
  PStrConcat4(out, na, kDollar, nb, kSuffix);
  if (out[0] > 63) out[0] = 63;
}
