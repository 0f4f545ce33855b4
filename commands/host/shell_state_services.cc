#include "commands/host/shell_state_services.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/builtin/selection_range_arrays.h"
#include "commands/host/host_service_table.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/datafile/data_file.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "resources/runtime/dates.h"
#include "shell/app/about_box.h"
#include "shell/app/engine_glue.h"
#include "shell/app/process_end.h"
#include "shell/app/shell_globals.h"
#include "processes/process_globals.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_provider.h"
#include "shell/toolbar/toolbar.h"
#include "shell/toolbar/tooltips.h"
#include "shell/windows/event_call_patches.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int32_t kNameEntryBytes = 32;
constexpr int32_t kArrayEntryBytes = 42;
constexpr int32_t kArrayEntryField = 38;
constexpr int32_t kArrayEntryTable = 40;
// The seven standard items are the edit commands 17 to 23 of the state
// table (undo, cut, copy, paste, clear, select all, show clipboard).
constexpr int16_t kStandardItems = 7;
constexpr int16_t kFirstStandardCommand = 17;

bool IsWindow(uint32_t id) { return id != 0 && TbxNativeWindowExists(id); }

// A new handle of 32-byte length-prefixed names, one per record of each
// list in turn; name reads the record's name into a 256-byte string.
template <typename NameOf>
void AnswerNames(PluginParamBlock* block, const std::vector<TbxHandle>& first,
                 const std::vector<TbxHandle>& second, NameOf nameOf) {
  block->paramA = int32_t(first.size());
  block->paramB = int32_t(second.size());
  const TbxHandle names = TbxHandleNew(int32_t(first.size() + second.size()) * kNameEntryBytes);
  block->result = TbxMemoryError();
  if (!names) {
    block->pointer = 0;
    if (block->result == 0) block->result = -108;
    return;
  }
  uint8_t* out = static_cast<uint8_t*>(TbxHandleDeref(names));
  for (const auto* list : {&first, &second})
    for (const TbxHandle record : *list) {
      unsigned char name[256];
      nameOf(record, name);
      const uint8_t n = uint8_t(std::min<int>(name[0], kNameEntryBytes - 1));
      std::memset(out, 0, kNameEntryBytes);
      out[0] = n;
      std::memcpy(out + 1, name + 1, n);
      out += kNameEntryBytes;
    }
  block->pointer = names.id;
}

AccountTables* CurrentAccountTables() {
  VSecurityManager* manager = GetSecurityManager();
  if (manager == nullptr || manager->provider() == nullptr) return nullptr;
  return &manager->provider()->tables();
}

void ServeUserNames(PluginParamBlock* block) {
  static const std::vector<TbxHandle> kNone;
  AccountTables* tables = CurrentAccountTables();
  AnswerNames(block, tables ? tables->users : kNone, tables ? tables->groups : kNone,
              AccountNameOf);
}

// A member list opens with its 32-byte length-prefixed name.
void MemberListNameOf(TbxHandle list, TbxPString out) {
  out[0] = 0;
  if (!TbxHandleIsValid(list) || TbxHandleGetSize(list) < kNameEntryBytes) return;
  const uint8_t* data = static_cast<const uint8_t*>(TbxHandleDeref(list));
  const uint8_t n = uint8_t(std::min<int>(data[0], kNameEntryBytes - 1));
  out[0] = n;
  std::memcpy(out + 1, data + 1, n);
}

void ServeGroupNames(PluginParamBlock* block) {
  static const std::vector<TbxHandle> kNone;
  AccountTables* tables = CurrentAccountTables();
  AnswerNames(block, tables ? tables->userLists : kNone, tables ? tables->groupLists : kNone,
              MemberListNameOf);
}

