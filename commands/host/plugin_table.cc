#include "commands/host/plugin_table.h"

#include "commands/host/host_service_table.h"
#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_resources.h"
#include "processes/time_accounting.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

namespace {

constexpr int16_t kSpecialPlugin = 14500;
constexpr TbxResType kPatternType = TbxFourCC("Pat#");

int16_t gCurrentPluginId = 0;
int32_t gSpecialDataSlot = 0;
bool gInPluginCall = false;

bool TakesSelector(const PluginEntry& e, int16_t selector) {
  if (selector == -1 || selector == -200) return e.main != nullptr;
  if (e.loaded == 0 || e.initialised == 0 || e.main == nullptr) return false;
  if (selector == -3 || selector == -4) return e.versionAbove1615 != 0;
  if (selector == -10) return e.initAnswerNot1022 == 0;
  if (selector <= -100 && selector >= -199) {
    const int16_t saved = TbxResourceFileCurrent();
    if (e.resourceFile != -1) TbxResourceFileUse(e.resourceFile);
    const bool has = bool(TbxResourceGet(kPatternType, e.pluginId));
    TbxResourceFileUse(saved);
    return has;
  }
  return true;
}

bool KeptAnswer(int16_t selector, int32_t answer) {
  if (selector == -100) return answer == 254;
  if (selector == -10) return answer != 0;
  return answer != -1;
}

// The running process's record while it runs and is not ending.
taskuser* LiveTask() {
  return CurrentTaskUser != nullptr && CurrentTaskUser->ending == 0 ? CurrentTaskUser : nullptr;
}

// Calls entry `number`'s main routine as step 5 of a broadcast says; its
// answer.  The plug-in may change the table while it runs (a host call that
// loads or clears plug-ins), so nothing of the entry is held across the call:
// its data slot travels in a local and the entry is looked up again after.
int32_t CallEntry(int16_t number, int16_t selector, void* parameter) {
  PluginEntry& before = PluginTable()[size_t(number) - 1];
  taskuser* task = LiveTask();
  const int16_t savedIndex = task != nullptr ? task->host.currentPluginIndex : 0;
  if (task != nullptr) task->host.currentPluginIndex = number;
  const int16_t savedId = gCurrentPluginId;
  gCurrentPluginId = before.pluginId;
  before.initialised = 1;
  const PluginMain main = before.main;
  const int16_t resourceFile = before.resourceFile;
  int32_t dataSlot = before.dataSlot;
  PluginInitBlock init{kPluginTokenFormat, 20, 3, 0, 0};
  const ScopedHostObject entry(HostObjectKind::kHostEntry, reinterpret_cast<void*>(&PluginCallback),
                               0);
  const bool initCall = selector == -1 || selector == -200;
  if (initCall) {
    init.hostEntry = entry.id();
    parameter = &init;
  } else if (selector != -3 && selector != -4) {
    parameter = nullptr;
  }
  if (resourceFile != -1) TbxResourceFileUse(resourceFile);
  int32_t answer = -1;
  // The plug-in's own code is time outside the host.
  const int16_t charged = TimeAccountingCategory();
  TimeAccountingResume(kTimeOutsideHost);
  main(selector, parameter, &dataSlot, &answer);
  TimeAccountingResume(charged);
  if (size_t(number) <= PluginTable().size()) {
    PluginEntry& e = PluginTable()[size_t(number) - 1];
    e.dataSlot = dataSlot;
    if (initCall) {
      e.initAnswerNot1022 = answer != 1022 ? 1 : 0;
      e.versionAbove1535 = init.pluginVersion > 1535 ? 1 : 0;
      e.versionAbove1615 = init.pluginVersion > 1615 ? 1 : 0;
      e.versionAbove1631 = init.pluginVersion > 1631 ? 1 : 0;
    }
  }
  gCurrentPluginId = savedId;
  // The process may have ended or switched records while the plug-in ran.
  if (task != nullptr && task == LiveTask()) task->host.currentPluginIndex = savedIndex;
  return answer;
}

// 64: the last entry of a plug-in number.
void PluginByNumber(PluginParamBlock* block) {
  const int16_t id = int16_t(block->paramA & 0xFFFF);
  const std::vector<PluginEntry>& table = PluginTable();
  block->paramB = 0;
  block->pointer = 0;
  for (size_t i = table.size(); i > 0; --i) {
    if (table[i - 1].pluginId != id) continue;
    block->paramB = int32_t(i);
    block->pointer = uint32_t(table[i - 1].dataSlot);
    return;
  }
}

// 169: an entry by its number.  Its main routine travels as a routine id only
// while the call lasts: no plug-in code is ever loaded, so it is never a
// resource.
void PluginByEntry(PluginParamBlock* block) {
  const int16_t n = int16_t(block->paramA & 0xFFFF);
  const std::vector<PluginEntry>& table = PluginTable();
  if (n < 1 || size_t(n) > table.size()) {
    block->paramB = 0;
    block->pointer = 0;
    block->paramC = 0;
    block->paramD = 0;
    block->text[0] = 0;
    return;
  }
  const PluginEntry& e = table[size_t(n) - 1];
  block->paramA = e.pluginId;
  const uint8_t length = e.name[0] > 31 ? 31 : e.name[0];
  block->text[0] = length;
  for (uint8_t i = 1; i <= length; ++i) block->text[i] = e.name[i];
  block->pointer = uint32_t(e.dataSlot);
  block->paramB = 0;
  block->paramC = int32_t(uint32_t(uint16_t(e.codeKind)) << 16);
  block->paramD = e.resourceFile;
}

// 23: the plug-in being called.
void CurrentPlugin(PluginParamBlock* block) { block->paramA = gCurrentPluginId; }

// 174: a fixed answer.
void NoPluginLibrary(PluginParamBlock* block) {
  block->flagA = 0;
  block->paramA = -1;
}

constexpr HostServiceRow kRows[] = {
    {23, &CurrentPlugin}, {64, &PluginByNumber}, {169, &PluginByEntry}, {174, &NoPluginLibrary}};

}  // namespace

