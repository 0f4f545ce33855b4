// The data check, the repair by tags and the engine's unpacking agree on the
// most fields a packed image may have: an image the engine refuses to unpack
// is not taken for a record by the check either.  (An image of no field is
// damage to the check, though the engine unpacks it.)
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/records/field_descriptors.h"
#include "engine/records/record_pack.h"
#include "maintenance/check/data_check_int.h"
#include "maintenance/repair/tag_blocks.h"

namespace {

// A big-endian image of `fields` alpha fields (type 0) of 2 bytes each, all
// at offset 0 of a 2-byte data area: marker 1, data size, field count, no
// external or subrecord bytes, the directory, the data.
std::vector<uint8_t> BigImage(int32_t fields) {
  std::vector<uint8_t> image;
  auto put16 = [&](int32_t v) {
    image.push_back(uint8_t(v >> 8));
    image.push_back(uint8_t(v));
  };
  put16(1);
  put16(2);
  put16(fields);
  image.push_back(0);
  image.push_back(0);
  for (int32_t f = 0; f < fields; ++f) {
    image.push_back(0);  // type
    image.push_back(0);  // flags
    put16(0);            // offset in the data area
  }
  put16(0x4142);
  return image;
}

TEST(PackedImageLimit, CheckRepairAndEngineAgreeAtTheFieldLimit) {
  struct Case {
    int32_t fields;
    bool accepted;
  };
  const Case cases[] = {{1, true}, {kMaxRecordFields, true}, {kMaxRecordFields + 1, false}};
  for (const Case& c : cases) {
    std::vector<uint8_t> image = BigImage(c.fields);
    const int32_t length = int32_t(image.size());
    EXPECT_EQ(data_check::ImagePlausible(image.data(), length, true), c.accepted) << c.fields;
    EXPECT_EQ(PackedImagePlausible(image.data(), length), c.accepted) << c.fields;
    // The engine's reading of a big-endian image (swapped in place).
    EXPECT_EQ(RecordSwapImage(image.data(), length, false) >= 0, c.accepted) << c.fields;
  }
  EXPECT_EQ(kMaxRecordFields, 511);
}

}  // namespace
