#include "engine/zone/cache_handle_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/zone/cache_zone.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int16_t kTag = 15;

std::string CacheText(TbxHandle h) {
  int32_t size = 0;
  const void* p = CacheHandlePeek(h, &size);
  return p ? std::string(static_cast<const char*>(p), size_t(size)) : std::string();
}

class CacheHandleCopyTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CacheZoneCreate(256 * 1024, 64 * 1024), 256 * 1024); }
  void TearDown() override { ResetCacheZoneForTests(); }
};

TEST_F(CacheHandleCopyTest, CopiesGoBothWaysAndLeaveTheSourceAsItWas) {
  TbxHandle plain = TbxHandleNew(5);
  std::memcpy(TbxHandleDeref(plain), "hello", 5);
  TbxHandle cached;
  ASSERT_EQ(HandleDuplicateToCache(plain, &cached, kTag), kNoErr);
  EXPECT_TRUE(CacheHandleInZone(cached));
  EXPECT_EQ(CacheHandleTag(cached), kTag);
  EXPECT_EQ(CacheText(cached), "hello");
  EXPECT_FALSE(TbxHandleGetState(plain) & kTbxHandleLocked) << "the source's state is kept";

  CacheHandleLock(cached);
  TbxHandle twin;
  ASSERT_EQ(CacheHandleDuplicate(cached, &twin, 3), kNoErr);
  EXPECT_NE(twin, cached);
  EXPECT_EQ(CacheHandleTag(twin), 3);
  EXPECT_EQ(CacheText(twin), "hello");
  EXPECT_TRUE(CacheHandleIsLocked(cached)) << "a locked source stays locked";
  CacheHandleUnlock(cached);
  EXPECT_FALSE(CacheHandleIsLocked(twin));

  TbxHandle back;
  ASSERT_EQ(CacheHandleToHandle(twin, &back), kNoErr);
  EXPECT_FALSE(CacheHandleInZone(back));
  ASSERT_EQ(TbxHandleGetSize(back), 5);
  EXPECT_EQ(std::memcmp(TbxHandleDeref(back), "hello", 5), 0);
  EXPECT_EQ(ReserveReleaseAllowed, 1) << "the flag is set back";

  for (TbxHandle h : {cached, twin}) CacheHandleDispose(h);
  TbxHandleDispose(back);
  TbxHandleDispose(plain);
}

TEST_F(CacheHandleCopyTest, FailuresLeaveNoCopy) {
  TbxHandle out = TbxHandleNew(1);
  const TbxHandle before = out;
  EXPECT_NE(HandleDuplicateToCache(TbxHandle{}, &out, kTag), kNoErr);
  EXPECT_FALSE(out);
  EXPECT_NE(LastOSError, kNoErr);
  out = before;
  EXPECT_NE(CacheHandleToHandle(TbxHandle{}, &out), kNoErr);
  EXPECT_FALSE(out);

  TbxHandle big = CacheHandleNew(1000, kTag);
  tbx::FailAllocation(1);
  EXPECT_EQ(CacheHandleToHandle(big, &out), kMemFullErr);
  EXPECT_FALSE(out);
  CacheHandleDispose(big);
  TbxHandleDispose(before);
}

}  // namespace
