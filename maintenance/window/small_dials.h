// The small dialogs of the maintenance operations: the stop question of a
// check, the preferences, the table and index choices, and the plain
// confirmation and message of the operations' questions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ToolPreferences;

// "FDStop": 0 continue, 1 stop this part (not offered while repairing), 2
// stop everything.  Continue when the dialog cannot be had.
enum : int32_t { kStopContinue = 0, kStopPart = 1, kStopAll = 2 };
int32_t AskStop(bool repairing);
// Whether a repair is running (the stop question then offers no partial
// stop).
void SetRepairRunning(bool running);
bool RepairRunning();

// "FDPreferences" on a copy of the record, written back when accepted: the
// check log's limit takes it at once, and 'TOOL' 128 of the structure's
// companion resource file keeps it.
bool EditPreferences(ToolPreferences* preferences);

// The marks of the selection lists: a row chosen, not chosen; a table none,
// all or some of whose indexes are chosen.
enum : int16_t {
  kPictureNotChosen = 550,
  kPictureChosen = 805,
  kPictureNoneChosen = 809,
  kPictureAllChosen = 810,
  kPictureSomeChosen = 811,
};

// "FDSelectTable": every table, all selected at first; false when cancelled.
struct TableSelectionEntry {
  int32_t table = 0;
  uint8_t selected = 0;
  uint8_t spare = 0;
};
bool SelectTables(std::vector<TableSelectionEntry>* entries, bool repair);
// "FDSelectIndex": one byte per index of the data file (1 selected).
bool SelectIndexes(std::vector<uint8_t>* selected, bool repair);

// "ToolsSortTable": one of the names, chosen in a list; its index, -1 when
// none was chosen.
int32_t ChooseTableInWindow(const std::vector<std::string>& names);

// "FDConfirm": the message with No and Yes; false for No (and when the
// dialog cannot be had).  "FDMessage": the message with OK.
bool ConfirmInWindow(const std::string& message);
void MessageInWindow(const std::string& message);
