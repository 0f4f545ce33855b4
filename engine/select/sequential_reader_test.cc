#include "engine/select/sequential_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/context/engine_services.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_block.h"
#include "engine/cache/record_cache.h"
#include "engine/records/table_states.h"
#include "engine/records/transaction_map.h"
#include "kernel/containers/byte_routines.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

std::vector<int32_t> gDamaged;

// One long integer field holding v.
std::vector<uint8_t> ImageOf(int32_t v) {
  std::vector<uint8_t> p = {1, 0, 4, 0, 1, 0, 0, 0, kFieldLongInteger, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(&p[12], &v, 4);
  return p;
}

class SequentialReaderTest : public engine_test::EngineFileTest {
 protected:
  void SetUp() override {
    EngineFileTest::SetUp();
    ASSERT_GT(CacheZoneCreate(4 << 20, 1 << 20), 0);
    ASSERT_EQ(CreateDataFile({{{"n", kFieldLongInteger}}}), 0);
    gDamaged.clear();
    EngineMaintenanceServices m;
    m.register_damaged_record = [](int16_t, int32_t record) { gDamaged.push_back(record); };
    SetEngineMaintenanceServices(m);
    SetReaderCacheThreshold(INT32_MAX);  // one fifth of the candidates
    next_ = (gDataFile.segments[0].size + 127) & ~127;
    SetRecordCount(20);
  }
  void TearDown() override {
    for (int16_t t = 1; t <= EngineTableCount(); ++t) RecordCacheReleaseTable(t);
    SetEngineMaintenanceServices(EngineMaintenanceServices{});
    SetReaderCacheThreshold(kDefaultReaderCacheThreshold);
    gRecordCacheEntryInUse = TbxHandle{};
    CurrentEngineProcess()->transactionActive = 0;
    tbx::ResetFileControls();
    EngineFileTest::TearDown();
    CacheZoneDispose();
  }

  void SetRecordCount(int32_t count) {
    DataTableEntry e = TableEntry(1);
    e.recordCount = count;
    ASSERT_TRUE(PutTableEntry(1, e));
  }
  // Leaves room of one 128-byte block so that the next record is not adjacent.
  void Gap() { next_ += 128; }
  // Writes record's block (value = 100 + record) at the next address.
  DataAddress Store(int32_t record, int16_t tag = kBlockTagLittle, bool goodSum = true) {
    std::vector<uint8_t> packed = ImageOf(100 + record);
    const bool big = tag != kBlockTagLittle;
    if (big)
      packed = {0, 1, 0, 4, 0, 1, 0, 0, kFieldLongInteger, 0, 0, 0, 0, 0, 0, uint8_t(100 + record)};
    uint16_t sum = XorWords(packed.data(), uint16_t(packed.size()));
    if (big) sum = uint16_t((sum >> 8) | (sum << 8));
    if (!goodSum) sum ^= 0x0101;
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
    put16(2, sum);
    put32(6, (uint32_t(record) << 8) | 1u);
    put32(10, uint32_t(packed.size()));
    b.insert(b.end(), packed.begin(), packed.end());
    b.resize(128, 0);
    const DataAddress at = next_;
    EXPECT_EQ(WriteAtDataAddress(b.data(), 128, at, 0), 0);
    next_ += 128;
    gDataFile.segments[0].size = next_;
    EXPECT_EQ(SetRecordAddress(record, 1, at, 14 + int32_t(packed.size())), 0);
    return at;
  }
  TbxHandle Bitmap(const std::vector<int32_t>& records, int32_t bits = 160) {
    const TbxHandle h = CacheHandleNew((bits + 7) / 8, kCacheTagSelection);
    const CacheLocked p(h);
    for (int32_t r : records) p.data()[r >> 3] |= uint8_t(1u << (r & 7));
    return h;
  }
  TbxHandle Array(const std::vector<int32_t>& records) {
    const TbxHandle h = CacheHandleNew(int32_t(records.size()) * 4, kCacheTagSelection);
    std::memcpy(CacheHandleDeref(h), records.data(), records.size() * 4);
    return h;
  }
  static std::vector<int32_t> ArrayOf(TbxHandle h, int32_t count) {
    std::vector<int32_t> v(static_cast<size_t>(count));
    std::memcpy(v.data(), CacheHandleDeref(h), size_t(count) * 4);
    return v;
  }
  static int32_t ValueOf(TbxHandle image) {
    FieldValueCell c;
    return ImageGetFieldValue(image, 1, kFieldLongInteger, &c) ? c.longValue : -1;
  }
  // Puts a cached image of record (value 500 + record) in the record cache.
  static TbxHandle Cache(int32_t record) {
    const std::vector<uint8_t> packed = ImageOf(500 + record);
    const TbxHandle h =
        CacheHandleNew(kCachedPrefixBytes + int32_t(packed.size()), kCacheTagRecordBlock);
    std::memcpy(static_cast<uint8_t*>(CacheHandleDeref(h)) + kCachedPrefixBytes, packed.data(),
                packed.size());
    EXPECT_TRUE(RecordCachePut(record, 1, h));
    return h;
  }

 public:
  struct Out {
    int32_t record;
    int32_t value;  // -1 without an image
  };
  // Every record of the reader with the value of its image; images given back.

 protected:
  static std::vector<Out> Drain(RecordReader* r) {
    std::vector<Out> out;
    for (;;) {
      TbxHandle image;
      const int32_t record = ReaderNext(r, &image);
      if (record < 0) break;
      out.push_back({record, image.id ? ValueOf(image) : -1});
      ReaderReleaseImage(r, image);
    }
    return out;
  }
  static std::vector<int16_t> Runs(const BitmapCursor& c) {
    std::vector<int16_t> v(static_cast<size_t>(c.runCount));
    std::memcpy(v.data(), CacheHandleDeref(c.runs), v.size() * 2);
    return v;
  }

  DataAddress next_ = 0;
};

bool operator==(const SequentialReaderTest::Out& a, const SequentialReaderTest::Out& b) {
  return a.record == b.record && a.value == b.value;
}
void PrintTo(const SequentialReaderTest::Out& o, std::ostream* os) {
  *os << "{" << o.record << ", " << o.value << "}";
}

TEST_F(SequentialReaderTest, CursorReplaysUncachedRecordsAsRunsAndSkips) {
  const TbxHandle bitmap = Bitmap({3, 4, 5, 9});
  BitmapCursor c;
  BitmapCursorInit(&c, 1, bitmap);
  EXPECT_EQ(BitmapCursorCandidates(c), 4);
  std::vector<int32_t> got;
  TbxHandle cached;
  int32_t r = BitmapCursorNext(&c, &cached);
  // The whole bitmap is scanned before the first uncached record comes out;
  // that record has been counted off its run of 3.
  EXPECT_EQ(Runs(c), (std::vector<int16_t>{-3, 2, -3, 1}));
  for (; r >= 0; r = BitmapCursorNext(&c, &cached)) {
    EXPECT_EQ(cached.id, 0u);
    got.push_back(r);
  }
  EXPECT_EQ(got, (std::vector<int32_t>{3, 4, 5, 9}));
  EXPECT_EQ(c.handedOut, 4);
  EXPECT_EQ(BitmapCursorNext(&c, &cached), -1);
  BitmapCursorEnd(&c);
  CacheHandleDispose(bitmap);
}

TEST_F(SequentialReaderTest, CursorHandsOutCachedRecordsFirstAndSkipsThemInTheReplay) {
  const TbxHandle bitmap = Bitmap({2, 3, 4, 12});
  const TbxHandle h3 = Cache(3);
  BitmapCursor c;
  BitmapCursorInit(&c, 1, bitmap);
  TbxHandle cached;
  EXPECT_EQ(BitmapCursorNext(&c, &cached), 3);
  EXPECT_EQ(cached, h3);
  std::vector<int32_t> rest;
  for (int32_t r; (r = BitmapCursorNext(&c, &cached)) >= 0;) {
    EXPECT_EQ(cached.id, 0u);
    rest.push_back(r);
    // Record 2 is the first of the replay: the scan is over, 3 is a skip.
    if (r == 2) {
      EXPECT_EQ(Runs(c), (std::vector<int16_t>{-2, 0, -1, 1, -7, 1}));
    }
  }
  EXPECT_EQ(rest, (std::vector<int32_t>{2, 4, 12}));
  BitmapCursorEnd(&c);
  CacheHandleDispose(bitmap);
}

TEST_F(SequentialReaderTest, CursorSplitsLongRunsAndGapsAndStopsAtTheRecordCount) {
  SetRecordCount(110000);
  std::vector<int32_t> set;
  for (int32_t r = 0; r < 40000; ++r) set.push_back(r);
  set.push_back(40000 + 70000 - 1);  // a gap of 69999
  const TbxHandle bitmap = Bitmap(set, 120000);
  CacheLocked(bitmap).data()[119999 >> 3] |= 0x80;  // beyond the record count
  BitmapCursor c;
  BitmapCursorInit(&c, 1, bitmap);
  EXPECT_EQ(c.bitLimit, 110000);
  TbxHandle cached;
  std::vector<int32_t> got;
  for (int32_t r; (r = BitmapCursorNext(&c, &cached)) >= 0;) got.push_back(r);
  EXPECT_EQ(got, set);
  // The runs have counted down to 0 while replaying; their count shows the split.
  EXPECT_EQ(c.runCount, 6) << "32767 + 7233, skips 32767 + 32767 + 4465, run 1";
  BitmapCursorEnd(&c);
  CacheHandleDispose(bitmap);
}

TEST_F(SequentialReaderTest, CursorWhoseRunListCannotGrowStillHandsOutEveryRecord) {
  std::vector<int32_t> set;
  for (int32_t r = 0; r < 160; r += 2) set.push_back(r);  // 80 runs and 79 skips
  SetRecordCount(160);
  const TbxHandle bitmap = Bitmap(set);
  BitmapCursor c;
  BitmapCursorInit(&c, 1, bitmap);
  // Room for 120 entries that cannot grow: the platform refuses more memory.
  c.runs = CacheHandleNew(240, kCacheTagSequentialReader);
  CacheHandleLock(c.runs);  // a locked zone block cannot be resized
  TbxHandle cached;
  std::vector<int32_t> got;
  for (int32_t r; (r = BitmapCursorNext(&c, &cached)) >= 0;) got.push_back(r);
  EXPECT_EQ(got, set);
  EXPECT_LT(c.runCount, 120) << "the list was replayed and begun again";
  CacheHandleUnlock(c.runs);
  BitmapCursorEnd(&c);
  CacheHandleDispose(bitmap);
}

TEST_F(SequentialReaderTest, AdjacentRecordsComeFromOneReadAndAGapStartsANewOne) {
  Store(3);
  Store(4);
  Store(5);
  Gap();
  Store(9);
  const TbxHandle bitmap = Bitmap({3, 4, 5, 9});
  RecordReader r;
  ReaderInitFromBitmap(&r, 1, bitmap);
  ASSERT_EQ(r.bufferSize, 128 * 1024);
  const int64_t reads = tbx::FileReadCount();
  EXPECT_EQ(Drain(&r), (std::vector<Out>{{3, 103}, {4, 104}, {5, 105}, {9, 109}}));
  EXPECT_EQ(tbx::FileReadCount() - reads, 2) << "3-5 in one read, 9 in another";
  EXPECT_TRUE(gDamaged.empty());
  ReaderEnd(&r);
  CacheHandleDispose(bitmap);
}

TEST_F(SequentialReaderTest, DeletedOrUnstoredRecordEndsTheBlockAndComesWithoutImage) {
  Store(1);
  const DataAddress two = Store(2);
  Store(3);
  ASSERT_EQ(SetRecordAddress(2, 1, ~7, 0), 0);  // deleted: next in chain 7
  (void)two;
  const TbxHandle array = Array({1, 2, 3, 6});  // 6 was never stored
  RecordReader r;
  ReaderInitFromArray(&r, 1, array, 4);
  const int64_t reads = tbx::FileReadCount();
  EXPECT_EQ(Drain(&r), (std::vector<Out>{{1, 101}, {2, -1}, {3, 103}, {6, -1}}));
  EXPECT_EQ(tbx::FileReadCount() - reads, 2);
  ReaderEnd(&r);
  CacheHandleDispose(array);
}

TEST_F(SequentialReaderTest, EachRecordOfABlockIsCheckedOnItsOwn) {
  struct Case {
    const char* name;
    int16_t tag;
    bool goodSum;
    int32_t value;  // -1: no image
    bool damaged;
  };
  const Case cases[] = {
      {"little, good", kBlockTagLittle, true, 102, false},
      {"little, bad checksum", kBlockTagLittle, false, -1, true},
      {"0x4447 big-endian, good", kBlockTagBigChecked, true, 102, false},
      {"0x4447 big-endian, bad checksum", kBlockTagBigChecked, false, -1, true},
      {"0x4444 carries no checksum", kBlockTagBigUnchecked, false, 102, false},
      {"unknown tag", 0x1234, true, -1, true},
  };
  for (const Case& k : cases) {
    RecordCacheReleaseTable(1);
    gDamaged.clear();
    LastOSError = 0;
    Store(1);
    Store(2, k.tag, k.goodSum);
    Store(3);
    const TbxHandle array = Array({1, 2, 3});
    RecordReader r;
    ReaderInitFromArray(&r, 1, array, 3);
    const int64_t reads = tbx::FileReadCount();
    EXPECT_EQ(Drain(&r), (std::vector<Out>{{1, 101}, {2, k.value}, {3, 103}})) << k.name;
    EXPECT_EQ(tbx::FileReadCount() - reads, 1) << k.name;
    EXPECT_EQ(gDamaged, k.damaged ? std::vector<int32_t>{2} : std::vector<int32_t>{}) << k.name;
    if (k.damaged) {
      EXPECT_EQ(LastOSError, OSErr(kEngineErrBlockDamaged)) << k.name;
    }
    ReaderEnd(&r);
    CacheHandleDispose(array);
  }
}

TEST_F(SequentialReaderTest, FailedBlockReadHandsOutItsRecordsWithoutImages) {
  Store(1);
  Store(2);
  Gap();
  Store(4);
  const TbxHandle array = Array({1, 2, 4});
  RecordReader r;
  ReaderInitFromArray(&r, 1, array, 3);
  // The read and its one retry fail; the next block reads again.
  tbx::FailFileRead(1, -36, true);
  TbxHandle image;
  ASSERT_EQ(ReaderNext(&r, &image), 1);
  EXPECT_EQ(image.id, 0u);
  tbx::FailFileRead(0, 0);
  EXPECT_EQ(ReaderNext(&r, &image), 2);
  EXPECT_EQ(image.id, 0u) << "the block's own records are not lost, only their images";
  EXPECT_EQ(Drain(&r), (std::vector<Out>{{4, 104}}));
  ReaderEnd(&r);
  CacheHandleDispose(array);
}

TEST_F(SequentialReaderTest, CachedRecordsComeFromTheCacheAndASecondOneAsACopy) {
  Store(1);
  Store(2);
  Store(3);
  const TbxHandle h2 = Cache(2);
  const TbxHandle h3 = Cache(3);
  const TbxHandle array = Array({2, 3, 1});
  RecordReader r;
  ReaderInitFromArray(&r, 1, array, 3);
  const int64_t reads = tbx::FileReadCount();
  TbxHandle first, second;
  ASSERT_EQ(ReaderNext(&r, &first), 2);
  EXPECT_EQ(first, h2);
  EXPECT_EQ(gRecordCacheEntryInUse, h2) << "spared by the memory release while out";
  ASSERT_EQ(ReaderNext(&r, &second), 3);
  EXPECT_NE(second, h3);
  EXPECT_EQ(ValueOf(second), 503);
  ReaderReleaseImage(&r, second);
  ReaderReleaseImage(&r, first);
  EXPECT_EQ(gRecordCacheEntryInUse.id, 0u);
  EXPECT_EQ(RecordCacheFind(2, 1), h2) << "the cache's handle stays the cache's";
  EXPECT_EQ(Drain(&r), (std::vector<Out>{{1, 101}}));
  EXPECT_EQ(tbx::FileReadCount() - reads, 1);
  ReaderEnd(&r);
  CacheHandleDispose(array);
}

TEST_F(SequentialReaderTest, ImagesReadGoIntoTheCacheWithinTheBudgetAndOnlyWhileItIsUnchanged) {
  for (int32_t n = 0; n < 10; ++n) Store(n);
  const TbxHandle bitmap = Bitmap({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  RecordReader r;
  ReaderInitFromBitmap(&r, 1, bitmap);
  EXPECT_EQ(r.cacheBudget, 2) << "one fifth of the candidates";
  Drain(&r);
  std::vector<int32_t> cached;
  for (int32_t n = 0; n < 10; ++n)
    if (RecordCacheFind(n, 1).id) cached.push_back(n);
  EXPECT_EQ(cached, (std::vector<int32_t>{0, 1}));
  // The cached copy carries its data address and a clean prefix.
  const CachePeek p(RecordCacheFind(1, 1));
  DataAddress at = 0;
  std::memcpy(&at, p.data() + 2, 4);
  int32_t length = 0;
  EXPECT_EQ(at, GetRecordAddress(1, 1, &length));
  EXPECT_EQ(p.data()[0], 0);
  ReaderEnd(&r);

  // Plenty of memory: every image, until something changes the cache.
  RecordCacheReleaseTable(1);
  SetReaderCacheThreshold(0);
  ReaderInitFromBitmap(&r, 1, bitmap);
  EXPECT_EQ(r.cacheBudget, 10);
  TbxHandle image;
  for (int i = 0; i < 3; ++i) {
    ReaderNext(&r, &image);
    ReaderReleaseImage(&r, image);
  }
  RecordCacheRemove(15, 1);  // nothing there: no change
  Cache(15);                 // another record saved meanwhile
  Drain(&r);
  cached.clear();
  for (int32_t n = 0; n < 10; ++n)
    if (RecordCacheFind(n, 1).id) cached.push_back(n);
  EXPECT_EQ(cached, (std::vector<int32_t>{0, 1, 2}));
  ReaderEnd(&r);
  CacheHandleDispose(bitmap);
}

TEST_F(SequentialReaderTest, RecordsWithTransactionVersionsAreLeftToTheCaller) {
  Store(1);
  Store(2);
  Store(3);
  CurrentEngineProcess()->transactionActive = 1;
  ASSERT_TRUE(TransactionRecordMapSet(2, 1, TransactionSlot::NoVersion()));
  const TbxHandle array = Array({1, 2, 3});
  RecordReader r;
  ReaderInitFromArray(&r, 1, array, 3);
  EXPECT_EQ(Drain(&r), (std::vector<Out>{{1, 101}, {2, -1}, {3, 103}}));
  ReaderEnd(&r);
  TransactionRecordMapsRelease(CurrentTableState(1));
  CacheHandleDispose(array);
}

TEST_F(SequentialReaderTest, LengthsAndCountsFromOutsideAreBounded) {
  Store(1);
  // A stored length beyond any buffer: no read at all.
  const DataAddress two = next_;
  ASSERT_EQ(SetRecordAddress(2, 1, two, 1 << 20), 0);
  // A count beyond the array's handle is cut to what the handle holds.
  const TbxHandle array = Array({1, 2});
  RecordReader r;
  ReaderInitFromArray(&r, 1, array, 1000);
  EXPECT_EQ(r.arrayCount, 2);
  const int64_t reads = tbx::FileReadCount();
  EXPECT_EQ(Drain(&r), (std::vector<Out>{{1, 101}, {2, -1}}));
  EXPECT_EQ(tbx::FileReadCount() - reads, 1);
  ReaderEnd(&r);
  CacheHandleDispose(array);
}

TEST_F(SequentialReaderTest, ReaderWithoutBuffersStillHandsOutEveryRecord) {
  Store(1);
  const TbxHandle h = Cache(2);
  const TbxHandle array = Array({1, 2});
  RecordReader r;
  tbx::FailAllocation(1, true);  // no read buffer of any size
  ReaderInitFromArray(&r, 1, array, 2);
  tbx::ResetMemoryControls();
  EXPECT_EQ(r.bufferSize, 0);
  EXPECT_EQ(Drain(&r), (std::vector<Out>{{1, -1}, {2, 502}}));
  (void)h;
  ReaderEnd(&r);
  CacheHandleDispose(array);
}

TEST_F(SequentialReaderTest, OrderSelectionByAddressPutsCachedFirstThenAddressOrder) {
  Store(9);
  Store(4);
  Store(3);
  Store(5);
  Cache(5);
  const TbxHandle array = Array({3, 5, 4, 9});
  TbxHandle order;
  ASSERT_EQ(OrderSelectionByAddress(1, array, 4, &order), 0);
  EXPECT_EQ(ArrayOf(array, 4), (std::vector<int32_t>{5, 9, 4, 3}));
  ASSERT_NE(order.id, 0u);
  std::vector<int32_t> positions(4);
  std::memcpy(positions.data(), TbxHandleDeref(order), 16);
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 3, 2, 0}));
  TbxHandleDispose(order);
  // Inside a transaction nothing moves.
  CurrentEngineProcess()->transactionActive = 1;
  const TbxHandle again = Array({3, 5, 4, 9});
  EXPECT_EQ(OrderSelectionByAddress(1, again, 4, &order), 0);
  EXPECT_EQ(order.id, 0u);
  EXPECT_EQ(ArrayOf(again, 4), (std::vector<int32_t>{3, 5, 4, 9}));
  CacheHandleDispose(array);
  CacheHandleDispose(again);
}

