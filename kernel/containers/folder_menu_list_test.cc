#include "kernel/containers/folder_menu_list.h"

#include <gtest/gtest.h>

#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_windows.h"

namespace {

class FolderMenuListTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateGlobalMemoryMgr()); }
  void TearDown() override {
    DisposeFolderMenuList();
    TbxNativeSetMenuBar({});
  }
};

TEST_F(FolderMenuListTest, ResetEmptiesTheListAndTakesTheLastMenusBase) {
  TbxNativeSetMenuBar({3, 7, 12});
  ResetFolderMenuList();
  FolderMenuState& s = FolderMenu();
  ASSERT_NE(s.folders, nullptr);
  EXPECT_EQ(s.base[0], 11);
  EXPECT_EQ(s.base[1], 11);
  EXPECT_EQ(s.base[2], 0);

  s.folders->AddLast(new VFolder("/tmp", kEncodingUtf8));
  s.folders->AddLast(new VFolder("/", kEncodingUtf8));
  s.entries = {12, 13};
  VArrayListPtrOf<VFolder*>* list = s.folders;
  TbxNativeSetMenuBar({4});
  ResetFolderMenuList();  // the folders are deleted (ASan sees a leak otherwise)
  EXPECT_EQ(s.folders, list) << "the list is kept, emptied";
  EXPECT_EQ(s.folders->GetCount(), 0);
  EXPECT_TRUE(s.entries.empty());
  EXPECT_EQ(s.base[0], 3);

  TbxNativeSetMenuBar({});
  ResetFolderMenuList();
  EXPECT_EQ(s.base[0], -1);
}

}  // namespace
