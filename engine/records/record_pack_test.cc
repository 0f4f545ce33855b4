#include "engine/records/record_pack.h"

#include <gtest/gtest.h>

#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using records_test::kSubId;
using records_test::RecordsTest;

// One field of each type, in this order.
const std::vector<engine_test::FieldSpecForTest> kEveryType = {{"alpha", kFieldAlpha},
                                                               {"real", kFieldReal},
                                                               {"text", kFieldText},
                                                               {"pict", kFieldPicture},
                                                               {"date", kFieldDate},
                                                               {"bool", kFieldBoolean},
                                                               {"sub", kFieldSubtable, 20, kSubId},
                                                               {"int", kFieldInteger},
                                                               {"long", kFieldLongInteger},
                                                               {"time", kFieldTime},
                                                               {"blob", kFieldBlob},
                                                               {"t25", kFieldType25}};

// The record below packed by hand, little-endian.
const std::vector<uint8_t> kLittle = {
    // head: record, data length 50, 12 fields, external values, subrecords
    0x01, 0x00, 0x32, 0x00, 0x0C, 0x00, 0x01, 0x01,
    // directory: type, flag, offset
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x02, 0x01, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00,
    0x04, 0x00, 0x0E, 0x00, 0x06, 0x00, 0x14, 0x00, 0x07, 0x00, 0x16, 0x00, 0x08, 0x00, 0x1E, 0x00,
    0x09, 0x00, 0x20, 0x00, 0x0B, 0x00, 0x24, 0x00, 0x1E, 0x01, 0x00, 0x00, 0x19, 0x00, 0x28, 0x00,
    // data: "AB" padded, 1.5 extended, 14/2/2008, true, 8 zero bytes, -2,
    // 0x01020304, 3661, type 25 bytes 1-10
    0x02, 'A', 'B', 0x00, 0x3F, 0xFF, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x00,
    0x02, 0x00, 0xD8, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xFF,
    0x04, 0x03, 0x02, 0x01, 0x4D, 0x0E, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
    // two subrecords of one integer (7, 8), then the end of the list
    0x01, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01, 0x00,
    0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
    // text "hi", picture (10-byte header + 2 bytes), BLOB "xyz"
    0x02, 0x00, 0x00, 0x00, 'h', 'i', 0x0C, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x02, 0x00,
    0x03, 0x00, 0x04, 0x00, 0xAA, 0xBB, 0x03, 0x00, 0x00, 0x00, 'x', 'y', 'z'};

// The same record as a big-endian writer stores it.
const std::vector<uint8_t> kBig = {
    0x00, 0x01, 0x00, 0x32, 0x00, 0x0C, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x04, 0x02, 0x01, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x0E, 0x06, 0x00,
    0x00, 0x14, 0x07, 0x00, 0x00, 0x16, 0x08, 0x00, 0x00, 0x1E, 0x09, 0x00, 0x00, 0x20, 0x0B,
    0x00, 0x00, 0x24, 0x1E, 0x01, 0x00, 0x00, 0x19, 0x00, 0x00, 0x28, 0x02, 'A',  'B',  0x00,
    0x3F, 0xFF, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x02, 0x07,
    0xD8, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x01, 0x02,
    0x03, 0x04, 0x00, 0x00, 0x0E, 0x4D, 1,    2,    3,    4,    5,    6,    7,    8,    9,
    10,   0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x07,
    0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x02, 'h',  'i',  0x00, 0x00, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x01,
    0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0xAA, 0xBB, 0x00, 0x00, 0x00, 0x03, 'x',  'y',  'z'};

