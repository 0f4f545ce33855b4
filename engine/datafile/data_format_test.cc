// The checked decoders of the data file's stored structures.
#include "engine/datafile/data_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/containers/byte_routines.h"

namespace {

// A block header in the order the tag gives (0x5555 little-endian, any
// other big-endian), as a writer of that order stores it.
std::vector<uint8_t> Header(uint16_t tag, uint16_t checksum, uint32_t numberAndTable,
                            uint32_t length) {
  const bool big = tag != 0x5555;
  std::vector<uint8_t> b(kBlockHeaderBytes);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b[at + size_t(i)] = uint8_t(v >> (8 * (big ? bytes - 1 - i : i)));
  };
  put(0, tag, 2);
  put(2, checksum, 2);
  put(4, 0x1234, 2);
  put(6, numberAndTable, 4);
  put(10, length, 4);
  return b;
}

TEST(DataFormatTest, AddressSplitsIntoSegmentAndOffset) {
  const DataAddress a = MakeDataAddress(5, 0x12340);
  EXPECT_EQ(AddressSegmentIndex(a), 5);
  EXPECT_EQ(AddressOffset(a), 0x12340);
  EXPECT_EQ(AddressSegmentIndex(MakeDataAddress(63, 1 << 30)), 63);
  EXPECT_EQ(AddressOffset(MakeDataAddress(63, 1 << 30)), int64_t(1) << 30);
}

TEST(DataFormatTest, BlockHeaderIsCheckedAgainstTagLengthAndTheEndGiven) {
  struct Case {
    const char* name;
    uint16_t tag;
    uint32_t length;
    int64_t offset, end;
    BlockHeaderFault want;
  };
  const Case kCases[] = {
      {"little-endian, ends at the end", 0x5555, 50, 128, 128 + 14 + 50, BlockHeaderFault::kNone},
      {"big-endian checked", 0x4447, 50, 0, 1000, BlockHeaderFault::kNone},
      {"big-endian unchecked", 0x4444, 0, 0, 14, BlockHeaderFault::kNone},
      {"unknown tag", 0x5556, 50, 0, 1000, BlockHeaderFault::kTag},
      {"zeroed tag", 0x0000, 50, 0, 1000, BlockHeaderFault::kTag},
      {"negative length", 0x5555, 0xfffffff0u, 0, 1000, BlockHeaderFault::kLength},
      {"length near 2 GB", 0x5555, 0x7ffffff0u, 64, 1 << 20, BlockHeaderFault::kPastEnd},
      {"big-endian length near 2 GB", 0x4447, 0x7ffffff0u, 64, 1 << 20, BlockHeaderFault::kPastEnd},
      {"one byte past the end", 0x5555, 51, 128, 128 + 14 + 50, BlockHeaderFault::kPastEnd},
      {"header itself past the end", 0x5555, 0, 128, 130, BlockHeaderFault::kPastEnd},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> raw = Header(c.tag, 0xabcd, 7u << 8 | 3u, c.length);
    RecordBlockHeader h;
    EXPECT_EQ(DecodeRecordBlockHeader(raw.data(), c.offset, c.end, &h), c.want);
    if (c.want == BlockHeaderFault::kTag) continue;
    EXPECT_EQ(uint16_t(h.tag), c.tag);
    EXPECT_EQ(h.big, c.tag != 0x5555);
    EXPECT_EQ(h.checksum, 0xabcd);
    EXPECT_EQ(h.date, 0x1234);
    EXPECT_EQ(h.Table(), 3);
    EXPECT_EQ(h.Number(), 7);
    EXPECT_TRUE(h.Names(3, 7));
    EXPECT_FALSE(h.Names(3, 8));
    EXPECT_FALSE(h.Names(4, 7));
    EXPECT_EQ(h.length, int32_t(c.length));
  }
}

TEST(DataFormatTest, WrittenHeaderDecodesWithAMatchingChecksum) {
  const std::vector<uint8_t> packed = {1, 0, 2, 0, 3, 0, 4, 0, 9};
  uint8_t raw[kBlockHeaderBytes];
  EncodeRecordBlockHeader(packed.data(), int32_t(packed.size()), 0x4321, 1000, 2, raw);
  RecordBlockHeader h;
  ASSERT_EQ(DecodeRecordBlockHeader(raw, 0, 14 + 9, &h), BlockHeaderFault::kNone);
  EXPECT_EQ(h.tag, kBlockTagLittle);
  EXPECT_FALSE(h.big);
  EXPECT_EQ(h.date, 0x4321);
  EXPECT_TRUE(h.Names(2, 1000));
  EXPECT_EQ(h.StoredBytes(), 23);
  EXPECT_TRUE(RecordBlockChecksumMatches(h, packed.data()));
  std::vector<uint8_t> damaged = packed;
  damaged[2] ^= 0x40;
  EXPECT_FALSE(RecordBlockChecksumMatches(h, damaged.data()));
}

