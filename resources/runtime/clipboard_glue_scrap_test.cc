// The clipboard wrappers and the text-edit scrap.
#include "resources/runtime/clipboard_glue_scrap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"

namespace {

constexpr OSType kText = TbxFourCC("TEXT");
constexpr OSType kPict = TbxFourCC("PICT");

class ScrapTest : public testing::Test {
 protected:
  void SetUp() override { tbx::ResetScrap(); }
  static std::string Contents(TbxHandle h) {
    HandleStateSaver saver(h);
    return std::string(saver.as<const char>(), size_t(TbxHandleGetSize(h)));
  }
};

TEST_F(ScrapTest, FlavoursAreKeptApart) {
  EXPECT_FALSE(ScrapHasType(kText));
  EXPECT_LT(ScrapDataLength(kText), 0);
  ASSERT_EQ(ScrapPut(5, kText, "hello"), kNoErr);
  ASSERT_EQ(ScrapPut(3, kPict, "\x01\x02\x03"), kNoErr);
  EXPECT_TRUE(ScrapHasType(kText));
  EXPECT_FALSE(ScrapHasType(TbxFourCC("styl")));
  TbxHandle h = TbxHandleNew(1);
  EXPECT_EQ(ScrapGet(h, kText), 5);
  EXPECT_EQ(Contents(h), "hello");
  EXPECT_EQ(ScrapGet(h, kPict), 3);
  EXPECT_EQ(TbxHandleGetSize(h), 3);
  // A missing flavour leaves the handle as it was.
  EXPECT_LT(ScrapGet(h, TbxFourCC("styl")), 0);
  EXPECT_EQ(TbxHandleGetSize(h), 3);
  // An empty block of a flavour is there but has no data.
  ASSERT_EQ(ScrapPut(0, TbxFourCC("EMPT"), nullptr), kNoErr);
  EXPECT_EQ(ScrapDataLength(TbxFourCC("EMPT")), 0);
  EXPECT_FALSE(ScrapHasType(TbxFourCC("EMPT")));
  EXPECT_EQ(ScrapPut(-1, kText, "x"), kParamErr);
  ScrapClear();
  EXPECT_FALSE(ScrapHasType(kPict));
  TbxHandleDispose(h);
}

TEST_F(ScrapTest, ChangesAreSeenAgainstTheKeptCount) {
  ScrapRememberChangeCount();
  EXPECT_FALSE(ScrapChanged());
  ScrapPut(1, kText, "a");
  EXPECT_TRUE(ScrapChanged());
  ScrapRememberChangeCount();
  EXPECT_FALSE(ScrapChanged());
  ScrapClear();
  EXPECT_TRUE(ScrapChanged());
}

TEST_F(ScrapTest, CutAndCopyGoThroughTheTextEditScrap) {
  const TbxTextEdit edit = TbxTextEditNew("alpha beta");
  TbxTextEditSetSelection(edit, 0, 5);
  TextEditCutOrCopy(edit, false);
  EXPECT_EQ(TbxTextEditText(edit), "alpha beta");
  EXPECT_EQ(tbx::TextEditScrap(), "alpha");
  EXPECT_FALSE(ScrapHasType(kText));  // not on the clipboard yet
  TbxTextEditSetSelection(edit, 5, 10);
  TextEditCutOrCopy(edit, true);
  EXPECT_EQ(TbxTextEditText(edit), "alpha");
  ASSERT_EQ(TextEditScrapExport(), kNoErr);
  EXPECT_EQ(ScrapDataLength(kText), 5);
  TextEditAutoViewOn(edit);
  EXPECT_TRUE(TbxTextEditAutoViewIsOn(edit));
  TbxTextEditDispose(edit);
}

}  // namespace
