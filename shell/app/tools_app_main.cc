#include "shell/app/tools_app_main.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/select/selection.h"
#include "engine/cache/cache_flush.h"
#include "engine/start/engine_start.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/files/framework_start.h"
#include "kernel/intl/keyboard_mapping_file.h"
#include "kernel/system/win32_utils_dialogs.h"
#include "kernel/system/xml_prefs_library.h"
#include "maintenance/app/maintenance_services.h"
#include "maintenance/app/resource_type_swapper.h"
#include "maintenance/check/check_log.h"
#include "maintenance/database/open_at_start.h"
#include "maintenance/database/open_database.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/sort/table_sort_command.h"
#include "maintenance/maintain/maintenance_context.h"
#include "maintenance/maintain/maintenance_window_hooks.h"
#include "maintenance/open/database_files.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_back_end.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "platform/tbx_printing.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/modules.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/type_swappers.h"
#include "resources/runtime/memory_shortage.h"
#include "resources/runtime/date_text_hooks.h"
#include "resources/runtime/real_format.h"
#include "resources/runtime/string_lists.h"
#include "shell/app/about_box.h"
#include "shell/app/cache_settings.h"
#include "shell/app/database_services.h"
#include "shell/app/engine_glue.h"
#include "shell/app/engine_window_services.h"
#include "shell/app/process_end.h"
#include "shell/app/process_shell_services.h"
#include "shell/app/quit_services.h"
#include "shell/app/quit_signals.h"
#include "shell/app/runtime_services.h"
#include "shell/app/startup_resources.h"
#include "shell/app/startup_settings.h"
#include "shell/app/startup_windows.h"
#include "shell/debug/debug_log.h"
#include "shell/icons/icons.h"
#include "processes/event_queues.h"
#include "processes/process_create.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/tips/tips_manager.h"
#include "shell/toolbar/toolbar.h"
#include "shell/toolbar/tooltips.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

int16_t AppProcessDone = 0;

namespace {

constexpr uint32_t kQuitMessage = TbxFourCC("QUIT");
constexpr int32_t kAppProcessStack = 0x100000;
constexpr int32_t kFlushProcessStack = 0x40000;
constexpr int32_t kTaskKindDefault = -10;
constexpr int32_t kTaskKindApplication = -1;
constexpr int32_t kTaskKindCacheFlush = -4;
constexpr uint32_t kLoopWaitTicks = 3;
constexpr uint16_t kEveryEvent = 0xFFFF;

struct AppState {
  int16_t programResFile = -1;
  std::unique_ptr<VSecurityManager> security;
  StartFailure failure = StartFailure::kNone;
};
AppState app;

// The maintenance loop's end flag, also set by the menu commands.
bool gLoopEnd = false;

const unsigned char kAppProcessName[] = "\013Application";
const unsigned char kFlushProcessName[] = "\013Cache flush";
// 'STR#' 170: the names of the program's processes (1 the cache flush, 2 the
// application); the built-in names when the list lacks them.
constexpr int16_t kProcessNamesList = 170;
// The application process's stack: 'KSTK' 3, but never below what its
// deepest operations need.
constexpr int16_t kAppStackResource = 3;

void ProcessName(int16_t item, const unsigned char* deflt, unsigned char out[32]) {
  unsigned char text[256] = {};
  GetIndString(text, kProcessNamesList, item);
  const unsigned char* name = text[0] > 0 ? text : deflt;
  out[0] = std::min<uint8_t>(name[0], 30);
  std::memcpy(out + 1, name + 1, out[0]);
}

// The extensions folder beside the program holds the byte-swap templates.
bool ExtensionsFolderPath(std::string* path) {
  *path = KeyboardMappingFolder();
  return !path->empty();
}

// A new process tells its creator it has started by clearing its task's
// start handshake.
void AcknowledgeStart() {
  if (CurrentTaskUser != nullptr) CurrentTaskUser->startHandshake = 0;
}

// A process ends its own task before its fiber ends, so that whoever waits
// for the task sees it end.
void EndOwnProcess() {
  if (CurrentTaskUser != nullptr) EndProcess(CurrentTaskUser->taskIndex);
  ProcessYieldMarked();
}

void CacheFlushProcessBody() {
  AcknowledgeStart();
  CacheFlushProcess();
  EndOwnProcess();
}

// Every print dialog of the platform gets the program's option check box.
void PreparePrintDialog(TbxPrintDialogParams* params) { InstallPrintDialogHook(params); }

}  // namespace