class RecordPackTest : public RecordsTest {
 protected:
  TbxHandle MakeEveryTypeRecord(TbxHandle d) {
    TbxHandle r, s1, s2;
    EXPECT_EQ(RecordNewEmpty(d, &r, false), 0);
    EXPECT_EQ(RecordNewEmpty(SubDesc(), &s1, false), 0);
    EXPECT_EQ(RecordNewEmpty(SubDesc(), &s2, false), 0);
    RecordSetFieldValue(SubDesc(), s1, 1, Word(7));
    RecordSetFieldValue(SubDesc(), s2, 1, Word(8));
    static_cast<RecordHeader*>(CacheHandleDeref(s1))->nextAll = s2.id;
    RecordSetFieldValue(d, r, 1, Alpha("AB"));
    FieldValueCell v;
    v.real = 1.5;
    RecordSetFieldValue(d, r, 2, v);
    v = FieldValueCell{};
    v.handle = TextHandle("hi");
    RecordSetFieldValue(d, r, 3, v);
    v.handle = PlatformBytes({0x0C, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0xAA, 0xBB});
    RecordSetFieldValue(d, r, 4, v);
    v = FieldValueCell{};
    v.date = DateRec{14, 2, 2008};
    RecordSetFieldValue(d, r, 5, v);
    RecordSetFieldValue(d, r, 6, Word(1));
    v = FieldValueCell{};
    v.handle = s1;
    RecordSetFieldValue(d, r, 7, v);
    RecordSetFieldHandle(d, r, 7, s1);
    RecordSetFieldValue(d, r, 8, Word(-2));
    RecordSetFieldValue(d, r, 9, Long(0x01020304));
    RecordSetFieldValue(d, r, 10, Long(3661));
    v = FieldValueCell{};
    v.handle = PlatformBytes({'x', 'y', 'z'});
    RecordSetFieldValue(d, r, 11, v);
    v = FieldValueCell{};
    for (int i = 0; i < 10; ++i) v.type25[i] = uint8_t(i + 1);
    RecordSetFieldValue(d, r, 12, v);
    return r;
  }
};

TEST_F(RecordPackTest, EveryTypePacksAsWorkedOutByHand) {
  const TbxHandle d = UseTable(kEveryType);
  const TbxHandle r = MakeEveryTypeRecord(d);
  EXPECT_EQ(RecordPackedSize(d, r, 1, -2), int32_t(kLittle.size()));
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, -1), 0);
  EXPECT_EQ(Packed(), kLittle);
  EXPECT_EQ(HeaderOf(r).repack, 0);
  EXPECT_EQ(SlotOf(r, 1).flag, 0) << "the alpha is back inline";
  RecordDispose(d, r);
}

TEST_F(RecordPackTest, RoundTripGivesBackEveryValue) {
  const TbxHandle d = UseTable(kEveryType);
  LoadBytes(kLittle);
  TbxHandle r;
  ASSERT_EQ(RecordUnpack(d, &r, 5, 1, 0), 0);
  EXPECT_EQ(CurrentEngineProcess()->loadPosition, kLoadPrefixBytes + int32_t(kLittle.size()));
  FieldValueCell c;
  ASSERT_EQ(RecordGetFieldValue(d, r, 1, &c), 0);
  EXPECT_EQ(AlphaOf(c), "AB");
  ASSERT_EQ(RecordGetFieldValue(d, r, 2, &c), 0);
  EXPECT_EQ(c.real, 1.5);
  ASSERT_EQ(RecordGetFieldValue(d, r, 3, &c), 0);
  EXPECT_EQ(c.length, 2);
  ASSERT_EQ(RecordGetFieldValue(d, r, 4, &c), 0);
  EXPECT_EQ(c.length, 12);
  EXPECT_FALSE(CacheHandleInZone(c.handle)) << "pictures live in platform handles";
  ASSERT_EQ(RecordGetFieldValue(d, r, 5, &c), 0);
  EXPECT_EQ(c.date, (DateRec{14, 2, 2008}));
  ASSERT_EQ(RecordGetFieldValue(d, r, 6, &c), 0);
  EXPECT_EQ(c.word, 1);
  ASSERT_EQ(RecordGetFieldValue(d, r, 7, &c), 0);
  ASSERT_NE(c.handle.id, 0u);
  EXPECT_EQ(RecordGetSubtable(d, r, 7), c.handle) << "the sub-selection starts at the first";
  FieldValueCell n;
  ASSERT_EQ(RecordGetFieldValue(SubDesc(), c.handle, 1, &n), 0);
  EXPECT_EQ(n.word, 7);
  const TbxHandle second{HeaderOf(c.handle).nextAll};
  ASSERT_EQ(RecordGetFieldValue(SubDesc(), second, 1, &n), 0);
  EXPECT_EQ(n.word, 8);
  EXPECT_EQ(HeaderOf(second).nextAll, 0u);
  ASSERT_EQ(RecordGetFieldValue(d, r, 8, &c), 0);
  EXPECT_EQ(c.word, -2);
  ASSERT_EQ(RecordGetFieldValue(d, r, 9, &c), 0);
  EXPECT_EQ(c.longValue, 0x01020304);
  ASSERT_EQ(RecordGetFieldValue(d, r, 10, &c), 0);
  EXPECT_EQ(c.longValue, 3661);
  ASSERT_EQ(RecordGetFieldValue(d, r, 11, &c), 0);
  EXPECT_EQ(c.length, 3);
  ASSERT_EQ(RecordGetFieldValue(d, r, 12, &c), 0);
  EXPECT_EQ(c.type25[9], 10);
  // And packed again, byte for byte.
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, -1), 0);
  EXPECT_EQ(Packed(), kLittle);
  RecordDispose(d, r);
}

