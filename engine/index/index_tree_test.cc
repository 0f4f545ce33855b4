#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/index/index_test_util.h"
#include "engine/zone/cache_handle_scope.h"
#include "platform/tbx_extended.h"

namespace index_test {
namespace {

// ---- keys of every kind from a small number v, in the order of v ----

IndexKeyValue KeyOf(uint8_t kind, int32_t v) {
  IndexKeyValue k;
  k.type = kind;
  switch (kind) {
    case kFieldAlpha:
      // "a" < "aa" < ... < "aaaaa" < "b": the order of v under any collation.
      return AlphaKey(std::string(size_t(1 + v % 5), char('a' + v / 5)));
    case kFieldReal: k.real = v * 0.5 - 7; break;
    case kFieldDate: {
      const DateRec d{int16_t(1 + v % 28), int16_t(1 + (v / 28) % 12), int16_t(1990 + v)};
      std::memcpy(k.bytes, &d, 6);
      break;
    }
    case kFieldBoolean: {
      const int16_t b = int16_t(v % 2);
      std::memcpy(k.bytes, &b, 2);
      break;
    }
    case kFieldInteger: {
      const int16_t i = int16_t(v - 20);
      std::memcpy(k.bytes, &i, 2);
      break;
    }
    case kFieldLongInteger:
    case kFieldTime: {
      const int32_t l = (v - 20) * 100000;
      std::memcpy(k.bytes, &l, 4);
      break;
    }
    case kFieldType25: std::memcpy(k.bytes, &v, 4); break;
  }
  return k;
}

// The place of v in the key order: booleans have two keys, 8-byte values one.
int32_t RankOf(uint8_t kind, int32_t v) {
  if (kind == kFieldBoolean) return v % 2;
  if (kind == kFieldType25) return 0;
  return v;
}

// The rank of the key an entry holds (inverse of KeyOf).
int32_t RankOfEntry(uint8_t kind, const IndexWorkEntry& e) {
  int16_t w;
  int32_t l;
  switch (kind) {
    case kFieldAlpha: return (e.key.alpha[1] - 'a') * 5 + e.key.alpha[0] - 1;
    case kFieldReal: return int32_t((e.key.real + 7) * 2);
    case kFieldDate: {
      DateRec d;
      std::memcpy(&d, e.key.bytes, 6);
      return d.year - 1990;
    }
    case kFieldBoolean: std::memcpy(&w, e.key.bytes, 2); return w;
    case kFieldInteger: std::memcpy(&w, e.key.bytes, 2); return w + 20;
    case kFieldLongInteger:
    case kFieldTime: std::memcpy(&l, e.key.bytes, 4); return l / 100000 + 20;
    default: return 0;
  }
}

using Model = std::multiset<std::pair<int32_t, int32_t>>;  // (rank, record)

class IndexTreeTest : public IndexTest {
 protected:
  // Checks the invariants and that the tree holds exactly the model, in order.
  void Check(uint8_t kind, const Model& model, const std::string& step) {
    std::vector<std::pair<int32_t, int32_t>> seen;
    WalkTree([&](const IndexWorkEntry& e) { seen.push_back({RankOfEntry(kind, e), e.record}); });
    ASSERT_FALSE(HasFailure()) << step;
    const std::vector<std::pair<int32_t, int32_t>> want(model.begin(), model.end());
    ASSERT_EQ(seen, want) << step;
  }
};

// ---- page capacities ----

TEST(IndexOrder, CapacitiesFollowTheEntrySize) {
  struct Case {
    uint8_t kind;
    int32_t alphaLength;
    int16_t capacity;
  };
  const Case cases[] = {
      {kFieldReal, 0, 184},    {kFieldAlpha, 16, 136},      {kFieldInteger, 0, 256},
      {kFieldBoolean, 0, 256}, {kFieldLongInteger, 0, 254}, {kFieldTime, 0, 254},
      {kFieldDate, 0, 226},    {kFieldAlpha, 80, 128},      {kFieldType25, 0, 204},
      {kFieldText, 0, 128},    {kFieldAlpha, -20, 128},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexOrderForKey(c.kind, c.alphaLength), c.capacity)
        << "kind " << int(c.kind) << " length " << c.alphaLength;
  }
  for (uint8_t type : {2, 3, 5, 7, 10, 12, 23, 26, 30}) EXPECT_FALSE(FieldTypeIsIndexable(type));
  EXPECT_EQ(FieldIndexNumber(kFieldReal, 0x8000, 4), 4);
  EXPECT_EQ(FieldIndexNumber(kFieldReal, 0, 4), -1);
  EXPECT_EQ(FieldIndexNumber(kFieldText, 0x8000, 4), -1);
}

// ---- the model test: random inserts and deletes for every key kind ----

class IndexModelTest : public IndexTreeTest, public testing::WithParamInterface<uint8_t> {};

TEST_P(IndexModelTest, RandomInsertsAndDeletesKeepEveryInvariant) {
  const uint8_t kind = GetParam();
  CreateFile();
  const int16_t index = AddIndex(kind, 2);  // 4 entries a page: many splits and merges
  ASSERT_TRUE(BeginIndexUpdate(index));
  std::mt19937 random(1234 + kind);
  Model model;
  for (int step = 0; step < 500; ++step) {
    const bool insert = model.empty() || random() % 100 < 60;
    int32_t v = int32_t(random() % 40), record = int32_t(random() % 50);
    if (!insert && random() % 4 != 0) {
      // Mostly delete an entry that is there; the key's v is the rank's v
      // except for booleans and 8-byte values, whose ranks cover many v.
      auto it = std::next(model.begin(), long(random() % model.size()));
      v = kind == kFieldBoolean ? it->first : (kind == kFieldType25 ? v : it->first);
      record = it->second;
    }
    const std::string what = (insert ? "insert " : "delete ") + std::to_string(v) + "/" +
                             std::to_string(record) + " at step " + std::to_string(step);
    if (insert) {
      ASSERT_EQ(IndexInsertKey(KeyOf(kind, v), record), 0) << what;
      model.insert({RankOf(kind, v), record});
    } else {
      bool found = false;
      ASSERT_EQ(IndexDeleteKey(KeyOf(kind, v), record, &found), 0) << what;
      const auto it = model.find({RankOf(kind, v), record});
      EXPECT_EQ(found, it != model.end()) << what;
      if (it != model.end()) model.erase(it);
    }
    Check(kind, model, what);
  }
  // Emptying the index frees every page into the chain.
  while (!model.empty()) {
    const auto it = model.begin();
    bool found = false;
    const int32_t v = kind == kFieldType25 ? 0 : it->first;
    ASSERT_EQ(IndexDeleteKey(KeyOf(kind, v), it->second, &found), 0);
    ASSERT_TRUE(found);
    model.erase(it);
    Check(kind, model, "emptying");
  }
  EXPECT_EQ(Descriptor(index).root, -1);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, IndexModelTest,
                         testing::Values(kFieldAlpha, kFieldReal, kFieldDate, kFieldBoolean,
                                         kFieldInteger, kFieldLongInteger, kFieldTime,
                                         kFieldType25),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                           return "kind" + std::to_string(int(info.param));
                         });