bool ProgramStartUp() {
  // The debug switches and the start time of the debug log's elapsed times.
  DebugLogStartUp();
  app.programResFile = TbxResourceFileCurrent();
  DatabaseOpen = 0;
  app.security = std::make_unique<VSecurityManager>();
  VFrameworkInit(FrameworkHostEntry(), ReadKeyboardMappingXml());
  XmlLibraryStart();
  // The tips manager belongs to its global from here on.
  SetModuleTipsManager(new ModuleTipsManager(app.programResFile));

  // The start-up picture, unless the resource files ask for none.
  ShowSplashWindow();
  InitApplicationGlobals();

  // What the layers below need before a structure opens.
  InstallNumberTextHooks();
  InstallDateTextHooks();
  SetSwapTemplateFolderProc(&ExtensionsFolderPath);
  if (SwapTemplate() != 0) {
    app.failure = StartFailure::kSwapTemplates;
    return false;
  }
  ReadSystemFeatures();
  InstallPlatformSwapCallback();
  InstallPseudoSwappers();
  // The utility's own resource types of files in the other byte order.
  SetSwapResourceByTypeProc(&SwapResourceByType);
  SecurityLoadKeySettings();
  if (MemoryShortageInstall() != 0) {
    app.failure = StartFailure::kMemory;
    return false;
  }
  PseudoResManagerInit();
  // The memory-shortage routine empties the icon cache first.
  MemoryShortageHooks shortage;
  shortage.release_icon_cache = [] { return PurgeIconCache(0); };
  SetMemoryShortageHooks(shortage);
  InstallRuntimeServices();
  LoadSettingsRecord();
  ResetQuitState();
  AppGlobalsInit();
  LoadPackageFolderNames();
  // The file types of the resource files, now that resources come converted.
  BuildStartupFileTypeTable();
  OpenAuxResourceFile();
  if (!CheckMinimumMemory()) {
    app.failure = StartFailure::kMemory;
    return false;
  }

  InstallEngineProcessServices();
  InstallDatabaseServices();
  EngineStart();
  InstallMaintenanceServices();
  if (!CacheStart()) {
    app.failure = StartFailure::kCache;
    return false;
  }
  ProcessManagerInit();
  // The window table routes the platform's events to the processes; the
  // toolbox calls made inside processes read their own queues from here on.
  InstallWindowLayer();
  // The engine's window calls and the process layer's calls into the engine
  // and the application, now that the window table and the processes exist.
  InstallEngineWindowServices();
  InstallDialogWindowType();
  InstallProcessShellServices(app.programResFile);
  // The toolbar object lives to the end (it has no window: see toolbar.h).
  CreateToolBar();
  // The default menu bar of the program's menus (the frame shows it).
  BuildDefaultMenuBar();
  // The application's main window, off the screen, in front of the others.
  OpenMainWindow();
  InstallQuitServices();
  InstallQuitSignalHandlers();
  TbxSetPrintDialogSetup(&PreparePrintDialog);
  ToolsMenuHooks menu;
  menu.end_loop = [] { gLoopEnd = true; };
  menu.request_reopen = [] { ReopenRequested = 1; };
  menu.dialog_open = [] { return GetMaintenanceWindowHooks().dispatch_event != nullptr; };
  menu.show_page = [](int16_t page) {
    if (GetMaintenanceWindowHooks().show_page) GetMaintenanceWindowHooks().show_page(page);
  };
  menu.edit_preferences = [] {
    if (GetMaintenanceWindowHooks().edit_preferences)
      GetMaintenanceWindowHooks().edit_preferences();
  };
  menu.standard_command = [](int32_t command) {
    if (ShellMenuCommand(command)) return true;
    return GetMaintenanceWindowHooks().standard_command &&
           GetMaintenanceWindowHooks().standard_command(command);
  };
  menu.unhighlight_menu = [] { TbxMenuHighlight(0); };
  SetToolsMenuHooks(menu);
  SetProgramStartUpFinished(true);
  return true;
}

