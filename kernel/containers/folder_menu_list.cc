#include "kernel/containers/folder_menu_list.h"

#include "platform/tbx_windows.h"

FolderMenuState& FolderMenu() {
  static FolderMenuState state;
  return state;
}

void ResetFolderMenuList() {
  FolderMenuState& s = FolderMenu();
  if (s.folders == nullptr) {
    s.folders = new VArrayListPtrOf<VFolder*>();
  } else {
    s.folders->RemoveAll(false);
  }
  s.entries.clear();
  const std::vector<int32_t> bar = TbxNativeMenuBar();
  const int32_t items = bar.empty() ? 0 : bar.back();
  s.base[0] = items - 1;
  s.base[1] = items - 1;
  s.base[2] = 0;
}

void DisposeFolderMenuList() {
  FolderMenuState& s = FolderMenu();
  if (s.folders != nullptr) {
    s.folders->RemoveAll(false);
    delete s.folders;
    s.folders = nullptr;
  }
  s.entries.clear();
}
