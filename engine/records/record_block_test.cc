#include "engine/records/record_block.h"

#include <gtest/gtest.h>

#include "engine/zone/cache_zone.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/context/engine_services.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/cache/record_cache.h"
#include "engine/records/table_states.h"
#include "kernel/containers/byte_routines.h"

namespace {

int gRegistered = 0;

// One integer field of value 7.
const std::vector<uint8_t> kImage = {1, 0, 2, 0, 1, 0, 0, 0, 8, 0, 0, 0, 7, 0};
const std::vector<uint8_t> kImageBig = {0, 1, 0, 2, 0, 1, 0, 0, 8, 0, 0, 0, 0, 7};

class RecordBlockTest : public engine_test::EngineFileTest {
 protected:
  void SetUp() override {
    EngineFileTest::SetUp();
    ASSERT_GT(CacheZoneCreate(1 << 20, 256 * 1024), 0);
    ASSERT_EQ(CreateDataFile({{{"n", kFieldInteger}}}), 0);
    gRegistered = 0;
    EngineMaintenanceServices m;
    m.register_damaged_record = [](int16_t, int32_t) { ++gRegistered; };
    SetEngineMaintenanceServices(m);
    // Blocks go after everything the file holds so far.
    SegmentRecord& s = gDataFile.segments[0];
    address_ = (s.size + 127) & ~127;
  }
  void TearDown() override {
    for (int16_t t = 1; t <= EngineTableCount(); ++t) RecordCacheReleaseTable(t);
    SetEngineMaintenanceServices(EngineMaintenanceServices{});
    EngineFileTest::TearDown();
    CacheZoneDispose();
  }

  // Writes a block of the packed bytes with tag (stored as given: a
  // big-endian header when big) and returns its stored length.
  int32_t WriteBlock(int16_t tag, const std::vector<uint8_t>& packed, bool big, uint16_t checksum) {
    std::vector<uint8_t> b(14);
    auto put16 = [&](int at, uint16_t v) {
      b[size_t(at)] = uint8_t(big ? v >> 8 : v);
      b[size_t(at) + 1] = uint8_t(big ? v : v >> 8);
    };
    auto put32 = [&](int at, uint32_t v) {
      put16(at, uint16_t(big ? v >> 16 : v));
      put16(at + 2, uint16_t(big ? v : v >> 16));
    };
    put16(0, uint16_t(tag));
    put16(2, checksum);
    put16(4, 0);
    put32(6, (3u << 8) | 1u);
    put32(10, uint32_t(packed.size()));
    b.insert(b.end(), packed.begin(), packed.end());
    b.resize((b.size() + 127) & ~size_t(127), 0);
    EXPECT_EQ(WriteAtDataAddress(b.data(), int32_t(b.size()), address_, 0), 0);
    gDataFile.segments[0].size = address_ + int32_t(b.size());
    return 14 + int32_t(packed.size());
  }
  static uint16_t Sum(const std::vector<uint8_t>& packed, bool big) {
    const uint16_t s = XorWords(packed.data(), uint16_t(packed.size()));
    return big ? uint16_t((s >> 8) | (s << 8)) : s;
  }
  TbxHandle Read(int32_t* stored, bool* notCached) {
    return ReadRecordBlock(EngineTableDescriptor(1), 1, 3, address_, stored, notCached);
  }
  static std::vector<uint8_t> ImageOf(TbxHandle h) {
    const auto* p = static_cast<const uint8_t*>(CacheHandleDeref(h));
    return std::vector<uint8_t>(p + kLoadPrefixBytes, p + CacheHandleSize(h));
  }