TEST_F(RecordPackTest, SwapTurnsTheBigEndianImageIntoTheLittleOne) {
  std::vector<uint8_t> image = kBig;
  EXPECT_EQ(RecordSwapImage(image.data(), int32_t(image.size()), false), 0);
  EXPECT_EQ(image, kLittle);
  std::vector<uint8_t> same = kBig;
  RecordSwapImage(same.data(), int32_t(same.size()), true);
  EXPECT_EQ(same, kBig);
}

TEST_F(RecordPackTest, SwapOfACutImageStaysInsideIt) {
  // Every cut is refused and nothing past the cut is read or written (ASan).
  for (size_t cut = 0; cut < kBig.size(); ++cut) {
    std::vector<uint8_t> image(kBig.begin(), kBig.begin() + long(cut));
    EXPECT_EQ(RecordSwapImage(image.data(), int32_t(cut), false), -1) << cut;
  }
}

TEST_F(RecordPackTest, Type25TakesTenBytesWithoutTouchingTheNextField) {
  const TbxHandle d = UseTable({{"t", kFieldType25}, {"n", kFieldInteger}});
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  FieldValueCell v;
  std::memset(v.type25, 0xEE, 10);
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, v), 0);
  ASSERT_EQ(RecordSetFieldValue(d, r, 2, Word(0x1234)), 0);
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, -1), 0);
  const std::vector<uint8_t> want = {1,    0,    12,   0,    2,    0,    0,    0,    25,   0,
                                     0,    0,    8,    0,    10,   0,    0xEE, 0xEE, 0xEE, 0xEE,
                                     0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x34, 0x12};
  EXPECT_EQ(Packed(), want);
  EXPECT_EQ(RecordPackedSize(d, r, 1, 0), int32_t(want.size()));
  RecordDispose(d, r);
}

TEST_F(RecordPackTest, SubtableWithoutSubrecordsPacksZerosAndOneEnd) {
  const TbxHandle d = UseTable({{"n", kFieldInteger}, {"s", kFieldSubtable, 20, kSubId}});
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, Word(3)), 0);
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, -1), 0);
  const std::vector<uint8_t> want = {1, 0, 10, 0, 2, 0, 0, 1, 8, 0, 0, 0, 7, 0,
                                     2, 0, 3,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Packed(), want);
  RecordDispose(d, r);
}

TEST_F(RecordPackTest, DamagedImagesAreRefusedAndReported) {
  const TbxHandle d = UseTable({{"n", kFieldInteger}});
  engine_test::RecordingReporter reporter;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"512 fields", {1, 0, 0, 0, 0, 2, 0, 0}},
      {"marker 0", {0, 0, 2, 0, 1, 0, 0, 0}},
      {"marker -1", {0xff, 0xff}},
      {"data past the end", {1, 0, 50, 0, 1, 0, 0, 0, 8, 0, 0, 0, 7, 0}},
      {"offset past the data", {1, 0, 2, 0, 1, 0, 0, 0, 8, 0, 1, 0, 7, 0}},
      {"external length past the end", {1, 0, 0, 0, 1, 0, 1, 0, 2, 1, 0, 0, 9, 0, 0, 0, 'a'}},
      {"subrecord list without end", {1, 0, 8, 0, 1, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    reporter.reports.clear();
    LoadBytes(k.bytes);
    TbxHandle r;
    EXPECT_EQ(RecordUnpack(d, &r, 9, 1, 0), kEngineErrBlockDamaged) << k.name;
    EXPECT_EQ(r.id, 0u) << k.name;
    ASSERT_EQ(reporter.reports.size(), 1u) << k.name;
    EXPECT_EQ(reporter.reports[0].kind, "file");
    EXPECT_EQ(reporter.reports[0].context, 22);
    EXPECT_EQ(reporter.reports[0].record, 9);
  }
}

