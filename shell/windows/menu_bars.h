// Process menu bars: each process owns a reference-counted menu bar over the
// platform's menu list; the front process's bar is the one shown.  The
// process menu-bar table holds the bars by slot (slot 1: the main process's
// default bar).  Commands have fixed places in the default menus and are
// enabled or disabled from a 34-byte state table.
//
// The bar's menu list is a handle of the menu ids left to right (16-bit,
// native order): the platform's list is its menu ids.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"

class VQzMenuBar : public VObject, public IRefCountable {
 public:
  // 0: an empty list; 1: a copy of the platform's current list; 2: the
  // platform's current list itself (the bar then stands for it).
  explicit VQzMenuBar(int16_t kind);
  ~VQzMenuBar() override;

  static int32_t RetainBar(VQzMenuBar* bar);
  static int32_t ReleaseBar(VQzMenuBar* bar);

  // The menu of that id among the bar's menus (0 when it has none).
  TbxMenu GetMenu(int16_t menuId) const;
  // Makes the bar's list the platform's (nothing when it already is).
  void Install();
  std::vector<int16_t> MenuIds() const;
  void SetMenuIds(const std::vector<int16_t>& ids);
  bool SharesPlatformList() const { return shared_; }
  TbxHandle ListHandle() const { return list_; }

  // Disables every menu but menuId (only item 1 of the application menu 1).
  void DisableMenusExcept(int16_t menuId);
  void DisableAllExcept(int16_t menuId);
  // Disables every menu but 1500 and 151, recording (menu, item) pairs.
  void DisableAllRecording(std::vector<std::pair<int16_t, int16_t>>* recorded);
  void ReenableRecorded(const std::vector<std::pair<int16_t, int16_t>>& recorded) const;
  void EnableAllMenus();

 private:
  TbxHandle list_{};
  bool shared_ = false;
  uint8_t flags_[2] = {1, 1};
};

// The command state table: index 1-33; 1 enabled, 255 leave alone, any
// other value disabled.
constexpr int kCommandStateCount = 34;
using CommandStateTable = uint8_t[kCommandStateCount];
// The menu of the main bar (slot 1) with that id, for 262, 8000, 8001 and
// 8002 only, when item is within its items; *item the item (0 when null).
TbxMenu FindCommandMenuItem(int32_t encoded, int16_t* item);
void MenuBarApplyItemStates(const CommandStateTable states);
void MenuBarReadItemStates(const CommandStateTable mask, CommandStateTable states);
// When the current process may act as the front one: redraws the bar, or
// highlights a title.
void MenuBarRedrawIfFront();
// After a modal dialog: while the current process shows a menu bar of the
// structure, the recorded (menu, item) pairs of the bar's own menus are
// enabled again; otherwise every menu of the bar is.  Then the bar is
// redrawn when the process is in front.  Nothing for no bar.
void RestoreMenusAfterDialog(VQzMenuBar* bar,
                             const std::vector<std::pair<int16_t, int16_t>>& recorded);
void MenuHighlightIfFront(int16_t menuId);
// The front process: the platform's menu; else the current process's bar's.
TbxMenu MenuBarGetMenu(int16_t menuId);
// Makes the bar the current process's (retained there; the old released).
void ProcessSetMenuBar(VQzMenuBar* bar);
VQzMenuBar* ProcessMenuBar(int16_t process);
// Installs a bar for process n (null: a new empty one); made current when n
// is the front process.
void ProcessInstallMenuBar(int16_t process, VQzMenuBar* bar);

// The process menu-bar table: slot 1 holds the default bar.
void MenuBarSlotSet(int16_t slot, VQzMenuBar* bar);
VQzMenuBar* MenuBarInSlot(int16_t slot);
// The default menu bar: menus 1, 8000, 262 and 8001 from the program's
// 'MENU' resources in slot 1, made the platform's bar.  False when a menu is
// missing (the bar then holds those found).
bool BuildDefaultMenuBar();

// Installs the table for the runtime's menu-bar slots (ShellGlueServices)
// and the window table's front-process menu change; removes them.
void InstallMenuBarTable();
void RemoveMenuBarTable();
