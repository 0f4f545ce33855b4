#include "maintenance/sort/table_sort_command.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/sort/sort_table.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "maintenance/app/maintenance_services.h"
#include "maintenance/check/check_log.h"
#include "maintenance/database/structure_check_hook.h"
#include "maintenance/database/table_names.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr int32_t kSortedMarkAt = 27;  // byte of the table header block
constexpr int32_t kSortCounterAt = 8;  // 32-bit counter of the block
constexpr int16_t kSortDateId = 11;
constexpr int16_t kCompactionDateId = 5;
constexpr int16_t kPageCount = 4;
// 'STR#' 8025, the table sort's status texts.
constexpr int16_t kSortStatusList = 8025;
constexpr int16_t kSortDoneItem = 34;
constexpr int16_t kSortRunningItem = 38;

ToolsMenuHooks gHooks;

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

}  // namespace

// The collated comparison always counts accents, so no option needs to be
// switched off around the sort.
void SortTableNames(int32_t count, TableNameEntry* entries) {
  for (int32_t i = 0; i < count; ++i)
    for (int32_t j = i + 1; j < count; ++j)
      if (PStrCompareCollated(entries[i].name, entries[j].name, false) == 1)
        std::swap(entries[i], entries[j]);
}

int16_t ChooseSortTableDialog() {
  std::vector<TableNameEntry> entries(static_cast<size_t>(EngineTableCount()));
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    StructureTableName(t, entries[size_t(t - 1)].name);
    entries[size_t(t - 1)].table = t;
  }
  SortTableNames(int32_t(entries.size()), entries.data());
  std::vector<std::string> names;
  for (const TableNameEntry& e : entries) names.push_back(Text(e.name));
  const int32_t chosen = Questions().ChooseTable("Sort which table?", names);
  if (chosen < 0 || size_t(chosen) >= entries.size()) return -1;
  return entries[size_t(chosen)].table;
}

bool SortTableCommand() {
  if (!MaintenanceServicesInstalled()) {
    Questions().Alert(
        "The table sort is not available: the maintenance services are not installed.");
    LastOSError = kStructureCheckUnavailable;
    return false;
  }
  const int16_t table = ChooseSortTableDialog();
  if (table < 1) return false;
  TbxStr255 status{};
  GetIndString(status, kSortStatusList, kSortRunningItem);
  ShowCheckStatus(status, nullptr, nullptr);
  if (!SortTableSelection(table, false, true, true)) return false;
  // The sort is recorded in the table header block; the dates follow only
  // once that write has succeeded, so a failed write never reads as a sort.
  int16_t err = kNoErr;
  if (gDataFile.tableBlock && TbxHandleGetSize(gDataFile.tableBlock) >= kTableBlockHeadBytes) {
    auto* block = static_cast<uint8_t*>(TbxHandleDeref(gDataFile.tableBlock));
    block[kSortedMarkAt] = 0;
    int32_t counter;
    std::memcpy(&counter, block + kSortCounterAt, 4);
    ++counter;
    std::memcpy(block + kSortCounterAt, &counter, 4);
    err = DataHeaderWrite();
  }
  if (err == kNoErr && !gDataFile.segments.empty())
    err = TbxFlushVolume(gDataFile.segments[0].fileSpec.volume);
  if (err != kNoErr) {
    Questions().Alert("The sort of table " + std::to_string(table) +
                      " could not be recorded in the data file (error " + std::to_string(err) +
                      ").");
    LastOSError = err;
    return false;
  }
  GetIndString(status, kSortStatusList, kSortDoneItem);
  ShowCheckStatus(status, nullptr, nullptr);
  Questions().Report(Text(status).empty()
                         ? "The records of table " + std::to_string(table) + " are sorted."
                         : Text(status));
  StoreOperationDate(kSortDateId);
  StoreOperationDate(kCompactionDateId);
  return true;
}

int32_t PendingMenuCommand = 0;

void SetToolsMenuHooks(const ToolsMenuHooks& hooks) { gHooks = hooks; }

void ToolsMenuCommand(int32_t command) {
  PendingMenuCommand = 0;
  if (gHooks.standard_command && gHooks.standard_command(command)) {
    if (gHooks.unhighlight_menu) gHooks.unhighlight_menu();
    return;
  }
  const bool dialog = gHooks.dialog_open && gHooks.dialog_open();
  switch (command) {
    case kCommandPreferences:
      if (dialog && gHooks.edit_preferences) gHooks.edit_preferences();
      break;
    case kCommandReopen:
      if (gHooks.request_reopen) gHooks.request_reopen();
      [[fallthrough]];
    case kCommandQuit:
      if (gHooks.end_loop) gHooks.end_loop();
      break;
    default:
      if (command >= kCommandFirstPage && command < kCommandFirstPage + kPageCount && dialog &&
          gHooks.show_page)
        gHooks.show_page(int16_t(command - kCommandFirstPage + 1));
      break;
  }
  if (gHooks.unhighlight_menu) gHooks.unhighlight_menu();
}
