// What the BLOB compression methods' fuzz targets share: outside bytes read
// as a stored chunk may make the expander write no more than the expected
// length and read nothing past the stored bytes; the same bytes, compressed
// into a buffer of the method's bound, must expand back to themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace codec_fuzz {

using Compress = int32_t (*)(const uint8_t*, uint8_t*, int32_t, int32_t);
using Expand = int32_t (*)(const uint8_t*, uint8_t*, int32_t, int32_t);

inline int Run(const uint8_t* data, size_t size, Compress compress, Expand expand,
               int32_t (*bound)(int32_t)) {
  if (size < 2 || size > 64000) return 0;
  // The first two bytes give the expected length (a chunk is at most 32000).
  const int32_t expected = int32_t((data[0] | (data[1] << 8)) % 32001);
  // Exact-size copies, so that the sanitizer sees any access outside them.
  const std::vector<uint8_t> stored(data + 2, data + size);
  std::vector<uint8_t> out(static_cast<size_t>(expected));
  const int32_t n = expand(stored.data(), out.data(), expected, int32_t(stored.size()));
  if (n > expected) abort();

  const int32_t length = int32_t(stored.size());
  std::vector<uint8_t> packed(size_t(bound(length)));
  const int32_t m = compress(stored.data(), packed.data(), length, 0);
  if (m < 0) return 0;
  if (m > bound(length)) abort();
  packed.resize(size_t(m));
  std::vector<uint8_t> back(static_cast<size_t>(length));
  if (expand(packed.data(), back.data(), length, m) != length) abort();
  if (back != stored) abort();
  return 0;
}

}  // namespace codec_fuzz