// ---- shapes the text fixes ----

TEST_F(IndexTreeTest, TwoNPlusOneEntriesGiveARootOverTwoHalfLeaves) {
  CreateFile();
  const int16_t index = AddIndex(kFieldLongInteger);  // n = 127
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t i = 0; i < 2 * 127 + 1; ++i) ASSERT_EQ(IndexInsertKey(LongKey(i * 3), i), 0);
  std::vector<PageInfo> pages;
  std::vector<int32_t> records;
  WalkTree([&](const IndexWorkEntry& e) { records.push_back(e.record); }, &pages);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].count, 1);
  EXPECT_EQ(pages[1].count, 127);
  EXPECT_EQ(pages[2].count, 127);
  EXPECT_EQ(records.size(), 255u);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));
}

TEST_F(IndexTreeTest, EqualKeysAreOrderedByRecordAndDeletedOneByOne) {
  CreateFile();
  const int16_t index = AddIndex(kFieldAlpha, 2);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t r : {9, 3, 7, 1, 5, 3}) ASSERT_EQ(IndexInsertKey(AlphaKey("same"), r), 0);
  ASSERT_EQ(IndexInsertKey(AlphaKey("other"), 4), 0);
  bool found = false;
  ASSERT_EQ(IndexDeleteKey(AlphaKey("same"), 7, &found), 0);
  EXPECT_TRUE(found);
  ASSERT_EQ(IndexDeleteKey(AlphaKey("same"), 4, &found), 0);
  EXPECT_FALSE(found);
  std::vector<std::pair<std::string, int32_t>> seen;
  WalkTree([&](const IndexWorkEntry& e) {
    seen.push_back(
        {std::string(reinterpret_cast<const char*>(e.key.alpha + 1), e.key.alpha[0]), e.record});
  });
  const std::vector<std::pair<std::string, int32_t>> want = {
      {"other", 4}, {"same", 1}, {"same", 3}, {"same", 3}, {"same", 5}, {"same", 9}};
  EXPECT_EQ(seen, want);
}