// The id registered for object under kind, kept in *id: registered again
// only when *id no longer names it (first use, or the routine changed), so
// that repeated calls do not fill the registry.
uint32_t KeptId(uint32_t* id, HostObjectKind kind, void* object, int32_t size) {
  if (*id == 0 || HostObjectResolve(*id, kind) != object) {
    if (*id != 0) HostObjectRelease(*id);
    *id = HostObjectRegister(kind, object, size);
  }
  return *id;
}

void ServeCacheShortageRoutine(PluginParamBlock* block) {
  static uint32_t id = 0;
  const CacheZoneFlushProc routine = GetCacheZoneFlushProc();
  block->pointer = routine ? KeptId(&id, HostObjectKind::kCacheShortageRoutine,
                                    reinterpret_cast<void*>(routine), 0)
                           : 0;
}

void ServeEngineValues(PluginParamBlock* block) {
  static uint32_t retryId = 0;
  KeptId(&retryId, HostObjectKind::kBuffer, &EngineRetryCount, sizeof EngineRetryCount);
  block->pointer = uint32_t(int32_t(LastEngineError));
  block->paramA = EngineFailed;
  block->paramB = int32_t(retryId);
}

void ServeRaiseShellFlags(PluginParamBlock*) {
  GetShellGlobals()->raisedWord = 1;
  GetShellGlobals()->raisedByte = 1;
}

void ServeShellFlagsRaised(PluginParamBlock* block) {
  const ShellGlobals* g = GetShellGlobals();
  block->paramA = g->raisedWord != 0 || g->raisedByte != 0 ? 1 : 0;
}

void ServeFirstPaletteFlag(PluginParamBlock*) { GetShellGlobals()->paletteFlags[0] = 1; }

void ServeShellRecord(PluginParamBlock* block) {
  static uint32_t id = 0;
  ShellGlobals* g = GetShellGlobals();
  block->pointer = KeptId(&id, HostObjectKind::kBuffer, g, sizeof *g);
}

void ServeToolBarOption(PluginParamBlock* block) {
  const ToolBarQz* bar = GetToolBar();
  block->paramA = bar != nullptr ? int8_t(bar->tbarSetting()) : 0;
}

void ServeSetToolBarOption(PluginParamBlock* block) {
  if (ToolBarQz* bar = GetToolBar()) bar->SetTBarSetting(uint8_t(block->paramA & 0xFF), false);
}

void ServeTrackControl(PluginParamBlock* block) {
  const TbxControl control = TbxControl(block->paramA);
  if (control == 0 || TbxControlWindow(control) == 0) {
    block->result = -1;
    return;
  }
  TbxControlAction action = nullptr;
  if (block->paramC != 0) {
    void* routine = HostObjectResolve(uint32_t(block->paramC), HostObjectKind::kControlAction);
    if (routine == nullptr) {
      block->result = -1;
      return;
    }
    action = reinterpret_cast<TbxControlAction>(routine);
  }
  TbxPoint start;
  std::memcpy(&start, &block->paramB, sizeof start);
  block->shortOut = TbxControlTrack(control, start, action);
}

void ServeMenuItemStates(PluginParamBlock* block) {
  CommandStateTable states;
  std::memset(states, 255, sizeof states);
  for (int16_t bit = 0; bit < kStandardItems; ++bit)
    states[kFirstStandardCommand + bit] = (block->paramA >> bit) & 1 ? 1 : 0;
  MenuBarApplyItemStates(states);
}

void ServeNewWindow(PluginParamBlock* block) {
  const auto* bounds = static_cast<const TbxRect*>(
      HostObjectResolve(uint32_t(block->paramA), HostObjectKind::kRect, sizeof(TbxRect)));
  if (bounds == nullptr) {
    block->pointer = 0;
    block->result = -1;
    return;
  }
  unsigned char title[256];
  const uint8_t n = std::min<uint8_t>(block->text[0], sizeof block->text - 1);
  title[0] = n;
  std::memcpy(title + 1, block->text + 1, n);
  const TbxWindow window =
      TbxWindowNew(*bounds, title, (block->paramC & 0xFF) != 0, int16_t(block->paramB & 0xFFFF),
                   kTbxWindowInFront, false, block->paramD);
  block->pointer = window;
  if (window != 0) TbxPortSet(TbxWindowPort(window));
}

