#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"

namespace {

IndexWorkEntry Alpha(const std::string& s, int32_t record, int32_t child = -1) {
  IndexWorkEntry e;
  e.record = record;
  e.child = child;
  e.key.type = kFieldAlpha;
  e.key.alpha[0] = uint8_t(s.size());
  std::memcpy(e.key.alpha + 1, s.data(), s.size());
  return e;
}

std::string KeyText(const IndexWorkEntry& e) {
  return std::string(reinterpret_cast<const char*>(e.key.alpha + 1), e.key.alpha[0]);
}

std::vector<std::string> Keys(TbxHandle page) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= IndexPageEntryCount(page); ++i) {
    IndexWorkEntry e;
    EXPECT_TRUE(IndexEntryRead(page, i, &e));
    out.push_back(KeyText(e) + "/" + std::to_string(e.record));
  }
  return out;
}

class IndexPageTest : public testing::Test {
 protected:
  void TearDown() override {
    for (TbxHandle h : pages_) CacheHandleDispose(h);
  }
  TbxHandle NewPage(uint8_t kind) {
    TbxHandle h = IndexPageMakeEmpty(kind);
    pages_.push_back(h);
    return h;
  }
  std::vector<TbxHandle> pages_;
};

TEST_F(IndexPageTest, AlphaEntriesKeepTheirOffsetsThroughEveryChange) {
  TbxHandle p = NewPage(kFieldAlpha);
  EXPECT_EQ(IndexPageGet16(p, kPageHeaderBytes), 2);  // T of a new page
  ASSERT_EQ(IndexPageAppend(p, Alpha("bb", 2)), 0);
  EXPECT_EQ(IndexPageGet16(p, kPageHeaderBytes), 64);  // first growth: 2 -> 64
  ASSERT_EQ(IndexPageInsertAt(1, p, Alpha("a", 1)), 0);
  ASSERT_EQ(IndexPageAppend(p, Alpha("ddd", 4)), 0);
  ASSERT_EQ(IndexPageInsertAt(3, p, Alpha("c", 3)), 0);
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"a/1", "bb/2", "c/3", "ddd/4"}));
  // Sizes: "a" 10, "bb" 12, "c" 10, "ddd" 12.
  EXPECT_EQ(IndexPageGet16(p, kPageDataLength), 44);
  ASSERT_EQ(IndexPagePutAt(p, 2, Alpha("a much longer key", 5)), 0);  // grows by 14
  ASSERT_EQ(IndexPagePutAt(p, 3, Alpha("", 6)), 0);                   // shrinks to 10
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"a/1", "a much longer key/5", "/6", "ddd/4"}));
  EXPECT_EQ(IndexPageGet16(p, kPageDataLength), 10 + 26 + 10 + 12);
  IndexPageRemoveAt(p, 1);
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"a much longer key/5", "/6", "ddd/4"}));
  IndexPageTruncate(p, 1);
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"a much longer key/5"}));
  EXPECT_EQ(IndexPageGet16(p, kPageDataLength), 26);
  EXPECT_EQ(IndexPageGet8(p, kPageModified), 1);
}

TEST_F(IndexPageTest, OffsetTableGrowsInStepsOf64AndTheHandleIn512) {
  TbxHandle p = NewPage(kFieldAlpha);
  for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(IndexPageAppend(p, Alpha(std::string(30, 'x'), i)), 0);
  // 40 entries need 82 bytes of table: (82 rounded down to 64) + 64.
  EXPECT_EQ(IndexPageGet16(p, kPageHeaderBytes), 128);
  EXPECT_EQ(CacheHandleSize(p) % 512, 0);
  EXPECT_GE(CacheHandleSize(p), kPageHeaderBytes + 128 + 40 * 40);
}

