// Reference-counted narrow string buffers, as the dialogs' texts share them:
// a header before the text holds the reference count, the length and the
// capacity, and the buffer goes when its last reference is released.  One
// shared empty string stands for every empty text and is never counted or
// freed.  Also the second pointer-sized member of an object, which several
// array and layout records give through one accessor.
// Nothing here yields.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

struct StrBufferHeader {
  int32_t references = 0;
  int32_t length = 0;
  int32_t capacity = 0;
};

// A new buffer holding length bytes of text (zero-terminated, capacity at
// least length), referenced once; the shared empty string for length 0, and
// null when there is no memory or the length is negative.  The result points
// at the text, its header just before it.
char* StrNewBuffer(const char* text, int32_t length);
// The shared empty string.
char* StrEmptyBuffer();
// The text's header (null for null).
StrBufferHeader* StrHeader(char* text);
// One more reference to the text (the shared empty string is left as it is).
void StrRetain(char* text);
// Releases one reference: the count is decreased, and the buffer freed when
// it was at most 1.  Null and the shared empty string are never touched.
void StrRelease(char* text);

// The object's second pointer-sized member.  Records that give it lay out
// their members plainly (no virtual table, no padding games), so the value
// is read from the object's bytes rather than through its address.
template <typename T>
uintptr_t GetSecondWord(const T& object) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>,
                "GetSecondWord reads a plain record's bytes");
  static_assert(sizeof(T) >= 2 * sizeof(uintptr_t), "the record has no second word");
  uintptr_t word = 0;
  std::memcpy(&word, reinterpret_cast<const unsigned char*>(&object) + sizeof(uintptr_t),
              sizeof word);
  return word;
}
