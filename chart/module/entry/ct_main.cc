#include "chart/module/entry/ct_main.h"

#include <cstring>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/editor/ct_command_dispatch.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_menu_defs.h"
#include "chart/module/editor/ct_tools.h"
#include "chart/module/editor/ct_window_loop.h"
#include "chart/module/entry/ct_area_event.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/routines/ct_dispatch.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_module_resources.h"
#include "chart/neighbours/chart_neighbours.h"
#include "platform/tbx_dialogs.h"
#include "platform/tbx_environment.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_scrap.h"

namespace {

constexpr int16_t kShutdownAlert = 14536;
constexpr int16_t kModuleStrings = 14510;
constexpr int16_t kPaletteId = 2000;
constexpr int16_t kRefused = -1;

// The globals of a data slot: null when the slot names no live block of
// their size.
CtGlobals* GlobalsOf(const TbxHandle* dataSlot) {
  if (dataSlot == nullptr || CtHandleSize(*dataSlot) < int32_t(sizeof(CtGlobals))) return nullptr;
  return static_cast<CtGlobals*>(CtHandleData(*dataSlot));
}

void ReadInternationalSettings(CtGlobals* g) {
  g->decimalPoint = '.';
  g->dateOrder = 0;
  TbxHandle formats = TbxInternationalResource(0);
  if (CtHandleSize(formats) < 8) return;
  const uint8_t state = TbxHandleGetState(formats);
  TbxHandleLock(formats);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(formats));
  g->decimalPoint = bytes[0];
  g->dateOrder = bytes[7];
  TbxHandleSetState(formats, state);
}

void InitFileTypes(CtGlobals* g) {
  // One entry 'PICT' each: a 16-bit count and the types.
  const uint8_t list[] = {0, 1, 'P', 'I', 'C', 'T'};
  for (TbxHandle& types : g->fileTypeLists) {
    types = CtNewHandleLocked(int32_t(sizeof list));
    if (types) std::memcpy(CtHandleData(types), list, sizeof list);
  }
}

uint32_t MenuEnableMask(TbxMenu menu) {
  uint32_t mask = 0;
  for (int16_t item = 0; item < 32; ++item)
    if (TbxMenuItemIsEnabled(menu, item)) mask |= 1u << item;
  return mask;
}

void LoadMenus(CtGlobals* g) {
  for (int16_t i = 0; i < kCtMenuCount; ++i) {
    const int16_t id = int16_t(kCtFirstMenuId + i);
    TbxMenu menu = TbxMenuGet(id);
    if (menu == 0) menu = TbxMenuLoad(id);
    g->menus[i] = menu;
  }
  if (g->menus[0] != 0) TbxMenuAddResourceNames(g->menus[0], TbxFourCC("DRVR"));
  if (g->menus[7] != 0) TbxMenuAddResourceNames(g->menus[7], TbxFourCC("FONT"));
  // The attribute menus draw themselves; without colour drawing the colour
  // menus offer no colour picker.
  CtInstallMenuDefs();
  for (int16_t i = 0; i < kCtMenuCount; ++i)
    g->menuEnableMasks[i] = g->menus[i] != 0 ? MenuEnableMask(g->menus[i]) : 0;
  std::memset(g->menuStates, 0, sizeof g->menuStates);
  g->menuStates[5] = g->menuStates[9] = g->menuStates[17] = 1;
  if (TbxMenu menu = g->menus[14503 - kCtFirstMenuId]) TbxMenuItemDisable(menu, 1);
  if (TbxMenu menu = g->menus[14525 - kCtFirstMenuId]) TbxMenuItemDisable(menu, 0);
}

void ReleaseMenus(CtGlobals* g) {
  for (uint32_t& menu : g->menus) {
    if (menu != 0) TbxMenuDispose(menu);
    menu = 0;
  }
}