TEST(SortByKeys, SortsTheThreeArraysTogether) {
  std::mt19937 rng(7);
  for (int32_t n : {0, 1, 2, 3, 10, 1000}) {
    for (int32_t distinct : {3, 1 << 30}) {
      std::vector<int32_t> keys(static_cast<size_t>(n)), records(keys), companion(keys);
      std::map<int32_t, int32_t> keyOf;
      for (int32_t i = 0; i < n; ++i) {
        keys[size_t(i)] = int32_t(rng() % uint32_t(distinct)) - distinct / 2;
        records[size_t(i)] = i;
        companion[size_t(i)] = -i;
        keyOf[i] = keys[size_t(i)];
      }
      SortByKeys(records.data(), keys.data(), companion.data(), 0, n - 1);
      EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << n;
      for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(keyOf[records[size_t(i)]], keys[size_t(i)]);
        EXPECT_EQ(companion[size_t(i)], -records[size_t(i)]);
      }
    }
  }
  // Already sorted and reversed inputs of some size do not exhaust the stack.
  std::vector<int32_t> keys(200000), records(200000);
  for (int32_t i = 0; i < 200000; ++i) keys[size_t(i)] = 200000 - i;
  SortByKeys(records.data(), keys.data(), nullptr, 0, 199999);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

}  // namespace