  DataAddress address_ = 0;
};

TEST_F(RecordBlockTest, TagsAndChecksums) {
  struct Case {
    const char* name;
    int16_t tag;
    bool big;
    bool goodSum;
    bool accepted;
  };
  const Case cases[] = {
      {"little, good checksum", 0x5555, false, true, true},
      {"little, bad checksum", 0x5555, false, false, false},
      {"0x4444, bad checksum", 0x4444, true, false, true},
      {"0x4447 big-endian (reads 0x4744), good", 0x4447, true, true, true},
      {"0x4447 big-endian, bad checksum", 0x4447, true, false, false},
      {"0x4447 in host order", 0x4447, false, true, false},
      {"no tag", 0x1234, false, true, false},
  };
  for (const auto& k : cases) {
    gRegistered = 0;
    RecordCacheRemove(3, 1);
    const std::vector<uint8_t>& image = k.big ? kImageBig : kImage;
    const uint16_t sum = Sum(image, k.big);
    int32_t stored = WriteBlock(k.tag, image, k.big, k.goodSum ? sum : uint16_t(sum ^ 0x0101));
    bool notCached = true;
    const TbxHandle h = Read(&stored, &notCached);
    EXPECT_EQ(h.id != 0, k.accepted) << k.name;
    if (k.accepted) {
      EXPECT_EQ(ImageOf(h), kImage) << k.name;
      EXPECT_FALSE(notCached) << k.name;
      EXPECT_EQ(RecordCacheFind(3, 1), h) << k.name;
      EXPECT_EQ(gRegistered, 0) << k.name;
    } else {
      EXPECT_EQ(LastEngineError, kEngineErrBlockDamaged) << k.name;
      EXPECT_EQ(gRegistered, 1) << k.name;
    }
  }
}

TEST_F(RecordBlockTest, ChecksumReachesOnlyTheLow16BitsOfTheLength) {
  std::vector<uint8_t> packed(70000, 0);
  packed[100] = 0x12;
  packed[5000] = 0x34;  // beyond 70000 & 0xFFFF = 4464: not counted
  const uint16_t reach = XorWords(packed.data(), 4464);
  const uint16_t all = uint16_t(reach ^ 0x34);
  int32_t stored = WriteBlock(0x5555, packed, false, all);
  bool notCached = false;
  EXPECT_EQ(Read(&stored, &notCached).id, 0u);
  EXPECT_EQ(gRegistered, 1);
  stored = WriteBlock(0x5555, packed, false, reach);
  const TbxHandle h = Read(&stored, &notCached);
  ASSERT_NE(h.id, 0u);
  EXPECT_EQ(CacheHandleSize(h), 70000 + kLoadPrefixBytes);
  if (notCached) CacheHandleDispose(h);
}

TEST_F(RecordBlockTest, ShortStoredLengthFallsBackToTheEstimatedRead) {
  // An integer and an alpha of 200 characters: bigger than the estimate of
  // a one-integer table (the directory need not follow the structure here).
  std::vector<uint8_t> packed = {1, 0, 204, 0, 2, 0, 0, 0, 8, 0, 0, 0, 0, 0, 2, 0, 7, 0, 200};
  packed.resize(packed.size() + 200, 'a');
  packed.push_back(0);
  const int32_t real = WriteBlock(0x5555, packed, false, Sum(packed, false));
  for (int32_t stored : {0, 14, 20}) {
    RecordCacheRemove(3, 1);
    int32_t length = stored;
    bool notCached = false;
    const TbxHandle h = Read(&length, &notCached);
    ASSERT_NE(h.id, 0u) << stored;
    EXPECT_EQ(ImageOf(h), packed);
    EXPECT_EQ(length, real);
  }
  EXPECT_EQ(gRegistered, 0);
}

TEST_F(RecordBlockTest, EstimatedReadNearTheSegmentEndStillReadsTheHeader) {
  const int32_t real = WriteBlock(0x5555, kImage, false, Sum(kImage, false));
  for (int32_t left : {30, 5}) {
    RecordCacheRemove(3, 1);
    gDataFile.segments[0].size = address_ + left;
    int32_t length = 0;
    bool notCached = false;
    int16_t e = 0;
    const TbxHandle h =
        ReadRecordBlockEstimated(EngineTableDescriptor(1), 1, 3, address_, &length, &notCached, &e);
    ASSERT_NE(h.id, 0u) << left;
    EXPECT_EQ(ImageOf(h), kImage);
    EXPECT_EQ(length, real);
  }
}

TEST_F(RecordBlockTest, LengthsPastTheFileAreDamageNotAllocations) {
  WriteBlock(0x5555, kImage, false, Sum(kImage, false));
  // A stored length far beyond the file.
  int32_t stored = 0x7ffffff0;
  bool notCached = false;
  EXPECT_EQ(Read(&stored, &notCached).id, 0u);
  EXPECT_EQ(LastEngineError, kEngineErrBlockDamaged);
  // A header length far beyond the file, found by the estimated read.
  std::vector<uint8_t> block(128, 0);
  const int16_t tag = 0x5555;
  const int32_t length = 0x7ffffff0;
  std::memcpy(block.data(), &tag, 2);
  std::memcpy(block.data() + 10, &length, 4);
  ASSERT_EQ(WriteAtDataAddress(block.data(), 128, address_, 0), 0);
  stored = 0;
  EXPECT_EQ(Read(&stored, &notCached).id, 0u);
  EXPECT_EQ(LastEngineError, kEngineErrBlockDamaged);
  EXPECT_EQ(gRegistered, 2);
}

TEST_F(RecordBlockTest, MissingSegmentIsUnreadableAndRegisteredOnce) {
  int32_t stored = 100;
  bool notCached = false;
  EXPECT_EQ(ReadRecordBlock(EngineTableDescriptor(1), 1, 3, address_ | 9, &stored, &notCached).id,
            0u);
  EXPECT_EQ(LastEngineError, kEngineErrBlockUnreadable);
  EXPECT_EQ(gRegistered, 1);
}

TEST_F(RecordBlockTest, LoadRecordFromBlockUnpacksAndKeepsThePackedSize) {
  RecordLoadRequest request;
  request.descriptor = EngineTableDescriptor(1);
  request.record = 3;
  request.table = 1;
  request.address = address_;
  request.storedLength = WriteBlock(0x4447, kImageBig, true, Sum(kImageBig, true));
  TbxHandle r;
  ASSERT_EQ(LoadRecordFromBlock(request, &r), 0);
  FieldValueCell c;
  ASSERT_EQ(RecordGetFieldValue(request.descriptor, r, 1, &c), 0);
  EXPECT_EQ(c.word, 7);
  EXPECT_EQ(CurrentTableState(1)->packedSize, int32_t(kImage.size()));
  RecordDispose(request.descriptor, r);
}

TEST_F(RecordBlockTest, ImageThatDoesNotUnpackIsRegisteredOnceAndReported) {
  engine_test::RecordingReporter reporter;
  const std::vector<uint8_t> bad = {1, 0, 0, 0, 0x58, 0x02, 0, 0};  // 600 fields
  RecordLoadRequest request;
  request.descriptor = EngineTableDescriptor(1);
  request.record = 3;
  request.table = 1;
  request.address = address_;
  request.storedLength = WriteBlock(0x5555, bad, false, Sum(bad, false));
  TbxHandle r;
  EXPECT_EQ(LoadRecordFromBlock(request, &r), kEngineErrBlockDamaged);
  EXPECT_EQ(r.id, 0u);
  EXPECT_EQ(gRegistered, 1);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].context, 22);
  EXPECT_EQ(RecordCacheFind(3, 1).id, 0u) << "the bad image is not kept";
  // A block that fails its checks: registered by the read, once.
  gRegistered = 0;
  reporter.reports.clear();
  RecordCacheRemove(3, 1);
  request.storedLength = WriteBlock(0x5555, kImage, false, 0x0bad);
  EXPECT_EQ(LoadRecordFromBlock(request, &r), kEngineErrBlockDamaged);
  EXPECT_EQ(gRegistered, 1);
  // A first attempt of a load that retries leaves the register alone.
  request.registerDamage = false;
  EXPECT_EQ(LoadRecordFromBlock(request, &r), kEngineErrBlockDamaged);
  EXPECT_EQ(gRegistered, 1);
}

