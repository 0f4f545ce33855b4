// The text-edit record of an entry area on the older paths: placed over
// the area moved up by the offset, in the area's font, size and style.
#include "forms/entry/entry_text_edit.h"

#include <gtest/gtest.h>

#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

TEST(EntryTextEditRecord, MadeOverTheAreaInItsFontMovedUpByTheOffset) {
  const TbxWindow w =
      TbxWindowNew(TbxRect{60, 60, 260, 360}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  ASSERT_NE(w, TbxWindow{});
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(w));
  const TbxRect area{40, 20, 60, 200};
  const TbxTextEdit at = NewEntryTextEdit(area, 3, 14, 1, 0, false, nullptr);
  const TbxTextEdit up = NewEntryTextEdit(area, 3, 14, 1, 6, false, nullptr);
  ASSERT_NE(at, 0u);
  ASSERT_NE(up, 0u);
  for (const TbxTextEdit e : {at, up}) TbxTextEditInsert("abc", 3, e);
  EXPECT_EQ(TbxTextEditText(up), "abc");
  EXPECT_EQ(TbxTextEditGetPoint(0, at).v - TbxTextEditGetPoint(0, up).v, 6);
  const TbxTextStyle s = TbxTextEditStyleAt(up, 1);
  EXPECT_EQ(s.font, 3);
  EXPECT_EQ(s.size, 14);
  EXPECT_EQ(s.face, 1);
  TbxTextEditDispose(at);
  TbxTextEditDispose(up);
  TbxPortSet(saved);
  TbxWindowDispose(w);
}

}  // namespace
