#include "forms/objects/cv_cache.h"

#include <gtest/gtest.h>

#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

ValueCell Long(int32_t v) {
  ValueCell c;
  c.type = kValLong;
  SetCellLong(c, v);
  return c;
}

ValueCell String(const char* s) {
  ValueCell c;
  c.type = kValString;
  c.payload[0] = uint8_t(std::strlen(s));
  std::memcpy(c.payload + 1, s, c.payload[0]);
  return c;
}

TEST(VCVCache, RowsNeverStoredAnswerUndefined) {
  VCVCache cache;
  ValueCell out = Long(5);
  uint8_t flag = 9;
  EXPECT_FALSE(cache.Fetch(3, &out, &flag));
  EXPECT_EQ(out.type, kValUndefined);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(cache.Fetch(3, nullptr, &flag));  // no cell asked for
}

TEST(VCVCache, CellsAreSizedByType) {
  VCVCache cache;
  const ValueCell n = Long(7);
  cache.Store(4, &n, nullptr);
  EXPECT_FALSE(cache.IsLargeCell(4));
  const ValueCell s = String("alpha");
  cache.Store(4, &s, nullptr);
  EXPECT_TRUE(cache.IsLargeCell(4));
  ValueCell out;
  ASSERT_TRUE(cache.Fetch(4, &out, nullptr));
  EXPECT_EQ(out.type, kValString);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.payload + 1), out.payload[0]), "alpha");
  // An integer afterwards reuses the large cell.
  cache.Store(4, &n, nullptr);
  EXPECT_TRUE(cache.IsLargeCell(4));
  ASSERT_TRUE(cache.Fetch(4, &out, nullptr));
  EXPECT_EQ(CellLong(out), 7);
}

TEST(VCVCache, GrowthAndFlags) {
  VCVCache cache;
  const ValueCell n = Long(1);
  cache.Store(-1, &n, nullptr);  // index 0: capacity 1
  EXPECT_EQ(cache.cell_capacity(), 1);
  cache.Store(0, &n, nullptr);  // index 2: up to 20
  EXPECT_EQ(cache.cell_capacity(), 20);
  cache.Store(30, &n, nullptr);  // index 32: up to 40
  EXPECT_EQ(cache.cell_capacity(), 40);
  // Row -1 and row 0 never share an index.
  const ValueCell other = Long(2);
  cache.Store(0, &other, nullptr);
  ValueCell out;
  cache.Fetch(-1, &out, nullptr);
  EXPECT_EQ(CellLong(out), 1);
  // A flag of 0 past the flags array does not grow it; another one does.
  const uint8_t zero = 0, one = 1;
  cache.Store(50, nullptr, &zero);
  EXPECT_EQ(cache.flag_capacity(), 0);
  cache.Store(5, nullptr, &one);
  EXPECT_EQ(cache.flag_capacity(), 20);
  uint8_t flag = 0;
  cache.Fetch(5, nullptr, &flag);
  EXPECT_EQ(flag, 1);
}

TEST(VCVCache, OwnsTheTextsItKeeps) {
  const int64_t before = tbx::LiveHandleCount();
  {
    VCVCache cache;
    ValueCell text;
    text.type = kValText;
    const TbxHandle h = TbxHandleNew(3);
    std::memcpy(TbxHandleDeref(h), "abc", 3);
    SetCellText(text, 3, h);
    cache.Store(2, &text, nullptr);  // a deep copy
    ValueClear(&text);
    ValueCell out;
    ASSERT_TRUE(cache.Fetch(2, &out, nullptr));
    ASSERT_EQ(out.type, kValText);
    EXPECT_EQ(std::memcmp(TbxHandleDeref(CellTextHandle(out)), "abc", 3), 0);
  }
  EXPECT_EQ(tbx::LiveHandleCount(), before);
}

}  // namespace
