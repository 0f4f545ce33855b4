// What typing into forms installs: the in-place editor of a hierarchical
// list is the filtered text edit.
#include "forms/entry/entry_services.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/lists/hlist.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_display.h"
#include "drawing/looks/appearance_manager.h"
#include "forms/entry/filtered_text_edit.h"
#include "gui/text/list_editor.h"
#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

TEST(EntryServices, AListItemIsEditedInTheFilteredTextEdit) {
  const bool madeMgr = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
  VI_CreateManager();
  const TbxWindow window =
      TbxWindowNew(TbxRect{50, 50, 300, 300}, nullptr, true, 2, kTbxWindowInFront, false, 0);
  TbxPortSet(TbxWindowGetPort(window));
  InstallListServices();
  InstallEntryServices();
  HListRec list{};
  HListInit(&list, false, 255);
  list.editable = 1;
  const unsigned char text[] = "\x04item";
  const TbxHandle h =
      HListAppendItem(&list, text, 1, 0, 0, 0, false, false, 0, &list.rootItem, &list.lastRootItem);
  static_cast<HListItem*>(TbxHandleDeref(h))->editable = 1;
  list.boundsRect = TbxRect{10, 10, 60, 200};
  HListLayout(&list, 0, 0, nullptr, -1, nullptr, false);
  list.selected = 1;
  ASSERT_TRUE(HListBeginEdit(&list));
  auto* edit = dynamic_cast<VFilteredTextEdit*>(ListEditorFrame(list.editor));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->AllText(), "item");
  HListDisposeEditor(&list);
  HListDispose(&list);
  RemoveEntryServices();
  RemoveListServices();
  TbxWindowDispose(window);
  DeleteVIManager();
  if (madeMgr) DeleteGlobalMemoryMgr();
}

}  // namespace
