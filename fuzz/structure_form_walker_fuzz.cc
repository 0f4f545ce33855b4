// The form object reference walker on outside bytes: a stored form record
// read object by object, every length checked against the size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "structure/form_walker.h"

namespace {
void Count(int16_t, int16_t, const std::string& text, void* user) {
  *static_cast<size_t*>(user) += text.size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  // An exact-size copy, so that the sanitizer sees a read past it.
  const std::vector<uint8_t> form(data, data + size);
  size_t seen = 0;
  WalkFormReferences("Form", form.data(), int32_t(form.size()), 1, Count, &seen);
  return 0;
}
