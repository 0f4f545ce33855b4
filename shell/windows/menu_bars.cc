#include "shell/windows/menu_bars.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "resources/runtime/clipboard_glue_keys.h"
#include "resources/runtime/shell_glue.h"
#include "processes/process_table.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int16_t kApplicationMenu = 1;
constexpr int16_t kRecordlessMenus[] = {1500, 151};
constexpr int16_t kDefaultMenus[] = {1, 8000, 262, 8001};
constexpr int16_t kCommandMenus[] = {262, 8000, 8001, 8002};

std::map<int16_t, VQzMenuBar*> slots;

std::vector<int16_t> IdsOf(TbxHandle list) {
  std::vector<int16_t> ids;
  if (!list) return ids;
  const int32_t size = TbxHandleGetSize(list);
  ids.resize(static_cast<size_t>(size / 2));
  if (!ids.empty()) {
    TbxHandleLock(list);
    std::memcpy(ids.data(), TbxHandleDeref(list), ids.size() * 2);
    TbxHandleUnlock(list);
  }
  return ids;
}

// The item a whole-menu enable or disable touches: item 1 of the
// application menu, the whole menu (item 0) of any other.
int16_t WholeMenuItem(int16_t menuId) { return menuId == kApplicationMenu ? 1 : 0; }

VQzMenuBar* MainBar() { return MenuBarInSlot(1); }

// The front process's bar is shown; a process without one shows the
// default bar.
void InstallForFront(int16_t process) {
  VQzMenuBar* bar = ProcessMenuBar(process);
  if (bar == nullptr) bar = MainBar();
  if (bar != nullptr) bar->Install();
}

// The runtime names a slot's bar by its menu list.
TbxHandle MenuBarInSlotHandle(int16_t slot) {
  VQzMenuBar* bar = MenuBarInSlot(slot);
  return bar != nullptr ? bar->ListHandle() : TbxHandle{};
}

void SetProcessMenuBarHandle(TbxHandle list) {
  for (const auto& [slot, bar] : slots) {
    if (bar->ListHandle() == list) {
      ProcessSetMenuBar(bar);
      return;
    }
  }
}

}  // namespace

VQzMenuBar::VQzMenuBar(int16_t kind) {
  const std::vector<int16_t> current = kind == 0 ? std::vector<int16_t>() : TbxMenuBarGet();
  shared_ = kind == 2;
  list_ = TbxHandleNew(static_cast<int32_t>(current.size() * 2));
  SetMenuIds(current);
}

VQzMenuBar::~VQzMenuBar() {
  if (list_) TbxHandleDispose(list_);
}

int32_t VQzMenuBar::RetainBar(VQzMenuBar* bar) {
  if (bar == nullptr) return 0;
  bar->Retain();
  return bar->GetRefCount();
}

int32_t VQzMenuBar::ReleaseBar(VQzMenuBar* bar) { return bar != nullptr ? bar->Release() : 0; }

std::vector<int16_t> VQzMenuBar::MenuIds() const { return IdsOf(list_); }

void VQzMenuBar::SetMenuIds(const std::vector<int16_t>& ids) {
  if (!list_) return;
  TbxHandleSetSize(list_, static_cast<int32_t>(ids.size() * 2));
  if (TbxMemoryError() != 0 || ids.empty()) return;
  TbxHandleLock(list_);
  std::memcpy(TbxHandleDeref(list_), ids.data(), ids.size() * 2);
  TbxHandleUnlock(list_);
}

// The platform finds menus in its current list: the bar's list is made
// current for the look-up and the previous one put back.
TbxMenu VQzMenuBar::GetMenu(int16_t menuId) const {
  const std::vector<int16_t> ids = MenuIds();
  if (std::find(ids.begin(), ids.end(), menuId) == ids.end()) return 0;
  const std::vector<int16_t> current = TbxMenuBarGet();
  if (current == ids) return TbxMenuGet(menuId);
  TbxMenuBarSet(ids);
  const TbxMenu menu = TbxMenuGet(menuId);
  TbxMenuBarSet(current);
  return menu;
}

void VQzMenuBar::Install() {
  const std::vector<int16_t> ids = MenuIds();
  if (TbxMenuBarGet() == ids) return;
  TbxMenuBarInvalidate();
  TbxMenuBarSet(ids);
}

void VQzMenuBar::DisableMenusExcept(int16_t menuId) {
  for (int16_t id : MenuIds()) {
    if (id == menuId) continue;
    if (TbxMenu menu = GetMenu(id)) TbxMenuItemDisable(menu, WholeMenuItem(id));
  }
}

void VQzMenuBar::DisableAllExcept(int16_t menuId) {
  DisableMenusExcept(menuId);
  MenuBarRedrawIfFront();
}

void VQzMenuBar::DisableAllRecording(std::vector<std::pair<int16_t, int16_t>>* recorded) {
  for (int16_t id : MenuIds()) {
    if (id == kRecordlessMenus[0] || id == kRecordlessMenus[1]) continue;
    if (recorded != nullptr) recorded->emplace_back(id, WholeMenuItem(id));
    if (TbxMenu menu = GetMenu(id)) TbxMenuItemDisable(menu, WholeMenuItem(id));
  }
  MenuBarRedrawIfFront();
}

void VQzMenuBar::ReenableRecorded(const std::vector<std::pair<int16_t, int16_t>>& recorded) const {
  for (const auto& [id, item] : recorded)
    if (TbxMenu menu = GetMenu(id)) TbxMenuItemEnable(menu, item);
}

void VQzMenuBar::EnableAllMenus() {
  for (int16_t id : MenuIds())
    if (TbxMenu menu = GetMenu(id)) TbxMenuItemEnable(menu, WholeMenuItem(id));
  MenuBarRedrawIfFront();
}

