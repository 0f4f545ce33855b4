// The table sort of the maintenance ("bSort"): a table chosen by name, its
// records sorted and renumbered in that order, the sort recorded in the data
// file and the operation dates; and the dispatcher of the utility's menu
// commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A table's name (length-prefixed, 32 bytes) and number, as the choice lists
// them.
struct TableNameEntry {
  unsigned char name[32] = {};
  int16_t table = 0;
};

// Sorts the entries by name with the collated comparison: for each i, every later j is compared
// with i and the two exchanged when entry i sorts after entry j.  (No stability is promised.)
void SortTableNames(int32_t count, TableNameEntry* entries);

// The table to sort, chosen by name from every table of the structure
// (sorted); -1 when none was chosen.
int16_t ChooseSortTableDialog();

// Chooses a table and sorts it: its records are renumbered in the order of
// its sort criteria (asked for when it has none).  Then the table header
// block's byte 27 is cleared and its counter at 8 raised, the block written
// and the volumes flushed, and, once that write succeeded, the dates 'RegA'
// 11 and 5 stored.  The report's status shows 'STR#' 8025 item 38 while the
// sort runs and item 34 after it.  Nothing when no table is chosen or the
// sort is cancelled.  True when a table was sorted and the sort recorded; a
// failed write is told (LastOSError keeps its code) and stores no date.
bool SortTableCommand();

// What the dispatcher needs of the layers above: the maintenance loop's end,
// a new start of the database choice, the maintenance dialog's pages and
// preferences.  Every member optional.
struct ToolsMenuHooks {
  void (*end_loop)() = nullptr;
  void (*request_reopen)() = nullptr;
  bool (*dialog_open)() = nullptr;
  void (*show_page)(int16_t page) = nullptr;
  void (*edit_preferences)() = nullptr;
  bool (*standard_command)(int32_t command) = nullptr;  // the About and help menus
  void (*unhighlight_menu)() = nullptr;
};
void SetToolsMenuHooks(const ToolsMenuHooks& hooks);

constexpr int32_t kCommandPreferences = 0x0106000C;
constexpr int32_t kCommandReopen = 0x1F400001;
constexpr int32_t kCommandQuit = 0x1F400003;
constexpr int32_t kCommandFirstPage = 0x1F410001;  // to 0x1F410004

// A menu command the maintenance loop keeps for a later call of the
// dispatcher; 0 none.  Every dispatch clears it first.
extern int32_t PendingMenuCommand;

// Runs a menu command of the maintenance loop.
void ToolsMenuCommand(int32_t command);