TEST_F(RecordPackTest, MemoryShortageWhileUnpackingFreesThePartialRecord) {
  CacheZoneDispose();  // every handle from the platform, where failures are injected
  const TbxHandle d = UseTable(kEveryType);
  engine_test::RecordingReporter reporter;
  int failures = 0;
  for (int64_t n = 1; n < 40; ++n) {
    reporter.reports.clear();
    LoadBytes(kLittle);
    const int64_t live = tbx::LiveHandleCount();
    tbx::FailAllocation(n);
    TbxHandle r;
    const int16_t e = RecordUnpack(d, &r, 1, 1, 0);
    tbx::FailAllocation(0);
    if (e == 0) {
      RecordDispose(d, r);
      continue;
    }
    ++failures;
    EXPECT_EQ(e, kEngineErrMemory) << n;
    EXPECT_EQ(r.id, 0u);
    EXPECT_EQ(tbx::LiveHandleCount(), live) << "nothing of the partial record is left, " << n;
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].error, kEngineErrMemory);
    EXPECT_EQ(reporter.reports[0].context, 22);
  }
  EXPECT_GT(failures, 5);
}

// Index hooks: what packing asks the index layer to do.
struct IndexCall {
  bool insert;
  int16_t index;
  int16_t key;
};
std::vector<IndexCall> gCalls;

TEST_F(RecordPackTest, ModifiedIndexedFieldsUpdateTheirKeys) {
  const TbxHandle d =
      UseTable({{"n", kFieldInteger, 20, kFieldFlagIndexed, 3}, {"m", kFieldInteger}});
  gCalls.clear();
  RecordIndexHooks hooks;
  hooks.insert_key = [](int16_t index, const FieldValueCell& key, int32_t, int16_t,
                        int16_t) -> int16_t {
    gCalls.push_back({true, index, key.word});
    return 0;
  };
  hooks.remove_key = [](int16_t index, const FieldValueCell& key, int32_t, int16_t,
                        int16_t) -> int16_t {
    gCalls.push_back({false, index, key.word});
    return 0;
  };
  SetRecordIndexHooks(hooks);
  TbxHandle r;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, Word(10)), 0);
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, 4), 0);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_TRUE(gCalls[0].insert);
  EXPECT_EQ(gCalls[0].index, 3);
  EXPECT_EQ(gCalls[0].key, 10);
  // Saved: the old key comes from the saved copy.
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, Word(11)), 0);
  FieldValueCell old;
  ASSERT_EQ(RecordGetSavedFieldValue(d, r, 1, &old), 0);
  EXPECT_EQ(old.word, 10);
  gCalls.clear();
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, 4), 0);
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_FALSE(gCalls[0].insert);
  EXPECT_EQ(gCalls[0].key, 10);
  EXPECT_EQ(gCalls[1].key, 11);
  // Inside a commit (mark not -1) the stored key stays.
  CurrentEngineProcess()->commitMark = 0;
  ASSERT_EQ(RecordSetFieldValue(d, r, 1, Word(12)), 0);
  gCalls.clear();
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, 4), 0);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_TRUE(gCalls[0].insert);
  // An unchanged record packs without index work.
  gCalls.clear();
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, 4), 0);
  EXPECT_TRUE(gCalls.empty());
  RecordDispose(d, r);
}

TEST_F(RecordPackTest, DeletedSubrecordsLoseTheirKeysAtThePack) {
  EngineClearTables();
  EngineSetTableCount(1);
  EngineAddSubtableDescriptor(
      kSubId, engine_test::MakeDescriptor(0, {{"n", kFieldInteger, 20, kFieldFlagIndexed, 6}}));
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(1, {{"s", kFieldSubtable, 20, kSubId}});
  const TbxHandle d = EngineTable(1)->descriptor;
  gCalls.clear();
  RecordIndexHooks hooks;
  hooks.remove_key = [](int16_t index, const FieldValueCell& key, int32_t, int16_t,
                        int16_t) -> int16_t {
    gCalls.push_back({false, index, key.word});
    return 0;
  };
  SetRecordIndexHooks(hooks);
  TbxHandle r, sub;
  ASSERT_EQ(RecordNewEmpty(d, &r, false), 0);
  ASSERT_EQ(RecordNewEmpty(SubDesc(), &sub, false), 0);
  ASSERT_EQ(RecordSetFieldValue(SubDesc(), sub, 1, Word(42)), 0);
  ASSERT_EQ(RecordSetSubrecordChain(d, r, 1, sub), 0);
  ASSERT_EQ(LoadBufferBegin(0), 0);
  ASSERT_EQ(RecordPack(d, r, 1, 0, 2), 0);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].index, 6);
  EXPECT_EQ(gCalls[0].key, 42);
  EXPECT_EQ(RecordGetSubrecordChain(d, r, 1).id, 0u);  // freed with its keys
  RecordDispose(d, r);
}

}  // namespace