TbxMenu FindCommandMenuItem(int32_t encoded, int16_t* item) {
  const int16_t menuId = static_cast<int16_t>(encoded >> 16);
  const int16_t wanted = static_cast<int16_t>(encoded & 0xFFFF);
  if (item != nullptr) *item = 0;
  bool known = false;
  for (int16_t id : kCommandMenus) known = known || id == menuId;
  VQzMenuBar* bar = MainBar();
  if (!known || bar == nullptr) return 0;
  const TbxMenu menu = bar->GetMenu(menuId);
  if (menu == 0 || wanted < 1 || wanted > TbxMenuCountItems(menu)) return 0;
  if (item != nullptr) *item = wanted;
  return menu;
}

void MenuBarApplyItemStates(const CommandStateTable states) {
  for (int16_t command = 1; command < kCommandStateCount; ++command) {
    if (states[command] == 255) continue;
    int16_t item = 0;
    const TbxMenu menu = FindCommandMenuItem(int32_t(CommandIndexToMenuItem(command)), &item);
    if (menu == 0) continue;
    if (states[command] == 1) TbxMenuItemEnable(menu, item);
    else TbxMenuItemDisable(menu, item);
  }
}

void MenuBarReadItemStates(const CommandStateTable mask, CommandStateTable states) {
  for (int16_t command = 1; command < kCommandStateCount; ++command) {
    if (mask[command] == 0 || states[command] != 255) continue;
    int16_t item = 0;
    const TbxMenu menu = FindCommandMenuItem(int32_t(CommandIndexToMenuItem(command)), &item);
    if (menu == 0) continue;
    states[command] = TbxMenuItemIsEnabled(menu, item) ? 1 : 0;
  }
}

void RestoreMenusAfterDialog(VQzMenuBar* bar,
                             const std::vector<std::pair<int16_t, int16_t>>& recorded) {
  if (bar == nullptr) return;
  const ProcessEntry* self = ProcessEntryAt(GetCurrentProcessNum());
  if (self != nullptr && self->structureMenuBar != 0) {
    const std::vector<int16_t> ids = bar->MenuIds();
    for (const auto& [id, item] : recorded) {
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
      if (TbxMenu menu = bar->GetMenu(id)) TbxMenuItemEnable(menu, item);
    }
  } else {
    bar->EnableAllMenus();
  }
  MenuBarRedrawIfFront();
}

void MenuBarRedrawIfFront() {
  if (ProcessIsFront()) TbxMenuBarDraw();
}

void MenuHighlightIfFront(int16_t menuId) {
  if (ProcessIsFront()) TbxMenuHighlight(menuId);
}

TbxMenu MenuBarGetMenu(int16_t menuId) {
  if (GetCurrentProcessNum() == 0 || GetCurrentProcessNum() == FrontProcessNum(false))
    return TbxMenuGet(menuId);
  VQzMenuBar* bar = ProcessMenuBar(GetCurrentProcessNum());
  return bar != nullptr ? bar->GetMenu(menuId) : 0;
}

VQzMenuBar* ProcessMenuBar(int16_t process) {
  const ProcessEntry* e = ProcessEntryAt(process);
  return e != nullptr ? dynamic_cast<VQzMenuBar*>(e->menuBar) : nullptr;
}

void ProcessInstallMenuBar(int16_t process, VQzMenuBar* bar) {
  ProcessEntry* e = ProcessEntryAt(process);
  if (e == nullptr) return;
  if (bar != nullptr) bar->Retain();
  else bar = new (std::nothrow) VQzMenuBar(0);
  if (bar == nullptr) return;
  IRefCountable* old = e->menuBar;
  e->menuBar = bar;
  if (old != nullptr) old->Release();
  if (process == FrontProcessNum(false)) {
    bar->Install();
    TbxMenuBarDraw();
  }
}

void ProcessSetMenuBar(VQzMenuBar* bar) { ProcessInstallMenuBar(GetCurrentProcessNum(), bar); }

void MenuBarSlotSet(int16_t slot, VQzMenuBar* bar) {
  if (bar != nullptr) bar->Retain();
  auto it = slots.find(slot);
  if (it != slots.end()) {
    it->second->Release();
    slots.erase(it);
  }
  if (bar != nullptr) slots[slot] = bar;
}

VQzMenuBar* MenuBarInSlot(int16_t slot) {
  const auto it = slots.find(slot);
  return it != slots.end() ? it->second : nullptr;
}

bool BuildDefaultMenuBar() {
  bool all = true;
  std::vector<int16_t> ids;
  for (int16_t id : kDefaultMenus) {
    TbxMenu menu = TbxMenuGet(id);
    if (menu == 0) menu = TbxMenuLoad(id);
    if (menu == 0) {
      all = false;
      continue;
    }
    ids.push_back(id);
  }
  TbxMenuBarSet(ids);
  VQzMenuBar* bar = new (std::nothrow) VQzMenuBar(1);
  if (bar == nullptr) return false;
  MenuBarSlotSet(1, bar);
  bar->Release();
  TbxMenuBarDraw();
  return all;
}

void InstallMenuBarTable() {
  ShellGlueServices services;
  services.menu_bar_in_slot = &MenuBarInSlotHandle;
  services.set_process_menu_bar = &SetProcessMenuBarHandle;
  SetShellGlueServices(services);
  SetProcessMenuBarInstaller(&InstallForFront);
}

void RemoveMenuBarTable() {
  SetShellGlueServices(ShellGlueServices());
  SetProcessMenuBarInstaller(nullptr);
  for (auto& [slot, bar] : slots) bar->Release();
  slots.clear();
}