void SetCharacters(CtGlobals* g) {
  g->charOpenBracket = CtCharOfList(4, kCtCharListId);
  g->charCloseBracket = CtCharOfList(5, kCtCharListId);
  g->charListC = CtCharOfList(6, kCtCharListId);
  g->charListD = CtCharOfList(7, kCtCharListId);
  g->charListB = CtCharOfList(3, kCtCharListId);
  g->charListA = CtCharOfList(1, kCtCharListId);
}

void SetClassicColors(CtGlobals* g) {
  const int16_t numbers[kCtClassicColorCount] = {33, 205, 341, 409, 273, 137, 69};
  for (int i = 0; i < kCtClassicColorCount; ++i)
    g->classicColors[i] = CtClassicColorPacked(numbers[i]);
}

// Every area closed; true when one made by routine 10, other than the
// default area, was still open.
bool CloseEveryArea(CtGlobals* g) {
  bool leftOpen = false;
  TbxHandle handle = g->areaList;
  while (handle) {
    CtArea* area = CtAreaOf(handle);
    const TbxHandle next = area->next;
    g->currentArea = handle;
    if (CtEditor().end_editing != nullptr) CtEditor().end_editing(handle);
    if (area->byRoutine && handle != g->defaultArea) leftOpen = true;
    CtReleaseArea(handle);
    CtDisposeArea(handle);
    handle = next;
  }
  g->areaList = g->currentArea = g->defaultArea = g->activeArea = {};
  return leftOpen;
}

void ReportAreasLeftOpen() {
  uint8_t text[256];
  TbxStringListGetItem(text, kModuleStrings, 4);
  const uint8_t empty[] = {0};
  TbxDialogParamText(text, empty, empty, empty);
  TbxAlertNote(kShutdownAlert, nullptr);
}

int32_t Dispatch(int32_t selector, void* block, int32_t* result) {
  CtGlobals* g = gCtGlobals;
  if (selector == 1) {
    CtAreaEvent(block);
  } else if (selector >= -6 && selector <= -4) {
    CtLinkedPictureEvent(selector, TbxHandle{uint32_t(reinterpret_cast<uintptr_t>(block))}, result);
  } else if (selector >= 2 && selector <= 32767 && g->initDone) {
    g->commandOrigin = kCtOriginRoutine;
    int32_t ignored = 0;
    CtCallRoutine(int16_t(selector), static_cast<CtRoutineParams>(block),
                  result != nullptr ? result : &ignored);
  }
  return 0;
}

}  // namespace

int32_t CtMain(int32_t selector, void* block, TbxHandle* dataSlot, int32_t* result) {
  if (selector == -1) {
    if (dataSlot == nullptr) return kRefused;
    TbxHandle globals = CtNewHandleLocked(int32_t(sizeof(CtGlobals)));
    *dataSlot = globals;
    if (!globals) return kCtInitLowMemory;
    gCtGlobals = static_cast<CtGlobals*>(CtHandleData(globals));
    gCtGlobals->hostPort = TbxPortGet();
    gCtGlobals->nesting = 0;
    return CtInit();
  }
  CtGlobals* g = GlobalsOf(dataSlot);
  if (g == nullptr) return kRefused;
  gCtGlobals = g;
  // While the chart window's loop waits for its next event, another host
  // process may run; its calls would change what the loop works on, so
  // they are refused before anything of the module is touched.
  if (selector >= 1 && CtLoopRefusesCaller()) {
    if (result != nullptr && selector >= 2) *result = kCtErrLoopBusy;
    return kCtErrLoopBusy;
  }
  g->hostPort = TbxPortGet();
  if (selector == -2) {
    CtDeinit();
    CtDisposeHandle(*dataSlot);
    const int32_t answer = TbxMemoryError() & 0xFF;
    *dataSlot = {};
    gCtGlobals = nullptr;
    return answer;
  }
  ++g->nesting;
  const TbxHandle remembered = g->currentArea;
  Dispatch(selector, block, result);
  // The call may have ended the module's life (a nested shutdown).
  if (GlobalsOf(dataSlot) != g) return 0;
  gCtGlobals = g;
  if (g->nesting >= 2 && remembered) CtMakeAreaCurrent(remembered);
  --g->nesting;
  return 0;
}