void ServeNativeWindow(PluginParamBlock* block) {
  uint32_t window = block->pointer;
  if (window == 0) window = TbxPortWindow(TbxPortGet());
  if (!IsWindow(window)) {
    block->result = -1;
    return;
  }
  // Windows travel as their native ids; no device contexts exist here.
  block->pointer = window;
  block->paramA = 0;
}

void ServeSelectionToArrays(PluginParamBlock* block) {
  const int32_t count = block->paramC;
  const TbxHandle entries{block->pointer};
  if (count < 0 || (count > 0 && (!entries || !TbxHandleIsValid(entries) ||
                                  TbxHandleGetSize(entries) / kArrayEntryBytes < count))) {
    block->result = -1;
    return;
  }
  std::vector<NamedArrayField> fields(static_cast<size_t>(count));
  if (count > 0) {
    const uint8_t* data = static_cast<const uint8_t*>(TbxHandleDeref(entries));
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + i * kArrayEntryBytes;
      std::memcpy(fields[size_t(i)].name, e, sizeof fields[size_t(i)].name);
      std::memcpy(&fields[size_t(i)].field, e + kArrayEntryField, 2);
      std::memcpy(&fields[size_t(i)].table, e + kArrayEntryTable, 2);
    }
  }
  if (!SelectionRangeToNamedArrays(block->paramA, block->paramB, fields.data(), count)) {
    block->result = -1;
    return;
  }
  block->result = LastEngineError;
}

void ServeLanguageFlag(PluginParamBlock* block) {
  const WindowEntry* entry = block->pointer != 0 ? WindowEntryFind(block->pointer, false) : nullptr;
  if (entry == nullptr) {
    block->result = -1;
    return;
  }
  block->flagA = entry->languageWindow;
}

void ServeSetLanguageFlag(PluginParamBlock* block) {
  // Registering an id that names no window would leave an entry behind.
  WindowEntry* entry = IsWindow(block->pointer) ? WindowEntryFind(block->pointer, true) : nullptr;
  if (entry == nullptr) {
    block->result = -1;
    return;
  }
  entry->languageWindow = uint8_t(block->paramA & 0xFF);
}

void ServeShellSetting(PluginParamBlock* block) { block->paramD = GetShellGlobals()->setting; }

void ServeCenturyWindow(PluginParamBlock* block) {
  const CenturyWindow window = CurrentCenturyWindow();
  // A pivot of 0 is answered as the plain window, 30 and 19, whatever the
  // century.
  const bool plain = window.pivot == 0;
  block->paramA = plain ? 30 : window.pivot;
  block->paramB = plain ? 19 : window.base / 100;
}

void ServeRunningTask(PluginParamBlock* block) {
  taskuser* task = CurrentTaskUser;
  if (task == nullptr) {
    block->pointer = 0;
    return;
  }
  // An opaque id: it names the record and grants no bytes of it.
  uint32_t& id = task->host.taskRecordId;
  if (id == 0 || HostObjectResolve(id, HostObjectKind::kBuffer) != task)
    id = HostObjectRegister(HostObjectKind::kBuffer, task, 0);
  block->pointer = id;
}

void ServePictureInfo(PluginParamBlock* block) {
  // The drawing layer's test of a picture header (a size word, then a frame
  // whose bottom and right are not above or left of its top and left).
  TbxRect frame{};
  const TbxHandle picture{block->pointer};
  block->result = picture && TbxPictureGetFrame(picture, &frame) && frame.bottom >= frame.top &&
                          frame.right >= frame.left
                      ? 1
                      : 0;
}

