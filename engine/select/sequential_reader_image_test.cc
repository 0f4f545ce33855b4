// ImageGetFieldValue over hand-made packed images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/select/sequential_reader.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/load_buffer.h"
#include "resources/runtime/reals.h"

namespace {

// Fields: 1 alpha "42", 2 real 2.75, 3 date 14/2/2008, 4 boolean 1,
// 5 integer -7, 6 long integer 70000, 7 time 3661, 8 text (external),
// 9 alpha "True".
std::vector<uint8_t> Packed() {
  std::vector<uint8_t> data;
  std::vector<std::pair<uint8_t, int16_t>> dir;
  auto add = [&](uint8_t type, const std::vector<uint8_t>& bytes) {
    dir.push_back({type, int16_t(data.size())});
    data.insert(data.end(), bytes.begin(), bytes.end());
  };
  auto le16 = [](int16_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
  auto le32 = [](int32_t v) {
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  add(kFieldAlpha, {2, '4', '2', 0});
  std::vector<uint8_t> real(10);
  DoubleToExtended80(2.75, real.data());
  add(kFieldReal, real);
  std::vector<uint8_t> date;
  for (int16_t v : {int16_t(14), int16_t(2), int16_t(2008)}) {
    const auto b = le16(v);
    date.insert(date.end(), b.begin(), b.end());
  }
  add(kFieldDate, date);
  add(kFieldBoolean, le16(1));
  add(kFieldInteger, le16(-7));
  add(kFieldLongInteger, le32(70000));
  add(kFieldTime, le32(3661));
  dir.push_back({kFieldText, 0});
  add(kFieldAlpha, {4, 'T', 'r', 'u', 'e', 0});
  std::vector<uint8_t> p = {1, 0};
  const auto len = le16(int16_t(data.size()));
  p.insert(p.end(), len.begin(), len.end());
  const auto count = le16(int16_t(dir.size()));
  p.insert(p.end(), count.begin(), count.end());
  p.push_back(0);
  p.push_back(0);
  for (const auto& [type, offset] : dir) {
    p.push_back(type);
    p.push_back(0);
    const auto o = le16(offset);
    p.insert(p.end(), o.begin(), o.end());
  }
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

TbxHandle Image(const std::vector<uint8_t>& packed) {
  const TbxHandle h =
      CacheHandleNew(kLoadPrefixBytes + int32_t(packed.size()), kCacheTagRecordBlock);
  std::memcpy(static_cast<uint8_t*>(CacheHandleDeref(h)) + kLoadPrefixBytes, packed.data(),
              packed.size());
  return h;
}

std::string AlphaOf(const FieldValueCell& c) {
  return std::string(reinterpret_cast<const char*>(c.alpha + 1), c.alpha[0]);
}

TEST(ImageGetFieldValue, ReadsAndConvertsEachStoredType) {
  const TbxHandle image = Image(Packed());
  struct Case {
    const char* name;
    int16_t field;
    uint8_t type;
    bool ok;
    std::string alpha;
    double real;
    int32_t number;  // word or longValue
  };
  const Case cases[] = {
      {"alpha as alpha", 1, kFieldAlpha, true, "42", 0, 0},
      {"alpha to real", 1, kFieldReal, true, "", 42, 0},
      {"alpha to integer", 1, kFieldInteger, true, "", 0, 42},
      {"alpha to long", 1, kFieldLongInteger, true, "", 0, 42},
      {"alpha to boolean", 9, kFieldBoolean, true, "", 0, 1},
      {"alpha to date: none", 1, kFieldDate, false, "", 0, 0},
      {"real as real", 2, kFieldReal, true, "", 2.75, 0},
      {"real truncated to integer", 2, kFieldInteger, true, "", 0, 2},
      {"real truncated to long", 2, kFieldLongInteger, true, "", 0, 2},
      {"real to boolean: none", 2, kFieldBoolean, false, "", 0, 0},
      {"boolean as boolean", 4, kFieldBoolean, true, "", 0, 1},
      {"boolean to long", 4, kFieldLongInteger, true, "", 0, 1},
      {"integer as integer", 5, kFieldInteger, true, "", 0, -7},
      {"integer to alpha", 5, kFieldAlpha, true, "-7", 0, 0},
      {"integer to real", 5, kFieldReal, true, "", -7, 0},
      {"integer to boolean", 5, kFieldBoolean, true, "", 0, 1},
      {"integer to time", 5, kFieldTime, true, "", 0, -7},
      {"long as long", 6, kFieldLongInteger, true, "", 0, 70000},
      {"long to alpha", 6, kFieldAlpha, true, "70000", 0, 0},
      {"long to integer out of range", 6, kFieldInteger, true, "", 0, 0},
      {"long to time: none", 6, kFieldTime, false, "", 0, 0},
      {"time as time", 7, kFieldTime, true, "", 0, 3661},
      {"time to integer", 7, kFieldInteger, true, "", 0, 3661},
      {"time to alpha", 7, kFieldAlpha, true, "01:01:01", 0, 0},
      {"text field: no inline value", 8, kFieldAlpha, false, "", 0, 0},
      {"date to integer: none", 3, kFieldInteger, false, "", 0, 0},
  };
  for (const Case& k : cases) {
    FieldValueCell c;
    ASSERT_EQ(ImageGetFieldValue(image, k.field, k.type, &c), k.ok) << k.name;
    if (!k.ok) continue;
    switch (k.type) {
      case kFieldAlpha: EXPECT_EQ(AlphaOf(c), k.alpha) << k.name; break;
      case kFieldReal: EXPECT_DOUBLE_EQ(c.real, k.real) << k.name; break;
      case kFieldLongInteger:
      case kFieldTime: EXPECT_EQ(c.longValue, k.number) << k.name; break;
      default: EXPECT_EQ(c.word, k.number) << k.name; break;
    }
  }
  FieldValueCell c;
  ASSERT_TRUE(ImageGetFieldValue(image, 3, kFieldDate, &c));
  EXPECT_EQ(c.date.day, 14);
  EXPECT_EQ(c.date.month, 2);
  EXPECT_EQ(c.date.year, 2008);
  CacheHandleDispose(image);
}

TEST(ImageGetFieldValue, FieldBeyondTheImageReadsAsZeroForValueTypes) {
  const TbxHandle image = Image(Packed());
  for (uint8_t type : {kFieldAlpha, kFieldReal, kFieldDate, kFieldBoolean, kFieldInteger,
                       kFieldLongInteger, kFieldTime}) {
    FieldValueCell c;
    c.word = 9;
    EXPECT_TRUE(ImageGetFieldValue(image, 40, type, &c)) << int(type);
    EXPECT_EQ(c.word, 0);
    EXPECT_EQ(c.longValue, 0);
    EXPECT_EQ(c.real, 0);
    EXPECT_EQ(c.alpha[0], 0);
  }
  FieldValueCell c;
  EXPECT_FALSE(ImageGetFieldValue(image, 40, kFieldText, &c));
  EXPECT_FALSE(ImageGetFieldValue(image, 0, kFieldInteger, &c));
  CacheHandleDispose(image);
}

TEST(ImageGetFieldValue, DamagedImagesGiveNoValue) {
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"field count 600", 4, {0x58, 0x02}},
      {"negative field count", 4, {0xff, 0xff}},
      {"data length past the image", 2, {0xff, 0x7f}},
      {"alpha offset past the data", 8 + 2, {0x00, 0x70}},
      {"alpha length past the data", 8 + 4 * 9, {200}},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> packed = Packed();
    std::copy(k.bytes.begin(), k.bytes.end(), packed.begin() + ptrdiff_t(k.at));
    const TbxHandle image = Image(packed);
    FieldValueCell c;
    EXPECT_FALSE(ImageGetFieldValue(image, 1, kFieldAlpha, &c)) << k.name;
    CacheHandleDispose(image);
  }
  const TbxHandle tiny = Image({1, 0, 0, 0, 0, 0, 0, 0});
  FieldValueCell c;
  EXPECT_FALSE(ImageGetFieldValue(tiny, 1, kFieldInteger, &c)) << "shorter than 15 bytes";
  CacheHandleDispose(tiny);
  EXPECT_FALSE(ImageGetFieldValue(TbxHandle{}, 1, kFieldInteger, &c));
}

}  // namespace