namespace {

// One round of the program: the application process and the cache-flush
// process, scheduled until the application has finished, then the quit.
void RunRound() {
  AppQuitting = 0;
  QuitRequested = 0;
  AppProcessDone = 0;
  ReopenRequested = 0;
  CacheFlushTaskIndex = 0;

  unsigned char appName[32], flushName[32];
  ProcessName(2, kAppProcessName, appName);
  ProcessName(1, kFlushProcessName, flushName);
  const int32_t appStack = std::max(GetStackSizeResource(kAppStackResource), kAppProcessStack);
  const int16_t appTask =
      NewProcess(&ToolsAppProcess, 1, appStack, appName, false, kTaskKindDefault);
  if (appTask == 0) {
    // No room for the application process's stack: the program cannot start.
    app.failure = StartFailure::kMemory;
    return;
  }
  ProcessSetKind(appTask, kTaskKindApplication);
  // The main window belongs to the application process: menu-bar clicks go
  // to the process of the first language window, which it is.
  if (const taskuser* t = TaskUserAt(appTask); t != nullptr && MainWindow() != 0)
    WindowSetProcess(MainWindow(), t->processNumber);
  if (CacheFlushTaskIndex == 0) {
    CacheFlushTaskIndex = NewProcess(&CacheFlushProcessBody, 1, kFlushProcessStack, flushName,
                                     false, kTaskKindDefault);
    if (CacheFlushTaskIndex != 0) {
      ProcessSetKind(CacheFlushTaskIndex, kTaskKindCacheFlush);
      if (const taskuser* t = TaskUserAt(CacheFlushTaskIndex))
        CacheFlushSetProcessNumber(t->processNumber);
    }
  }

  while ((!QuitRequested || !AppProcessDone) && !AppQuitting && TaskLiveCount() > 0) {
    ProcessScheduleRound(true);
    // SIGTERM or SIGINT: the quit sequence in order.  It asks every process
    // to end; a running operation sees the request at its next progress
    // update, stops and cleans up after itself.
    if (ServiceQuitSignal()) return;
  }
  if (AppQuitting) {
    while (AppQuitting && TaskLiveCount() >= 0) ProcessScheduleRound(true);
  } else {
    if (!ReopenRequested) QuitFinal = 1;
    QuitApplication(true);
  }
}

}  // namespace

void ProgramTearDown() {
  SetProgramStartUpFinished(false);
  SetToolsMenuHooks({});
  TbxSetPrintDialogSetup(nullptr);
  RemoveQuitSignalHandlers();
  RemoveQuitServices();
  CloseAuxResourceFile();
  CloseSplashWindow();
  CloseMainWindow();
  DisposeProcessTable();
  RemoveProcessShellServices();
  RemoveEngineWindowServices();
  RemoveWindowLayer();
  DebugLogClose();
  PurgeIconCache(0);
  DisposeAppIconList();
  ResetToolTips();
  DisposeToolBar();
  SetModuleTipsManager(nullptr);
  if (DatabaseOpen || gDatabaseFiles.structureRef != 0) CloseDatabase();
  SelectionLayerRelease();
  RemoveDatabaseServices();
  RemoveEngineProcessServices();
  ReleaseCacheMemory();
  PseudoResManagerExit();
  app.security.reset();
  RemoveRuntimeServices();
  SetSwapResourceByTypeProc(nullptr);
  VFrameworkExit();
}

StartFailure LastStartFailure() { return app.failure; }

namespace {
bool gStartUpFinished = false;
}  // namespace

bool ProgramStartUpFinished() { return gStartUpFinished; }
void SetProgramStartUpFinished(bool finished) { gStartUpFinished = finished; }

void ToolsAppMain() {
  app.failure = StartFailure::kNone;
  if (ProgramStartUp()) {
    do {
      RunRound();
      // A new round gets a new main window (the old one went with the
      // application process that owned it).
      if (ReopenRequested) {
        CloseMainWindow();
        OpenMainWindow();
      }
    } while (ReopenRequested);
  }
  ProgramTearDown();
}

void ToolsAppProcess() {
  AcknowledgeStart();
  ProcessYield();
  CloseSplashWindow();
  if (OpenDatabaseAtStart()) {
    MaintenanceLoop();
  } else if (!gCommandLine.unattended && DatabaseOpen == 0 &&
             TbxBackEndCurrent() == TbxBackEnd::kHeadless) {
    // Without a display nobody answers the database choice and no
    // maintenance dialog opens: the run ends with nothing done, which the
    // person is told rather than left to guess.
    std::fputs(
        "qztools: no database was opened, and without a display there is no maintenance "
        "dialog; use -compdata for the unattended compaction\n",
        stderr);
  }
  QuitRequested = 1;
  CacheFlushNow(false);
  AppProcessDone = 1;
  EndOwnProcess();
}

