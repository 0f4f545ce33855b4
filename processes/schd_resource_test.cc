#include "processes/schd_resource.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

SchdValues V(int16_t first, int32_t second, int32_t third) {
  SchdValues v;
  v.first = first;
  v.second = second;
  v.third = third;
  return v;
}

bool Same(const SchdValues& a, const SchdValues& b) {
  return a.first == b.first && a.second == b.second && a.third == b.third;
}

// A stored resource with the given fields (native order, as the resource
// layer hands it out).
std::array<uint8_t, kSchdResourceSize> Stored(int16_t first, uint8_t thirdHigh, uint8_t secondHigh,
                                              int16_t preset) {
  std::array<uint8_t, kSchdResourceSize> b{};
  std::memcpy(b.data(), &first, 2);
  b[2] = thirdHigh;
  b[4] = secondHigh;
  std::memcpy(b.data() + 6, &preset, 2);
  return b;
}

TEST(SchdResourceTest, EncodingStoresThePresetWithTheValues) {
  struct Case {
    SchdValues values;
    int16_t stored_preset;
  };
  const Case cases[] = {
      {V(0, 256, 4096), 1}, {V(0, 0, 256), 2}, {V(5, 0, 256), 3}, {V(7, 512, 1024), 4}};
  for (const Case& c : cases) {
    uint8_t out[kSchdResourceSize];
    std::memset(out, 0xAA, sizeof out);
    SchdEncode(c.values, out);
    EXPECT_EQ(std::memcmp(out,
                          Stored(c.values.first, uint8_t(c.values.third >> 8),
                                 uint8_t(c.values.second >> 8), c.stored_preset)
                              .data(),
                          kSchdResourceSize),
              0)
        << c.stored_preset;
  }
}

TEST(SchdResourceTest, DecodingAppliesThePresets) {
  struct Case {
    const char* name;
    std::array<uint8_t, kSchdResourceSize> data;
    SchdValues want;
  };
  const Case cases[] = {
      {"no preset, (0, 0, 2048) reads as preset 1", Stored(0, 8, 0, 0), V(0, 0, 256)},
      {"no preset, (0, 0, 256) is custom", Stored(0, 1, 0, 0), V(0, 0, 256)},
      {"stored preset 0 wins over the values", Stored(3, 1, 1, 1), V(0, 256, 4096)},
      {"custom keeps the values", Stored(9, 2, 3, 4), V(9, 768, 512)},
      {"first value clamped to 60", Stored(90, 2, 3, 4), V(60, 768, 512)},
      {"negative first value clamped to 0", Stored(-4, 2, 3, 4), V(0, 768, 512)},
  };
  for (const Case& c : cases) {
    SchdValues got = V(-1, -1, -1);
    ASSERT_TRUE(SchdDecode(c.data.data(), kSchdResourceSize, &got)) << c.name;
    EXPECT_TRUE(Same(got, c.want))
        << c.name << ": " << got.first << " " << got.second << " " << got.third;
  }
}

TEST(SchdResourceTest, ShortOrMissingResources) {
  SchdValues v = V(1, 2, 3);
  const uint8_t few[4] = {};
  EXPECT_FALSE(SchdDecode(few, 4, &v));
  EXPECT_TRUE(Same(v, V(1, 2, 3)));
  SchdMissing(false, &v);
  EXPECT_TRUE(Same(v, V(1, 2, 3)));
  SchdMissing(true, &v);
  EXPECT_TRUE(Same(v, V(0, 0, 256)));
}

TEST(SchdResourceTest, RoundTrip) {
  for (const SchdValues& v : {V(0, 256, 4096), V(5, 0, 256), V(12, 1024, 2048)}) {
    uint8_t out[kSchdResourceSize];
    SchdEncode(v, out);
    SchdValues back;
    ASSERT_TRUE(SchdDecode(out, kSchdResourceSize, &back));
    EXPECT_TRUE(Same(back, v)) << v.first;
  }
}

}  // namespace