int16_t CtInit() {
  CtGlobals* g = gCtGlobals;
  g->colorDrawing = 1;
  g->colorMenus = 1;
  g->loopFlag = 1;
  g->useTempMemory = 0;
  g->scriptCount = int16_t(TbxScriptVariable(kTbxScriptEnabled));
  ReadInternationalSettings(g);
  int16_t depth = 0;
  TbxDeviceGetInfo(TbxDeviceGetMain(), &g->screenBounds, &depth);
  g->scratchDepth = depth;
  g->commandOrigin = 0;
  CtQueryHostVersion();
  if (g->hostVersion < kCtMinimumHostVersion) return kCtInitHostTooOld;
  TbxEnvironment environment;
  const OSErr queried = TbxEnvironmentQuery(1, &environment);
  g->colorDrawing = queried == kTbxEnvNotPresent ? 0 : environment.hasColorDrawing;
  if (TbxFreeMemory() < kCtMinimumFreeMemory) return kCtInitLowMemory;
  EmptyEngineHook();
  CtLoadPrefs(g->prefs);
  CtLoadMenuStripMetrics(&g->menuStripMetrics);
  CtResetModuleState();
  InitFileTypes(g);
  g->initDone = 1;
  g->errorTable = CtNewErrorTable();
  CtLoadTemplateFlags(g->templateFlags);
  g->tipState = {};
  g->documentCount = 0;
  g->lastError = 0;
  g->windowColors = 2;
  g->screenColors = 2;
  SetCharacters(g);
  g->errorMethod[0] = 0;
  g->areaEventMethod[0] = 0;
  SetClassicColors(g);
  g->systemFont = kTbxSystemFont;
  g->textFont = kTbxSystemFont;
  g->textSize = 12;
  LoadMenus(g);
  CtSetUpToolTable(g);
  g->defaultArea = {};
  return 0;
}

void CtDeinit() {
  CtGlobals* g = gCtGlobals;
  if (CtEditor().close_chart_windows != nullptr) CtEditor().close_chart_windows();
  const bool leftOpen = CloseEveryArea(g);
  CtDisposeToolTable(g);
  CtDisposeHandle(g->palette);
  g->palette = {};
  if (g->scratchPort != 0 && TbxPortExists(g->scratchPort)) TbxPortDispose(g->scratchPort);
  g->scratchPort = 0;
  CtDisposeHandle(g->errorTable);
  g->errorTable = {};
  CtDisposeHandle(g->colorMenuDef);
  g->colorMenuDef = {};
  for (TbxHandle& types : g->fileTypeLists) {
    CtDisposeHandle(types);
    types = {};
  }
  CtModuleClipboard& clip = g->moduleClipboard;
  for (TbxHandle* h : {&clip.objects, &clip.text, &clip.references}) {
    CtDisposeHandle(*h);
    *h = {};
  }
  ReleaseMenus(g);
  if (leftOpen) ReportAreasLeftOpen();
}

void CtResetModuleState() {
  CtGlobals* g = gCtGlobals;
  g->currentArea = g->areaList = g->defaultArea = {};
  g->palette = {};
  if (g->colorMenus) {
    TbxHandle palette = TbxResourceGet(TbxFourCC("pltt"), kPaletteId);
    if (!palette) palette = TbxResourceGet(TbxFourCC("pltt"), 0);
    // The palette is the module's own copy: the resource stays the file's.
    if (palette) {
      g->palette = TbxHandleDuplicate(palette);
      TbxResourceRelease(palette);
      if (g->palette) TbxHandleLock(g->palette);
    }
  }
  g->moduleClipboard = {};
  g->moduleClipboard.changeCount = int16_t(TbxScrapChangeCount());
  g->loopDepth = 0;
}