TEST_F(IndexTreeTest, DeletingTheLastEntryFreesTheRootForTheNextInsert) {
  CreateFile();
  const int16_t index = AddIndex(kFieldInteger);
  ASSERT_TRUE(BeginIndexUpdate(index));
  EXPECT_EQ(Descriptor(index).root, -1);
  EXPECT_EQ(Descriptor(index).pageCount, 0);
  ASSERT_EQ(IndexInsertKey(KeyOf(kFieldInteger, 5), 11), 0);
  EXPECT_EQ(Descriptor(index).root, 0);
  ASSERT_EQ(IndexDeleteKey(KeyOf(kFieldInteger, 5), 11), 0);
  IndexDescriptor d = Descriptor(index);
  EXPECT_EQ(d.root, -1);
  EXPECT_EQ(d.freeHead, 0);
  int32_t length = -1;
  EXPECT_EQ(GetIndexPageAddress(0, index, &length), kIndexFreeChainEnd);
  EXPECT_EQ(length, 0);

  ASSERT_EQ(IndexInsertKey(KeyOf(kFieldInteger, 6), 12), 0);
  d = Descriptor(index);
  EXPECT_EQ(d.root, 0);
  EXPECT_EQ(d.freeHead, -1);
  EXPECT_EQ(d.pageCount, 1);
  TbxHandle h;
  ASSERT_EQ(IndexPageLoad(0, &h), 0);
  EXPECT_EQ(IndexPageLeftmost(h), -1);
  ASSERT_EQ(IndexPageEntryCount(h), 1);
  IndexWorkEntry e;
  ASSERT_TRUE(IndexEntryRead(h, 1, &e));
  EXPECT_EQ(e.record, 12);
  IndexPageRelease(&h);
}

TEST_F(IndexTreeTest, FullPageOfEightyCharacterKeysStoresTwelveThousandFortyBytes) {
  CreateFile();
  const int16_t index = AddIndex(kFieldAlpha, 0, 80);
  EXPECT_EQ(Descriptor(index).halfOrder, 64);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t i = 0; i < 128; ++i) {
    std::string key(80, 'a');
    key[79] = char('A' + i % 26);
    key[78] = char('A' + i / 26);
    ASSERT_EQ(IndexInsertKey(AlphaKey(key), i), 0);
  }
  const int32_t root = Descriptor(index).root;
  TbxHandle h;
  ASSERT_EQ(IndexPageLoad(root, &h), 0);
  EXPECT_EQ(IndexPageEntryCount(h), 128);
  EXPECT_EQ(IndexPageGet16(h, kPageStoredSize), 12040);
  IndexPageRelease(&h);
  int32_t length = 0;
  EXPECT_GT(GetIndexPageAddress(root, index, &length), 0);
  EXPECT_EQ(length, 24 * 512);
  // One more splits it.
  ASSERT_EQ(IndexInsertKey(AlphaKey(std::string(80, 'b')), 500), 0);
  std::vector<PageInfo> pages;
  WalkTree([](const IndexWorkEntry&) {}, &pages);
  EXPECT_EQ(pages.size(), 3u);
}

TEST_F(IndexTreeTest, FindRecordUsesTheQueryOrder) {
  CreateFile();
  const int16_t index = AddIndex(kFieldReal, 2);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t i = 0; i < 30; ++i) ASSERT_EQ(IndexInsertKey(KeyOf(kFieldReal, i), 100 + i), 0);
  IndexKeyValue k = KeyOf(kFieldReal, 17);
  EXPECT_EQ(IndexFindRecord(&k, false), 117);
  k.real += 1e-9;  // within the comparison tolerance
  EXPECT_EQ(IndexFindRecord(&k, false), 117);
  k.real = 1000;
  EXPECT_EQ(IndexFindRecord(&k, false), -1);
}

