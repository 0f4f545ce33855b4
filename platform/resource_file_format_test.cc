#include "platform/resource_file_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resource_file_writer.h"
#include "platform/tbx_resources.h"

namespace {

using tbx::ResourceFileItem;

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ' || hex[i] == '\n') {
      ++i;
      continue;
    }
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

ResourceFileItem Item(const char (&type)[5], int16_t id, std::vector<uint8_t> data,
                      const char* name = nullptr, uint8_t attributes = 0) {
  ResourceFileItem item;
  item.type = TbxFourCC(type);
  item.id = id;
  item.data = std::move(data);
  item.attributes = attributes;
  if (name != nullptr) {
    item.hasName = true;
    item.name = name;
  }
  return item;
}

// The worked example of doc/formats/resource_file.md, byte for byte.
TEST(ResourceFileWriter, WritesTheDocumentedLayout) {
  std::vector<uint8_t> image;
  std::vector<uint32_t> offsets;
  ASSERT_EQ(tbx::BuildResourceFile({Item("TEXT", 128, {'a', 'b', 'c'}, "Hi", 0x20)}, 0, {}, &image,
                                   &offsets),
            kNoErr);
  std::vector<uint8_t> want = FromHex("00000100 00000107 00000007 00000035");
  want.resize(256, 0);
  const std::vector<uint8_t> rest = FromHex(
      "00000003 616263"                      // data: length, "abc"
      "00000100 00000107 00000007 00000035"  // map: header copy
      "00000000 0000 0000 001C 0032"         // reserved, attributes, offsets
      "0000 54455854 0000 000A"              // one type, 'TEXT', 1 resource
      "0080 0000 20 000000 00000000"         // id 128, name 0, attrs, data 0
      "02 4869");                            // "Hi"
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(image, want);
  EXPECT_EQ(offsets, std::vector<uint32_t>{0});
}

TEST(ResourceFileWriter, RoundTripsThroughTheReader) {
  std::vector<uint8_t> reserved(240);
  for (size_t i = 0; i < reserved.size(); ++i) reserved[i] = uint8_t(i);
  // Types interleaved in the input come out grouped, in order of first appearance.
  const std::vector<ResourceFileItem> items = {
      Item("STR#", 1, {0, 0}, "", 0x08),  // an empty name is kept as one
      Item("PICT", -5, {}),
      Item("STR#", 2, std::vector<uint8_t>(300, 7), "Second"),
  };
  std::vector<uint8_t> image;
  std::vector<uint32_t> offsets;
  ASSERT_EQ(tbx::BuildResourceFile(items, 0x0080, reserved, &image, &offsets), kNoErr);
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + 16, image.begin() + 256), reserved);
  EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 310, 6}));

  tbx::ResourceFileImageContents parsed;
  ASSERT_EQ(tbx::ParseResourceFileImage(image.data(), image.size(), &parsed), kNoErr);
  EXPECT_EQ(parsed.map.fileAttributes, 0x0080);
  ASSERT_EQ(parsed.map.entries.size(), 3u);
  const size_t order[] = {0, 2, 1};
  for (size_t i = 0; i < 3; ++i) {
    const ResourceFileItem& want = items[order[i]];
    const tbx::ResourceMapEntry& got = parsed.map.entries[i];
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.attributes, want.attributes);
    EXPECT_EQ(got.hasName, want.hasName);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(parsed.data[i], want.data);
  }
}

TEST(ResourceFileWriter, EmptyFileHasNoType) {
  std::vector<uint8_t> image;
  ASSERT_EQ(tbx::BuildResourceFile({}, 0, {}, &image), kNoErr);
  EXPECT_EQ(image.size(), 256u + 30u);
  EXPECT_EQ(image[256 + 28], 0xFF);  // count minus one
  EXPECT_EQ(image[256 + 29], 0xFF);
  tbx::ResourceFileImageContents parsed;
  ASSERT_EQ(tbx::ParseResourceFileImage(image.data(), image.size(), &parsed), kNoErr);
  EXPECT_TRUE(parsed.map.entries.empty());
}

TEST(ResourceFileWriter, RefusesWhatTheLayoutCannotHold) {
  std::vector<uint8_t> image = {1, 2, 3};
  // A data offset must fit in 24 bits: the second item would start past it.
  std::vector<ResourceFileItem> big = {Item("DATA", 1, std::vector<uint8_t>(0x1000000)),
                                       Item("DATA", 2, {})};
  EXPECT_EQ(tbx::BuildResourceFile(big, 0, {}, &image), kAddResFailed);
  ResourceFileItem longName = Item("DATA", 1, {});
  longName.hasName = true;
  longName.name.assign(256, 'n');
  EXPECT_EQ(tbx::BuildResourceFile({longName}, 0, {}, &image), kAddResFailed);
  // 6000 references do not fit below the 16-bit name list offset.
  std::vector<ResourceFileItem> many;
  for (int16_t id = 0; id < 6000; ++id) many.push_back(Item("DATA", id, {}));
  EXPECT_EQ(tbx::BuildResourceFile(many, 0, {}, &image), kAddResFailed);
  EXPECT_EQ(image, std::vector<uint8_t>({1, 2, 3}));  // untouched
  // At the limit of a last data offset, it still fits.
  big.resize(1);
  big[0].data.resize(0xFFFFFF - 4);
  big.push_back(Item("DATA", 2, {9}));
  EXPECT_EQ(tbx::BuildResourceFile(big, 0, {}, &image), kNoErr);
}

}  // namespace