namespace {

constexpr uint32_t kPreferencesMessage = TbxFourCC("PREF");

// One event of the loop for the maintenance dialog (null events too: they
// are its idle turns, which redraw what an operation changed).  Whether a
// maintenance dialog is still open.
bool DispatchToDialog(ProcessEventRecord* event) {
  const MaintenanceWindowHooks& window = GetMaintenanceWindowHooks();
  // The main window draws nothing: its updates are taken empty, and its
  // activates (it never takes the activation) go nowhere.
  if (const TbxWindow main = MainWindow();
      main != 0 && event->message == main &&
      (event->kind == kEventUpdate || event->kind == kEventActivate)) {
    if (event->kind == kEventUpdate) {
      WindowBeginDrawing(main);
      WindowEndDrawing(main);
    }
    return window.dispatch_event != nullptr;
  }
  if (event->kind == kEventMessage) {
    if (event->message == kQuitMessage) gLoopEnd = true;
    else if (event->message == kPreferencesMessage && window.edit_preferences)
      window.edit_preferences();
    else ShellMessage(event->message, int16_t(event->modifiers));
    return window.dispatch_event != nullptr;
  }
  return window.dispatch_event != nullptr && window.dispatch_event(event);
}

// A mouse-down in the menu bar or a key with the command key held is a menu
// command of the loop; true when the event was one (and ran).
bool DispatchMenuCommand(const ProcessEventRecord& event) {
  TbxEvent e{};
  std::memcpy(&e, &event, sizeof e);
  int32_t command = 0;
  if (event.kind == kEventMouseDown) {
    const TbxRect bar = TbxMenuBarRect();
    if (event.where.v < bar.top || event.where.v >= bar.bottom || event.where.h < bar.left ||
        event.where.h >= bar.right)
      return false;
    command = MenuCommandForClick(e);
  } else if (event.kind == kEventKeyDown || event.kind == kEventAutoKey) {
    if (!(event.modifiers & kTbxCmdKey)) return false;
    command = TbxMenuKey(uint8_t(event.message & 0xFF));
    if (command == 0) return false;
  } else {
    return false;
  }
  if (command != 0) ToolsMenuCommand(command);
  else TbxMenuHighlight(0);
  return true;
}

}  // namespace

void MaintenanceLoop() {
  // The maintenance dialog opens when the program has its windows;
  // MaintenanceStart runs the unattended operation when the command line
  // asked for one.
  bool dialogOpen = MaintenanceStart();
  const MaintenanceWindowHooks& window = GetMaintenanceWindowHooks();
  OpenCheckLog();
  gLoopEnd = false;
  bool& end = gLoopEnd;
  ReopenRequested = 0;
  if (gCommandLine.unattended) {
    gCommandLine.haveParams = false;
    end = true;
    QuitRequested = 1;
  } else if (!dialogOpen && window.dispatch_event == nullptr) {
    std::fputs(
        "qztools: the maintenance window needs a display (QZ_PLATFORM=x11) or a script "
        "(QZ_SCRIPT); use -compdata for the unattended compaction\n",
        stderr);
    end = true;
  }
  for (;;) {
    ProcessEventRecord event{};
    const int16_t got = ProcessGetEvent(kEveryEvent, &event, kLoopWaitTicks);
    if (got == 0) event.kind = kEventNull;
    if (got != 0 && !dialogOpen && !end) {
      // The maintenance dialog has gone: back to the choice of a database.
      end = true;
      if (!QuitRequested) ReopenRequested = 1;
    } else if (!end && !DispatchMenuCommand(event)) {
      dialogOpen = DispatchToDialog(&event) && dialogOpen;
    }
    if (QuitRequested || AppProcessDone || end) break;
  }
  if (window.forget_dialog) window.forget_dialog();
  QuitRequested = 1;
  AppProcessDone = 1;
  CloseCheckLog();
}

int32_t PostQuit(int32_t, int32_t, int32_t) {
  ProcessPostEvent(0, kQuitMessage, 0);
  return 0;
}

void CacheFlushNowDefault() { CacheFlushNow(false); }
