// Pictures of the structure's library found by number and by name.
#include "drawing/pictures/picture_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing/pictures/icon_drawing.h"
#include "drawing/pictures/picture_module.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "shell/icons/cached_resources.h"

namespace {

class PictureLibraryTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ASSERT_GT(Create("S.QzB"), 0);
  }
  static void Add(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    {
      const HandleStateSaver locked(h);
      std::memcpy(locked.data(), bytes.data(), bytes.size());
    }
    ASSERT_EQ(PseudoAddResource(h, type, id), kNoErr);
  }
  // 'PIC#' 128 with the count given and the entries.
  static void AddLibrary(int16_t count,
                         const std::vector<std::pair<std::string, int16_t>>& entries) {
    std::vector<uint8_t> b(2);
    std::memcpy(b.data(), &count, 2);
    for (const auto& [name, id] : entries) {
      std::vector<uint8_t> e(34, 0);
      e[0] = uint8_t(name.size());
      std::memcpy(e.data() + 1, name.data(), name.size());
      std::memcpy(e.data() + 32, &id, 2);
      b.insert(b.end(), e.begin(), e.end());
    }
    Add(TbxFourCC("PIC#"), 128, b);
  }
  static int16_t ByName(const std::string& name) {
    unsigned char p[256];
    p[0] = uint8_t(name.size());
    std::memcpy(p + 1, name.data(), name.size());
    return FindPictureByName(p);
  }
};

TEST_F(PictureLibraryTest, PicturesAreFoundByTheirNumberAndName) {
  AddLibrary(2, {{"Logo", 5}, {"Banner", 7}});
  Add(TbxFourCC("PICT"), 5, {0, 10, 0, 0, 0, 0, 0, 4, 0, 4});
  Add(TbxFourCC("PICT"), 6, {0, 10, 0, 0, 0, 0, 0, 4, 0, 4});
  const TbxHandle logo = FindPictResource(0, 5);
  ASSERT_TRUE(logo);
  EXPECT_EQ(TbxHandleGetSize(logo), 10);
  EXPECT_FALSE(FindPictResource(0, 6)) << "not in the library";
  EXPECT_FALSE(FindPictResource(0, 7)) << "in the library, no picture";
  EXPECT_EQ(ByName("Banner"), 7);
  EXPECT_EQ(ByName("Logo"), 5);
  EXPECT_EQ(ByName("Missing"), -1);
}

TEST_F(PictureLibraryTest, ACountPastTheBytesReadsOnlyTheEntriesThere) {
  AddLibrary(40, {{"Logo", 5}});
  EXPECT_TRUE(PictureLibraryHasId(5));
  EXPECT_FALSE(PictureLibraryHasId(0));
  EXPECT_EQ(ByName("Logo"), 5);
  AddLibrary(-3, {{"Logo", 5}});
  EXPECT_FALSE(PictureLibraryHasId(5)) << "a negative count holds nothing";
}

// The shell's picture cache loads library pictures through the lookup the
// drawing layer installs, and keeps them from being purged while used.
TEST_F(PictureLibraryTest, ThePictureCacheHoldsLibraryPicturesWhileUsed) {
  AddLibrary(1, {{"Logo", 5}});
  Add(TbxFourCC("PICT"), 5, {0, 10, 0, 0, 0, 0, 0, 4, 0, 4});
  InstallIconDrawing();
  {
    APictArray pictures(true);
    const TbxHandle logo = CacheAcquireHandle(&pictures, 5, 0);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo, FindPictResource(0, 5));
    EXPECT_EQ(CacheRelease(&pictures, 5, TbxHandle{}), 4);
    EXPECT_EQ(CacheAcquire(&pictures, 6, 0), -1) << "not in the library";
  }
  RemoveIconDrawing();
  APictArray without(true);
  EXPECT_EQ(CacheAcquire(&without, 5, 0), -1) << "no lookup installed";
}

TEST_F(PictureLibraryTest, WithoutALibraryNothingIsFound) {
  EXPECT_EQ(ByName("Logo"), -1);
  EXPECT_FALSE(FindPictResource(0, 5));
}

}  // namespace
