#include "commands/host/plugin_callback.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "commands/host/dialog_form_services.h"
#include "commands/host/dialog_list_services.h"
#include "commands/host/drag_property_services.h"
#include "commands/host/dialog_services.h"
#include "commands/host/language_window_services.h"
#include "commands/host/form_window_services.h"
#include "commands/host/host_service_table.h"
#include "commands/host/memory_services.h"
#include "commands/host/plugin_commands.h"
#include "commands/host/plugin_table.h"
#include "commands/host/semaphore_services.h"
#include "commands/host/state_services.h"
#include "commands/host/system_services.h"
#include "engine/context/engine_errors.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/record_helpers.h"
#include "shell/app/runtime_services.h"
#include "shell/debug/debug_log.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "processes/time_accounting.h"

namespace {

constexpr int16_t kLastService = 607;

// How the entry itself answers a number before any family serves it.
enum class Entry : uint8_t {
  kUnserved = 0,  // a family's routine (host_service_table.h), else -1
  kNoEffect,      // accepted, does nothing
  kFixed,         // a fixed answer (FixedAnswer)
  kKeyboard,      // the keyboard-mapping selectors, served by the shell
};

constexpr int16_t kNoEffectNumbers[] = {
    39, 52, 53, 54, 55, 58, 59, 62, 63, 70, 71, 72, 77, 78, 79, 100, 101, 105, 154, 155, 168, 304,
    344, 345, 402, 415, 439, 500, 501, 502, 503, 533, 534, 535, 538, 539, 554, 555, 583, 593, 597,
    601,
    // Negative 602 to 604 reach the ordinary path and do nothing.
    602, 603, 604};
constexpr int16_t kFixedNumbers[] = {21,  22,  423, 435, 436, 520, 521, 526, 530,
                                     437, 119, 186, 45,  104, 120, 248, 429, 129};
constexpr int16_t kKeyboardNumbers[] = {591, 592, 598, 599};

// The services that do nothing while the task's record services are blocked.
// clang-format off
constexpr std::array<std::array<int16_t, 2>, 11> kGuardedRanges = {{
    {1, 8},   {13, 20}, {24, 31}, {36, 36},   {40, 44},   {48, 49},
    {51, 51}, {57, 57}, {73, 76}, {166, 166}, {559, 559},
}};
// clang-format on

using EntryTable = std::array<Entry, kLastService + 1>;

constexpr EntryTable MakeEntryTable() {
  EntryTable table{};
  for (const int16_t n : kNoEffectNumbers) table[n] = Entry::kNoEffect;
  for (const int16_t n : kFixedNumbers) table[n] = Entry::kFixed;
  for (const int16_t n : kKeyboardNumbers) table[n] = Entry::kKeyboard;
  return table;
}
constexpr EntryTable kEntries = MakeEntryTable();

using RoutineTable = std::array<HostServiceRoutine, kLastService + 1>;

// The families' routines by number, gathered once.  A number the entry
// answers itself keeps the entry's answer.
const RoutineTable& Routines() {
  static const RoutineTable table = [] {
    RoutineTable t{};
    for (const auto rows :
         {RecordServiceRows(),         SetServiceRows(),           ResourceServiceRows(),
          SemaphoreServiceRows(),      ChecksumServiceRows(),      MemoryServiceRows(),
          ProcessServiceRows(),        PluginTableServiceRows(),   TaskServiceRows(),
          WindowServiceRows(),         StateServiceRows(),         MethodCodeServiceRows(),
          SystemServiceRows(),         PrintServiceRows(),         TextServiceRows(),
          ResourceFileServiceRows(),   ProcessWindowServiceRows(), EnvironmentServiceRows(),
          SmallServiceRows(),          EventServiceRows(),         ProcessLifeServiceRows(),
          FieldServiceRows(),          ImageServiceRows(),         StructureServiceRows(),
          VariableServiceRows(),       CodeServiceRows(),          ShellStateServiceRows(),
          ReferenceServiceRows(),      MethodSupportServiceRows(), QuerySortServiceRows(),
          FormWindowServiceRows(),     DialogServiceRows(),        DialogFormServiceRows(),
          LanguageWindowServiceRows(), DialogListServiceRows(),    DragPropertyServiceRows()})
      for (const HostServiceRow& row : rows)
        if (row.number >= 1 && row.number <= kLastService &&
            kEntries[row.number] == Entry::kUnserved)
          t[row.number] = row.serve;
    return t;
  }();
  return table;
}

bool IsGuarded(int16_t s) {
  return std::any_of(kGuardedRanges.begin(), kGuardedRanges.end(),
                     [s](const auto& range) { return s >= range[0] && s <= range[1]; });
}

bool RecordServicesBlocked() {
  return CurrentTaskUser != nullptr && CurrentTaskUser->host.recordServicesBlocked != 0;
}

void FixedAnswer(int16_t s, PluginParamBlock* block) {
  switch (s) {
    case 437:
      block->paramC = 0;
      block->result = -1;
      break;
    case 119:
    case 186:
      block->result = -1;
      block->paramB = 10000;
      break;
    case 45: block->paramA = 1; break;
    case 104:
    case 120:
    case 248:
    case 429: block->paramA = 0; break;
    case 129: block->pointer = 0; break;
    default:  // 21, 22, 423, 435, 436, 520, 521, 526, 530
      block->result = -1;
      break;
  }
}

void Dispatch(int16_t s, bool blocked, PluginParamBlock* block) {
  if (s < 1 || s > kLastService) {
    block->result = -1;
    return;
  }
  if (blocked && IsGuarded(s)) return;
  switch (kEntries[s]) {
    case Entry::kNoEffect: return;
    case Entry::kFixed: FixedAnswer(s, block); return;
    case Entry::kKeyboard: AppHostServiceEntry(s, block); return;
    case Entry::kUnserved:
      if (const HostServiceRoutine serve = Routines()[s]) {
        serve(block);
      } else {
        block->result = -1;
      }
      return;
  }
}

}  // namespace