TEST_F(IndexTreeTest, UpdatesSurviveTheFlushAndAReopen) {
  CreateFile();
  const int16_t index = AddIndex(kFieldAlpha);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t i = 0; i < 600; ++i) {
    ASSERT_EQ(IndexInsertKey(AlphaKey("key" + std::to_string(i * 7919 % 1000)), i), 0);
  }
  for (int32_t i = 0; i < 600; i += 3) {
    ASSERT_EQ(IndexDeleteKey(AlphaKey("key" + std::to_string(i * 7919 % 1000)), i), 0);
  }
  EndIndexUpdate();
  EXPECT_TRUE(Descriptor(index).flags & kIndexFlagChanged);
  FlushAndReopen();
  EXPECT_FALSE(Descriptor(index).flags & kIndexFlagChanged);
  ASSERT_TRUE(BeginIndexUpdate(index));
  int32_t count = 0;
  WalkTree([&](const IndexWorkEntry& e) {
    ++count;
    EXPECT_NE(e.record % 3, 0);
  });
  EXPECT_EQ(count, 400);
  // A trailing wildcard makes a prefix test; the copy-back gives the key found.
  IndexKeyValue k = AlphaKey("key" + std::to_string(5 * 7919 % 1000) + "@");
  EXPECT_EQ(IndexFindRecord(&k, true), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(k.alpha + 1), k.alpha[0]),
            "key" + std::to_string(5 * 7919 % 1000));
}

// ---- foreign byte order ----