// The tip or label of a tool bar button: the text of text with 'TIPS' in
// longOut, else of name; at (paramC, paramD) with 'WHER' in paramB.  A
// caller with a frame of its own (a chart's zone, a view) hands the frame
// as a handle of one rectangle in paramA instead of an item: the tip is
// shown for that frame of the current port.
void ServeToolBarTip(PluginParamBlock* block) {
  const bool tip = uint32_t(block->longOut) == TbxFourCC("TIPS");
  const uint8_t* source = tip ? block->text : block->name;
  const size_t capacity = tip ? sizeof block->text : sizeof block->name;
  const std::string text(reinterpret_cast<const char*>(source + 1),
                         std::min<size_t>(source[0], capacity - 1));
  const bool placed = uint32_t(block->paramB) == TbxFourCC("WHER");
  const int16_t h = placed ? int16_t(block->paramC) : 0, v = placed ? int16_t(block->paramD) : 0;
  const TbxHandle frame{uint32_t(block->paramA)};
  if (TbxHandleIsValid(frame) && TbxHandleGetSize(frame) == int32_t(sizeof(TbxRect))) {
    TbxRect tool{};
    std::memcpy(&tool, TbxHandleDeref(frame), sizeof tool);
    ShowToolTip(text, tool, h, v);
    return;
  }
  if (!ToolBarShowItemTip(int16_t(block->paramA), text, h, v)) block->result = -1;
}

// Quits at once: the quit sequence (the data flushed, the processes ended),
// the process table freed, then the program ends.  Inside a process the
// quit sequence ends the process and the scheduler finishes it.  The program
// ends with status 0, or 1 when processes had to be ended by force.
void ServeQuitAtOnce(PluginParamBlock*) {
  QuitFinal = 1;
  QuitApplication(true);
  DisposeProcessTable();
  EmergencyQuit(QuitEndedByForce != 0 ? 1 : 0);
}

void ServeAboutBox(PluginParamBlock*) { ShowAboutDialogOnce(); }

// Whether the patches in force were put there by a plug-in's request
// rather than by the program's start.
bool gPatchesFromService = false;

void InstallPatchesForService() {
  if (EventCallPatchesInstalled()) return;
  InstallEventCallPatches();
  gPatchesFromService = true;
}

void ServeInstallPatches(PluginParamBlock*) { InstallPatchesForService(); }

void ServeInstallYieldingPatches(PluginParamBlock*) {
  InstallPatchesForService();
  ProcessYield();
}

void ServeRestorePatches(PluginParamBlock*) {
  if (!gPatchesFromService) return;
  gPatchesFromService = false;
  if (EventCallPatchesInstalled()) RemoveEventCallPatches();
}

constexpr HostServiceRow kRows[] = {
    {69, &ServeCacheShortageRoutine},
    {112, &ServeUserNames},
    {113, &ServeEngineValues},
    {114, &ServeRaiseShellFlags},
    {134, &ServeFirstPaletteFlag},
    {136, &ServeQuitAtOnce},
    {143, &ServeInstallPatches},
    {144, &ServeInstallPatches},
    {145, &ServeGroupNames},
    {147, &ServeRestorePatches},
    {148, &ServeInstallYieldingPatches},
    {149, &ServeShellFlagsRaised},
    {159, &ServeShellRecord},
    {161, &ServeNativeWindow},
    {163, &ServeShellRecord},
    {166, &ServeSelectionToArrays},
    {220, &ServeAboutBox},
    {256, &ServeToolBarOption},
    {257, &ServeSetToolBarOption},
    {300, &ServeTrackControl},
    {305, &ServeToolBarTip},
    {307, &ServeMenuItemStates},
    {379, &ServeNewWindow},
    {422, &ServeLanguageFlag},
    {426, &ServeShellSetting},
    {531, &ServeCenturyWindow},
    {561, &ServeRunningTask},
    {562, &ServePictureInfo},
    {600, &ServeSetLanguageFlag},
};

}  // namespace

std::span<const HostServiceRow> ShellStateServiceRows() { return kRows; }
