#include "gui/menus/menus_module.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/tbx_menus.h"

namespace {

// The first id the framework's own menus take: below are the program's
// resource menus.
constexpr int16_t kFirstFrameworkMenuId = 1000;

std::vector<int16_t>* gMenuIds = nullptr;

bool Taken(int16_t id) {
  return std::find(gMenuIds->begin(), gMenuIds->end(), id) != gMenuIds->end();
}

}  // namespace

void MenusModuleStart() {
  if (gMenuIds == nullptr) gMenuIds = new (std::nothrow) std::vector<int16_t>;
}

void MenusModuleStop() {
  delete gMenuIds;
  gMenuIds = nullptr;
}

bool MenusModuleStarted() { return gMenuIds != nullptr; }

TbxMenu NewFrameworkMenu(TbxConstPString title, int16_t* id) {
  *id = 0;
  if (gMenuIds == nullptr) return 0;
  // The platform refuses an id another menu has; the next one is tried.
  for (int32_t candidate = kFirstFrameworkMenuId; candidate <= INT16_MAX; ++candidate) {
    if (Taken(int16_t(candidate))) continue;
    const TbxMenu menu = TbxMenuNew(int16_t(candidate), title);
    if (menu == 0) continue;
    gMenuIds->push_back(int16_t(candidate));
    *id = int16_t(candidate);
    return menu;
  }
  return 0;
}

void ReleaseMenuId(int16_t id) {
  if (gMenuIds == nullptr) return;
  gMenuIds->erase(std::remove(gMenuIds->begin(), gMenuIds->end(), id), gMenuIds->end());
}
