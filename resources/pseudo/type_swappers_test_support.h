// Test helpers of the swappers by type: one resource built twice from the same
// field list, once big-endian and once little-endian (this host's order), so
// that a conversion can be checked against the other image.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/tbx_swap.h"
#include "resources/pseudo/swap_template.h"

namespace swaptest {

using Bytes = std::vector<uint8_t>;

class Image {
 public:
  explicit Image(bool bigEndian) : big_(bigEndian) {}

  Image& U16(uint16_t v) {
    uint8_t b[2];
    big_ ? TbxStoreBE16(b, v) : TbxStoreLE16(b, v);
    bytes.insert(bytes.end(), b, b + 2);
    return *this;
  }
  Image& U32(uint32_t v) {
    uint8_t b[4];
    big_ ? TbxStoreBE32(b, v) : TbxStoreLE32(b, v);
    bytes.insert(bytes.end(), b, b + 4);
    return *this;
  }
  // n 16-bit values that differ from each other and from their reversal.
  Image& Words(int n) {
    for (int i = 0; i < n; ++i) U16(uint16_t(0x0102 + 0x0203 * next_++));
    return *this;
  }
  Image& Longs(int n) {
    for (int i = 0; i < n; ++i) U32(0x01020304u + 0x01010101u * uint32_t(next_++));
    return *this;
  }
  Image& Raw(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(uint8_t(v));
    return *this;
  }
  // n bytes that are never converted: the same in both images.
  Image& Fill(size_t n) {
    for (size_t i = 0; i < n; ++i) bytes.push_back(uint8_t(0x40 + (fill_++ % 61)));
    return *this;
  }
  // A length-prefixed text, then a pad byte when 1 + length is odd.
  Image& Text(const char* s, bool padToEven = true) {
    size_t n = std::strlen(s);
    bytes.push_back(uint8_t(n));
    bytes.insert(bytes.end(), s, s + n);
    if (padToEven && (n + 1) % 2) bytes.push_back(0);
    return *this;
  }
  // A 32-byte name field.
  Image& Name32(const char* s) {
    size_t n = std::strlen(s);
    bytes.push_back(uint8_t(n));
    bytes.insert(bytes.end(), s, s + n);
    bytes.resize(bytes.size() + 31 - n, 0);
    return *this;
  }

  Bytes bytes;

 private:
  bool big_;
  int next_ = 0;
  size_t fill_ = 0;
};

using Build = std::function<void(Image&)>;

struct Twin {
  Bytes big, little;
};

inline Twin Make(const Build& build) {
  Image big(true), little(false);
  build(big);
  build(little);
  return {big.bytes, little.bytes};
}

// The project's template file, read into the table.
inline void LoadProjectTemplates() {
  ResetSwapTemplates();
  std::ifstream in("app/ByteSwap.txt", std::ios::binary);
  ASSERT_TRUE(in) << "run from the resources folder";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(LoadSwapTemplatesFromText(text.data(), int32_t(text.size())), 0);
}

}  // namespace swaptest
