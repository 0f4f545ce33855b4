// The icon cache's sharing, release and purge, and AIcon's drawing through
// the drawing layer's hooks.
#include "shell/icons/icons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/tbx_icons_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "shell/icons/cached_resources.h"

namespace {

// A bitmap that counts itself, and the drawing calls the icons make.
int gBitmaps = 0;
struct CountedBitmap : VObject {
  CountedBitmap() { ++gBitmaps; }
  ~CountedBitmap() override { --gBitmaps; }
};
std::vector<std::string> gDrawn;
bool gDirect = false;
VObject* MakeBitmap(TbxHandle) { return new CountedBitmap(); }
void DrawBitmap(const VObject*, const TbxRect& r, int16_t mode) {
  gDrawn.push_back("bitmap " + std::to_string(r.left) + "," + std::to_string(r.top) + " mode " +
                   std::to_string(mode));
}
void DrawIconDirect(TbxHandle, const TbxRect& r, IconLook look, int16_t) {
  gDrawn.push_back("icon " + std::to_string(r.left) + "," + std::to_string(r.top) + " look " +
                   std::to_string(int(look)));
}
void DrawPlain(int16_t number, const TbxRect&) {
  gDrawn.push_back("plain " + std::to_string(number));
}
bool Direct() { return gDirect; }

class IconsTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    TbxFileSpec fileSpec = FileSpecOf("icons.rsrc");
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
    for (int16_t id : {128, 129, 130}) AddIcon(id);
    SetIconDrawingHooks({&MakeBitmap, &DrawBitmap, &DrawIconDirect, &DrawPlain, &Direct});
    gDrawn.clear();
    gDirect = false;
  }
  void TearDown() override {
    DisposeAppIconList();
    EXPECT_EQ(gBitmaps, 0) << "every cached bitmap deleted with its entry";
    SetIconDrawingHooks({});
    tbx::CloseAllResourceFiles();
    PseudoTest::TearDown();
  }
  static void AddIcon(int16_t id) {
    const std::vector<uint8_t> bytes = tbx_test::ColourIconBytes();
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, TbxFourCC("cicn"), id, nullptr);
  }
  static CachedResourceEntry Entry(int16_t number) {
    AIconArray* icons = GetAppIconList()->icons();
    CachedResourceEntry e{};
    EXPECT_TRUE(icons->EntryAt(icons->FindEntry(number, TbxHandle{}), &e)) << number;
    return e;
  }
};

TEST_F(IconsTest, TwoIconsOfANumberShareOneEntryLoadedUntilAPurge) {
  GetAppIconList();
  {
    AIcon first(128, false);
    AIcon second(128, false);
    EXPECT_EQ(GetAppIconList()->icons()->GetCount(), 1);
    EXPECT_EQ(Entry(128).count, 2);
    EXPECT_TRUE(first.handle());
    EXPECT_EQ(first.handle(), second.handle());
    EXPECT_EQ(first.bitmap(), second.bitmap()) << "one cached bitmap";
    EXPECT_EQ(gBitmaps, 1);
    int16_t w = 0, h = 0;
    first.GetSize(&w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
  }
  CachedResourceEntry e = Entry(128);
  EXPECT_EQ(e.count, 0);
  EXPECT_TRUE(e.handle) << "stays loaded at 0";
  EXPECT_EQ(gBitmaps, 1);
  EXPECT_GT(PurgeIconCache(1), 0);
  e = Entry(128);
  EXPECT_FALSE(e.handle);
  EXPECT_EQ(gBitmaps, 0);
  // A purged entry loads again with count 1.
  AIcon again(128, false);
  EXPECT_TRUE(again.handle());
  EXPECT_EQ(Entry(128).count, 1);
}

TEST_F(IconsTest, PurgingAByteStopsAfterOneEntryAndPinnedEntriesStay) {
  AIconArray* icons = GetAppIconList()->icons();
  for (int16_t n : {128, 129, 130}) ASSERT_GE(CacheAcquire(icons, n, 0), 0);
  for (int16_t n : {128, 129}) CacheRelease(icons, n, TbxHandle{});
  // 130 is pinned: never counted down nor purged by count.
  CachedResourceEntry pinned = Entry(130);
  pinned.count = kCacheCountPinned;
  icons->SetEntry(icons->FindEntry(130, TbxHandle{}), pinned);
  CacheRelease(icons, 130, TbxHandle{});
  CacheAcquire(icons, 130, 0);
  EXPECT_EQ(Entry(130).count, kCacheCountPinned);

  EXPECT_GT(CachePurgeUnused(icons, 1), 0);
  EXPECT_FALSE(Entry(128).handle);
  EXPECT_TRUE(Entry(129).handle) << "stopped after the first freed entry";
  EXPECT_GT(CachePurgeUnused(icons, 0), 0);
  EXPECT_FALSE(Entry(129).handle);
  EXPECT_TRUE(Entry(130).handle);
  EXPECT_EQ(CachePurgeUnused(icons, 0), 0);
}

TEST_F(IconsTest, AnArrayThatFreesAtZeroFreesAtOnceAndMissingIconsAreNotAdded) {
  AIconArray icons(true);
  ASSERT_GE(CacheAcquire(&icons, 128, 0), 0);
  const TbxHandle h = CacheAcquireHandle(&icons, 128, 0);
  ASSERT_TRUE(h);
  EXPECT_EQ(CacheRelease(&icons, 0, h), 0) << "found by handle, still used once";
  EXPECT_GT(CacheRelease(&icons, 128, TbxHandle{}), 0);
  CachedResourceEntry e{};
  ASSERT_TRUE(icons.EntryAt(0, &e));
  EXPECT_FALSE(e.handle);
  EXPECT_EQ(CacheAcquire(&icons, 999, 0), -1);
  EXPECT_EQ(icons.GetCount(), 1);
}

TEST_F(IconsTest, DrawingGoesThroughTheBitmapOrDirectlyOrThePlainIcon) {
  {
    AIcon early(128, true);  // before the application cache exists
    early.Draw(TbxRect{0, 0, 32, 32}, true, false, 0);
    EXPECT_FALSE(early.handle());
  }
  GetAppIconList();
  AIcon icon(128, false);
  const TbxRect cell{10, 20, 30, 40};  // 20 by 20
  icon.Draw(cell, true, false, 36);
  gDirect = true;
  icon.Draw(cell, false, false, 0);
  gDirect = false;
  icon.Draw(cell, false, true, 0);
  icon.DrawDimmed(cell, true, 0);
  AIcon missing(999, true);
  missing.Draw(cell, true, false, 0);
  AIcon missingQuiet(998, false);
  missingQuiet.Draw(cell, true, false, 0);
  DrawIconOnce(cell, 129, false, false, 0);
  const std::vector<std::string> want = {
      "plain 128",         "bitmap 28,19 mode 36",  // centred: (20-4)/2, (20-2)/2
      "icon 20,10 look 0", "icon 20,10 look 1",    "icon 28,19 look 2",
      "plain 999",         "bitmap 20,10 mode 0"};
  EXPECT_EQ(gDrawn, want);
}

}  // namespace
