// The menus module: the list of the menu ids the framework's menus use,
// made by the framework start (MenusModuleInit) and deleted by its stop.
#pragma once

#include <cstdint>

#include "platform/tbx_menus.h"

// Makes the list (left absent when memory fails); nothing when it exists.
void MenusModuleStart();
// Deletes the list; the ids still taken are forgotten.
void MenusModuleStop();
bool MenusModuleStarted();
// A new platform menu of the title under an id no other menu has (from
// 1000 up), the id recorded as taken into *id; 0 (and *id 0) without the
// module or when the platform makes none.
TbxMenu NewFrameworkMenu(TbxConstPString title, int16_t* id);
// The menu's id is free again.
void ReleaseMenuId(int16_t id);