// A first attempt of a load that retries neither registers nor reports an
// image that does not unpack: the dialog that may delete the record comes
// only from the attempt that gives up.
TEST_F(RecordBlockTest, AFirstAttemptThatWillBeRetriedReportsNothing) {
  engine_test::RecordingReporter reporter;
  const std::vector<uint8_t> bad = {1, 0, 0, 0, 0x58, 0x02, 0, 0};  // 600 fields
  RecordLoadRequest request;
  request.descriptor = EngineTableDescriptor(1);
  request.record = 3;
  request.table = 1;
  request.address = address_;
  request.storedLength = WriteBlock(0x5555, bad, false, Sum(bad, false));
  request.registerDamage = false;
  TbxHandle r;
  EXPECT_EQ(LoadRecordFromBlock(request, &r), kEngineErrBlockDamaged);
  EXPECT_EQ(gRegistered, 0);
  EXPECT_TRUE(reporter.reports.empty());
  request.registerDamage = true;
  EXPECT_EQ(LoadRecordFromBlock(request, &r), kEngineErrBlockDamaged);
  EXPECT_EQ(gRegistered, 1);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].kind, "file");
  EXPECT_EQ(reporter.reports[0].context, 22);
}

TEST(RecordBlockEstimate, CountsTheStructuresFixedSizes) {
  const TbxHandle d = engine_test::MakeDescriptor(1, {{"a", kFieldAlpha},
                                                      {"r", kFieldReal},
                                                      {"t", kFieldText},
                                                      {"p", kFieldPicture},
                                                      {"d", kFieldDate},
                                                      {"s", kFieldSubtable},
                                                      {"x", kFieldType25},
                                                      {"l", kFieldLongInteger}});
  // 8 + 4 x 8 + alpha 2 + real 10 + text 4 + date 6 + subtable 8 + 2 + type 25 10 + long 4
  EXPECT_EQ(EstimateRecordDataBytes(d), 8 + 32 + 2 + 10 + 4 + 6 + 10 + 10 + 4);
  TbxHandleDispose(d);
}

}  // namespace