TEST_F(IndexPageTest, StoredFormRoundTripsInBothOrders) {
  for (bool foreign : {false, true}) {
    TbxHandle p = NewPage(kFieldAlpha);
    IndexPageSetLeftmost(p, 77);
    for (int32_t i = 0; i < 5; ++i) {
      ASSERT_EQ(IndexPageAppend(p, Alpha(std::string(size_t(i + 1), char('a' + i)), i, 100 + i)),
                0);
    }
    std::vector<uint8_t> stored;
    ASSERT_TRUE(IndexPageStoredForm(p, foreign, &stored));
    EXPECT_EQ(stored.size(), size_t(8 + IndexPageGet16(p, kPageDataLength) + 4 * 5));
    TbxHandle back;
    ASSERT_EQ(IndexPageFromStored(stored.data(), int32_t(stored.size()), kFieldAlpha, 128, foreign,
                                  4096, &back),
              0);
    pages_.push_back(back);
    EXPECT_EQ(Keys(back), Keys(p));
    EXPECT_EQ(IndexPageLeftmost(back), 77);
    EXPECT_EQ(IndexPageChild(back, 3), 102);
    EXPECT_EQ(IndexPageGet16(back, kPageHeaderBytes), 2 * 5 + 2);  // T = 2N + 2
    EXPECT_EQ(IndexPageGet16(back, kPageStoredSize), int16_t(stored.size()));
    EXPECT_EQ(IndexPageGet32(back, kPageAddress), 4096);
    // The first insertion grows T to the next multiple of 64 above T + 2.
    ASSERT_EQ(IndexPageInsertAt(1, back, Alpha("0", 9)), 0);
    EXPECT_EQ(IndexPageGet16(back, kPageHeaderBytes), 64);
    EXPECT_EQ(Keys(back).front(), "0/9");
    EXPECT_EQ(Keys(back).back(), "eeeee/4");
  }
}

TEST_F(IndexPageTest, ForeignFixedKeysSwapByKindAndRealsStayAsStored) {
  struct Case {
    uint8_t kind;
    std::vector<uint8_t> key;
    std::vector<uint8_t> stored;
  };
  const Case cases[] = {
      {kFieldInteger, {0x34, 0x12}, {0x12, 0x34}},
      {kFieldLongInteger, {0x78, 0x56, 0x34, 0x12}, {0x12, 0x34, 0x56, 0x78}},
      {kFieldDate, {1, 0, 2, 0, 3, 0}, {0, 1, 0, 2, 0, 3}},
      {kFieldType25, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    TbxHandle p = NewPage(c.kind);
    IndexWorkEntry e;
    e.record = 1;
    e.key.type = c.kind;
    std::memcpy(e.key.bytes, c.key.data(), c.key.size());
    ASSERT_EQ(IndexPageAppend(p, e), 0);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(IndexPageStoredForm(p, true, &stored));
    EXPECT_EQ(
        std::vector<uint8_t>(stored.begin() + 16, stored.begin() + 16 + long(c.stored.size())),
        c.stored)
        << "kind " << int(c.kind);
  }
  TbxHandle p = NewPage(kFieldReal);
  IndexWorkEntry e;
  e.key.type = kFieldReal;
  e.key.real = 1.0;
  ASSERT_EQ(IndexPageAppend(p, e), 0);
  for (bool foreign : {false, true}) {
    std::vector<uint8_t> stored;
    ASSERT_TRUE(IndexPageStoredForm(p, foreign, &stored));
    const uint8_t one[10] = {0x3f, 0xff, 0x80, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(stored.data() + 16, one, 10), 0);
  }
}

TEST_F(IndexPageTest, DamagedStoredPagesAreRefused) {
  TbxHandle p = NewPage(kFieldAlpha);
  ASSERT_EQ(IndexPageAppend(p, Alpha("abc", 1)), 0);
  ASSERT_EQ(IndexPageAppend(p, Alpha("de", 2)), 0);
  std::vector<uint8_t> good;
  ASSERT_TRUE(IndexPageStoredForm(p, false, &good));
  struct Case {
    const char* name;
    size_t offset;
    uint8_t byte;
  };
  const Case cases[] = {
      {"count above capacity", 2, 200},
      {"negative count", 3, 0x80},
      {"data length beyond the page", 1, 0x10},
      {"second offset off the entry", size_t(8 + 24 + 4), 3},
      {"alpha length above 80", 16, 81},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    bad[c.offset] = c.byte;
    TbxHandle out;
    EXPECT_EQ(
        IndexPageFromStored(bad.data(), int32_t(bad.size()), kFieldAlpha, 128, false, 512, &out),
        int16_t(55035))
        << c.name;
  }
  std::vector<uint8_t> fixed(8 + 11 + 4, 0);
  fixed[0] = 11;  // one integer entry is 10 bytes
  fixed[2] = 1;
  TbxHandle out;
  EXPECT_EQ(IndexPageFromStored(fixed.data(), int32_t(fixed.size()), kFieldInteger, 256, false, 512,
                                &out),
            int16_t(55035));
}

}  // namespace