TEST(DataFormatTest, BigEndianChecksumIsTheStoredBytesSumSwapped) {
  const std::vector<uint8_t> stored = {0x00, 0x01, 0x12, 0x34};
  const uint16_t sum = XorWords(stored.data(), 4);
  const std::vector<uint8_t> raw = Header(0x4447, uint16_t(sum >> 8 | sum << 8), 1u << 8 | 1u, 4);
  RecordBlockHeader h;
  ASSERT_EQ(DecodeRecordBlockHeader(raw.data(), 0, 18, &h), BlockHeaderFault::kNone);
  EXPECT_TRUE(h.Checksummed());
  EXPECT_TRUE(RecordBlockChecksumMatches(h, stored.data()));
}

TEST(DataFormatTest, StoredIndexPageHeadIsBoundedByCountCapacityAndRoom) {
  struct Case {
    const char* name;
    int16_t dataLength, count;
    int32_t capacity;
    int64_t room;
    bool ok;
  };
  const Case kCases[] = {
      {"fits exactly", 80, 10, 256, 8 + 80 + 40, true},
      {"one byte short", 80, 10, 256, 8 + 80 + 39, false},
      {"count over capacity", 80, 11, 10, 4096, false},
      {"count over 256 whatever the capacity", 80, 257, 510, 1 << 20, false},
      {"negative count", 80, -1, 256, 4096, false},
      {"negative data length", -8, 1, 256, 4096, false},
  };
  for (const bool native : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (native ? " (host order)" : " (foreign order)"));
      uint8_t raw[kStoredIndexPageHeadBytes];
      int16_t d = c.dataLength, n = c.count;
      int32_t left = 77;
      if (!native) {
        d = int16_t(uint16_t(d) >> 8 | uint16_t(d) << 8);
        n = int16_t(uint16_t(n) >> 8 | uint16_t(n) << 8);
        left = int32_t(__builtin_bswap32(uint32_t(left)));
      }
      std::memcpy(raw, &d, 2);
      std::memcpy(raw + 2, &n, 2);
      std::memcpy(raw + 4, &left, 4);
      StoredIndexPageHead h;
      EXPECT_EQ(DecodeStoredIndexPageHead(raw, native, c.capacity, c.room, &h), c.ok);
      EXPECT_EQ(h.dataLength, c.dataLength);
      EXPECT_EQ(h.count, c.count);
      EXPECT_EQ(h.leftmost, 77);
      if (c.ok) {
        EXPECT_EQ(h.RoundedBytes(), 512);
      }
    }
  }
}

TEST(DataFormatTest, AddressPageEntriesDecodeInEitherOrderWithinThePageAndTheBytesHeld) {
  // Two entries, stored little-endian and big-endian.
  const uint8_t little[16] = {0x41, 0x02, 0, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t big[16] = {0, 0, 0x02, 0x41, 0, 0, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0};
  AddressPageEntry e;
  ASSERT_TRUE(DecodeRecordAddressEntry(little, 16, 0, true, &e));
  EXPECT_EQ(e.address, 0x241);
  EXPECT_EQ(e.length, 0x30);
  ASSERT_TRUE(DecodeIndexPageAddressEntry(big, 16, 0, false, &e));
  EXPECT_EQ(e.address, 0x241);
  EXPECT_EQ(e.length, 0x30);
  struct Case {
    const char* name;
    int32_t bytes;
    int32_t slot;
    bool record;
    bool want;
  };
  const Case cases[] = {
      {"second entry held", 16, 1, true, true},
      {"entry past the bytes held", 15, 1, true, false},
      {"negative slot", 16, -1, true, false},
      {"last record slot", 4096 * 8, 4095, true, true},
      {"past the record page", 4097 * 8, 4096, true, false},
      {"last index slot", 512 * 8, 511, false, true},
      {"past the index page", 513 * 8, 512, false, false},
  };
  std::vector<uint8_t> page(4097 * 8, 0);
  std::memcpy(page.data() + 8, little, 8);
  for (const Case& c : cases) {
    e.address = 7;
    const bool got = c.record ? DecodeRecordAddressEntry(page.data(), c.bytes, c.slot, true, &e)
                              : DecodeIndexPageAddressEntry(page.data(), c.bytes, c.slot, true, &e);
    EXPECT_EQ(got, c.want) << c.name;
    if (!got) {
      EXPECT_EQ(e.address, 0) << c.name;
    }
  }
  DataAddress old = 0;
  const uint8_t oldBig[8] = {0, 0, 0x02, 0x41, 0, 0, 0x04, 0x80};
  ASSERT_TRUE(DecodeOldAddressEntry(oldBig, 8, 512, 1, false, &old));
  EXPECT_EQ(old, 0x480);
  EXPECT_FALSE(DecodeOldAddressEntry(oldBig, 8, 512, 2, false, &old));
  EXPECT_EQ(old, 0);
}

}  // namespace