void PluginCallback(int16_t service, PluginParamBlock* block) {
  if (block == nullptr) return;
  if (service >= 602 && service <= 604) {
    ServeNamedSemaphore(service, block);
    return;
  }
  DebugLogExternCall(service);
  // -32768 has no positive twin and is out of range either way.
  const int16_t s = service < 0 && service != INT16_MIN ? int16_t(-service) : service;
  block->nativeReals = 1;
  block->result = 0;
  const int16_t savedQuietDepth = QuietSectionDepth;
  const uint8_t savedPurgeAllowed = CachePurgeAllowed;
  // A plug-in's call into the host is the host's time, not the plug-in's.
  const bool outsideHost = TimeAccountingCategory() == kTimeOutsideHost;
  if (outsideHost) TimeAccountingPause();
  Dispatch(s, RecordServicesBlocked(), block);
  if (outsideHost) TimeAccountingResume(kTimeOutsideHost);
  DebugLogEndCall();
  LastEngineError = 0;
  CachePurgeAllowed = savedPurgeAllowed;
  QuietSectionDepth = savedQuietDepth;
}

namespace {

// The debug log names the plug-in the running task calls for (0 for none)
// from the table, which no plug-in is ever loaded into.
int16_t PluginTableCount() { return int16_t(PluginTable().size()); }
// The entry in the layout the log reads (its name, its resource file), made
// afresh for each question.
const uint8_t* PluginTableEntry(int16_t n) {
  static uint8_t image[kPluginEntrySize];
  if (n < 1 || size_t(n) > PluginTable().size()) return nullptr;
  const PluginEntry& e = PluginTable()[size_t(n) - 1];
  std::memset(image, 0, sizeof image);
  std::memcpy(image, e.name, sizeof e.name);
  std::memcpy(image + 72, &e.resourceFile, sizeof e.resourceFile);
  return image;
}
int16_t CurrentPluginIndex() {
  return CurrentTaskUser != nullptr ? CurrentTaskUser->host.currentPluginIndex : 0;
}

}  // namespace

void InstallHostEntry() {
  ClearPluginTable();
  ClearPluginCommandTable();
  SetFrameworkHostEntry(&PluginCallback);
  SetDebugLogPluginHooks({&PluginTableCount, &PluginTableEntry, &CurrentPluginIndex});
}

void RemoveHostEntry() {
  ReleaseHostFolders();
  ReleaseLentHandleData();
  ReleaseConverterDescriptions();
  ClearPluginTable();
  SetFrameworkHostEntry(nullptr);
  SetDebugLogPluginHooks({});
}