TEST_F(IndexTreeTest, ForeignPagesAreWrittenInTheirOrderWithRealKeysAsStored) {
  CreateFile(false);
  const int16_t reals = AddIndex(kFieldReal);
  const int16_t dates = AddIndex(kFieldDate);
  ASSERT_TRUE(BeginIndexUpdate(reals));
  ASSERT_EQ(IndexInsertKey(KeyOf(kFieldReal, 3), 0x01020304), 0);
  ASSERT_EQ(IndexInsertKey(KeyOf(kFieldReal, 9), 7), 0);
  EndIndexUpdate();
  ASSERT_TRUE(BeginIndexUpdate(dates));
  ASSERT_EQ(IndexInsertKey(KeyOf(kFieldDate, 4), 2), 0);
  EndIndexUpdate();
  const DataAddress realPage = [&] {
    int32_t length;
    return GetIndexPageAddress(0, reals, &length);
  }();
  const DataAddress datePage = [&] {
    int32_t length;
    return GetIndexPageAddress(0, dates, &length);
  }();
  FlushAndReopen();

  // The disk bytes: big-endian heads, the real as its big-endian extended.
  std::vector<uint8_t> raw(8 + 36 + 8);
  ASSERT_EQ(ReadAtDataAddress(raw.data(), int32_t(raw.size()), realPage, 0, true), 0);
  const uint8_t head[8] = {0, 36, 0, 2, 0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(std::memcmp(raw.data(), head, 8), 0);
  const uint8_t entryHead[8] = {1, 2, 3, 4, 0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(std::memcmp(raw.data() + 8, entryHead, 8), 0);
  uint8_t ext[10];
  TbxDoubleToExtended80(KeyOf(kFieldReal, 3).real, ext);
  EXPECT_EQ(std::memcmp(raw.data() + 16, ext, 10), 0);
  const uint8_t offsets[8] = {0, 0, 0, 0, 0, 0, 0, 18};
  EXPECT_EQ(std::memcmp(raw.data() + 44, offsets, 8), 0);
  uint8_t date[8 + 14];
  ASSERT_EQ(ReadAtDataAddress(date, sizeof date, datePage, 0, true), 0);
  const DateRec d{int16_t(5), int16_t(1), int16_t(1994)};
  const uint8_t dateKey[6] = {
      0, uint8_t(d.day), 0, uint8_t(d.month), uint8_t(d.year >> 8), uint8_t(d.year & 0xff)};
  EXPECT_EQ(std::memcmp(date + 16, dateKey, 6), 0);

  // Read back, changed, written back and read again.
  ASSERT_TRUE(BeginIndexUpdate(reals));
  IndexKeyValue k = KeyOf(kFieldReal, 3);
  EXPECT_EQ(IndexFindRecord(&k, false), 0x01020304);
  ASSERT_EQ(IndexInsertKey(KeyOf(kFieldReal, 1), 99), 0);
  EndIndexUpdate();
  FlushAndReopen();
  ASSERT_TRUE(BeginIndexUpdate(reals));
  std::vector<int32_t> records;
  WalkTree([&](const IndexWorkEntry& e) { records.push_back(e.record); });
  EXPECT_EQ(records, (std::vector<int32_t>{99, 0x01020304, 7}));
  EndIndexUpdate();
  ASSERT_TRUE(BeginIndexUpdate(dates));
  k = KeyOf(kFieldDate, 4);
  EXPECT_EQ(IndexFindRecord(&k, false), 2);
}

// ---- damage ----

TEST_F(IndexTreeTest, StoredCountBeyondTheCapacityIsReported) {
  CreateFile();
  const int16_t index = AddIndex(kFieldLongInteger);
  ASSERT_TRUE(BeginIndexUpdate(index));
  ASSERT_EQ(IndexInsertKey(LongKey(1), 1), 0);
  int32_t length;
  const DataAddress at = GetIndexPageAddress(0, index, &length);
  FlushAndReopen();
  const int16_t bad = 255;  // above 254
  ASSERT_EQ(WriteAtDataAddress(&bad, 2, at, 2), 0);
  ASSERT_TRUE(BeginIndexUpdate(index));
  TbxHandle h;
  reporter_.reports.clear();
  EXPECT_EQ(IndexPageLoad(0, &h), kIndexErrPageDamaged);
  EXPECT_FALSE(h);
  ASSERT_EQ(reporter_.reports.size(), 1u);
  EXPECT_EQ(reporter_.reports[0].kind, "index");
  EXPECT_EQ(reporter_.reports[0].context, kIndexErrorContext);
  EXPECT_EQ(IndexInsertKey(LongKey(2), 2), kIndexErrPageDamaged);
}

TEST_F(IndexTreeTest, AChildPointingBackUpEndsWithAnError) {
  CreateFile();
  const int16_t index = AddIndex(kFieldLongInteger, 2);
  ASSERT_TRUE(BeginIndexUpdate(index));
  for (int32_t r = 0; r < 5; ++r) ASSERT_EQ(IndexInsertKey(LongKey(r), r), 0);
  const int32_t root = Descriptor(index).root;
  TbxHandle h;
  ASSERT_EQ(IndexPageLoad(root, &h), 0);
  IndexPageSetChild(h, 0, root);  // the leftmost subtree is the root itself
  IndexPageRelease(&h);
  EXPECT_EQ(IndexInsertKey(LongKey(-1), 9), kIndexErrPageDamaged);
  bool found = true;
  EXPECT_EQ(IndexDeleteKey(LongKey(-1), 9, &found), kIndexErrPageDamaged);
  IndexKeyValue k = LongKey(-1);
  EXPECT_EQ(IndexFindRecord(&k, false), -1);
  EXPECT_EQ(LastEngineError, kIndexErrPageDamaged);
}

TEST_F(IndexTreeTest, RecordHooksUpdateTheFieldsIndex) {
  CreateFile();
  const int16_t index = AddIndex(kFieldLongInteger);
  const RecordIndexHooks& hooks = GetRecordIndexHooks();
  ASSERT_NE(hooks.insert_key, nullptr);
  FieldValueCell cell;
  cell.longValue = 42;
  ASSERT_EQ(hooks.insert_key(index, cell, 8, 1, 1), 0);
  EXPECT_EQ(CurrentIndexNumber(), 0);
  ASSERT_TRUE(BeginIndexUpdate(index));
  IndexKeyValue k = LongKey(42);
  EXPECT_EQ(IndexFindRecord(&k, false), 8);
  EndIndexUpdate();
  ASSERT_EQ(hooks.remove_key(index, cell, 8, 1, 1), 0);
  EXPECT_EQ(Descriptor(index).root, -1);
  // A dangling index number is reported, and the record still saves.
  reporter_.reports.clear();
  EXPECT_EQ(hooks.insert_key(9, cell, 8, 1, 1), 0);
  EXPECT_EQ(reporter_.reports.size(), 1u);
}

}  // namespace
}  // namespace index_test
