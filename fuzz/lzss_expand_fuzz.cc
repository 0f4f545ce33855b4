// Fuzz target: the first BLOB compression method's expander reads outside
// bytes as a stored chunk; it may write no more than the expected length and
// read nothing past the stored bytes.  The input, compressed, must also expand
// back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/codecs/lzss_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 64000) return 0;
  // The first two bytes give the expected length (a chunk is at most 32000).
  const int32_t expected = int32_t((data[0] | (data[1] << 8)) % 32001);
  // Exact-size copies, so that the sanitizer sees any access outside them.
  const std::vector<uint8_t> stored(data + 2, data + size);
  std::vector<uint8_t> out(static_cast<size_t>(expected));
  const int32_t n =
      LzssExpand(stored.data(), out.data(), expected, int32_t(stored.size()));
  if (n > expected) abort();

  const int32_t length = int32_t(stored.size());
  std::vector<uint8_t> packed(2 * size_t(length) + 64);
  const int32_t m = LzssCompress(stored.data(), packed.data(), length, 0);
  if (m < 0) return 0;
  if (m > 2 * length + 64) abort();
  packed.resize(size_t(m));
  std::vector<uint8_t> back(static_cast<size_t>(length));
  if (LzssExpand(packed.data(), back.data(), length, m) != length) abort();
  if (back != stored) abort();
  return 0;
}
