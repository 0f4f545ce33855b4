// Fuzz target: the repair by record tags judges outside bytes as a block
// header and a packed image; no judgement may read outside the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "maintenance/repair/tag_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 14) return 0;
  const TagBlockHead head = ParseTagBlockHead(data);
  // An exact copy, so that the sanitizer sees any read past the image.
  const std::vector<uint8_t> image(data + 14, data + size);
  const int32_t length = int32_t(image.size());
  (void)PackedImagePlausible(image.data(), length);
  if (head.length > 0 && head.length <= length)
    (void)PackedImagePlausible(image.data(), head.length);
  return 0;
}
