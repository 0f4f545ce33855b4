#include "shell/dialogs/string_buffers.h"

#include <cstdlib>
#include <new>

namespace {

// The shared empty string: a header that no release ever reaches, and its
// one zero byte of text.
struct EmptyString {
  StrBufferHeader header{1, 0, 0};
  char text[1] = {0};
};
EmptyString gEmpty;

constexpr int32_t kGrain = 16;  // capacities are rounded up to it

bool IsEmptyString(const char* text) { return text == gEmpty.text; }

}  // namespace

char* StrEmptyBuffer() { return gEmpty.text; }

char* StrNewBuffer(const char* text, int32_t length) {
  if (length < 0) return nullptr;
  if (length == 0) return StrEmptyBuffer();
  if (length > INT32_MAX - kGrain - 1) return nullptr;
  const int32_t capacity = (length + kGrain) / kGrain * kGrain - 1;
  void* block = std::malloc(sizeof(StrBufferHeader) + size_t(capacity) + 1);
  if (block == nullptr) return nullptr;
  auto* header = new (block) StrBufferHeader{1, length, capacity};
  char* out = reinterpret_cast<char*>(header + 1);
  if (text != nullptr) std::memcpy(out, text, size_t(length));
  else std::memset(out, 0, size_t(length));
  out[length] = 0;
  return out;
}

StrBufferHeader* StrHeader(char* text) {
  if (text == nullptr) return nullptr;
  if (IsEmptyString(text)) return &gEmpty.header;
  return reinterpret_cast<StrBufferHeader*>(text) - 1;
}

void StrRetain(char* text) {
  if (text == nullptr || IsEmptyString(text)) return;
  ++StrHeader(text)->references;
}

void StrRelease(char* text) {
  if (text == nullptr || IsEmptyString(text)) return;
  StrBufferHeader* header = StrHeader(text);
  if (header->references-- <= 1) std::free(header);
}
