// The folders behind the entries the application appends to the last menu of
// its menu bar (one folder per entry), and where those entries begin.
//
// One global list for the whole program; it owns its folders.  Not
// thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/containers/array_list.h"
#include "kernel/files/vfolder.h"

struct FolderMenuState {
  // Created by the first reset, owned (its folders deleted with it).
  VArrayListPtrOf<VFolder*>* folders = nullptr;
  // The menu items of the entries appended so far.
  std::vector<int16_t> entries;
  // The menu base: the number of items of the last menu of the main frame's
  // menu bar before any entry was appended, less 1 (twice), and 0.
  int32_t base[3] = {0, 0, 0};
};

// The state (read it or append to it through the reference).
FolderMenuState& FolderMenu();
// Creates the list on first use or empties it (its folders deleted), drops
// the entries and records the menu base from the main frame's menu bar (an
// empty bar counts as a last menu of no items).
void ResetFolderMenuList();
// Deletes the list and its folders (shut-down).
void DisposeFolderMenuList();