std::span<const HostServiceRow> PluginTableServiceRows() { return kRows; }

std::vector<PluginEntry>& PluginTable() {
  static std::vector<PluginEntry> table;
  return table;
}

void ClearPluginTable() { PluginTable().clear(); }

int16_t CurrentPluginId() { return gCurrentPluginId; }
bool InPluginCall() { return gInPluginCall; }

PluginCallMark::PluginCallMark(int16_t id) : savedId_(gCurrentPluginId), savedFlag_(gInPluginCall) {
  gCurrentPluginId = id;
  gInPluginCall = true;
}
PluginCallMark::~PluginCallMark() {
  gCurrentPluginId = savedId_;
  gInPluginCall = savedFlag_;
}
int32_t SpecialPluginDataSlot() { return gSpecialDataSlot; }

int32_t BroadcastToPlugins(int16_t selector, int16_t target, void* parameter) {
  std::vector<PluginEntry>& table = PluginTable();
  const int16_t count = int16_t(table.size());
  if (target < 0 || target > count) return -1;
  const int16_t savedFile = TbxResourceFileCurrent();
  const bool savedFlag = gInPluginCall;
  gInPluginCall = true;
  int32_t result = -1;
  const bool backwards = selector == -2 && target == 0;
  const int16_t first = target != 0 ? target : (backwards ? count : int16_t(1));
  const int16_t last = target != 0 ? target : (backwards ? int16_t(1) : count);
  const int16_t step = backwards ? -1 : 1;
  for (int16_t n = first; count > 0 && (backwards ? n >= last : n <= last); n = int16_t(n + step)) {
    // A plug-in's call may change the table: take the entry afresh each time.
    if (size_t(n) > PluginTable().size()) break;
    if (TakesSelector(PluginTable()[size_t(n) - 1], selector)) {
      const int32_t answer = CallEntry(n, selector, parameter);
      if (KeptAnswer(selector, answer)) result = answer;
    }
    if (size_t(n) <= PluginTable().size() &&
        PluginTable()[size_t(n) - 1].pluginId == kSpecialPlugin)
      gSpecialDataSlot = PluginTable()[size_t(n) - 1].dataSlot;
  }
  gInPluginCall = savedFlag;
  TbxResourceFileUse(savedFile);
  return result;
}
