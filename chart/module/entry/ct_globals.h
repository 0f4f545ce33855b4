// The chart module's one global record, CtGlobals.
//
// The module allocates it at initialisation in a locked handle and hands the
// handle's id to the host, which keeps it in the data slot it passes on
// every later call of CtMain; the block stays locked for its whole life.
// gCtGlobals is the process-wide pointer to its data, refreshed from the
// data slot on every call of CtMain and null outside the module's life.
//
// The record is the program's own (no stored layout): zero-filled memory is
// its initial state, so it holds only trivially copyable members.  Handles
// are 32-bit handle ids; ports are the platform's port ids.
#pragma once

#include <cstdint>
#include <type_traits>

#include "chart/module/support/ct_module_resources.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

constexpr int16_t kCtMenuCount = 25;  // menus 14501 to 14525
constexpr int16_t kCtFirstMenuId = 14501;
constexpr int16_t kCtToolCount = 7;
constexpr int16_t kCtClassicColorCount = 7;  // black, red, green, blue, cyan, magenta, yellow
constexpr int32_t kCtMinimumHostVersion = 1317;
constexpr int32_t kCtMinimumFreeMemory = 524288;

// One tool of the tool strip: how it creates an object and its prototype.
struct CtToolEntry {
  uint8_t creationKind;  // 0 none, 1 dragged frame with a prototype, 2 traced
  int16_t iconId;        // 14500 + the tool's number
  uint8_t subKind[2];
  TbxHandle prototype;  // the prototype object of creation kind 1
};

// The module clipboard: copies of objects, text and references.
struct CtModuleClipboard {
  int16_t changeCount;  // the system clipboard's change count at the copy
  TbxHandle objects;
  TbxHandle text;
  TbxHandle references;
};

// The tool-tip state.
struct CtTipState {
  uint8_t shown;
  uint8_t armed;
  int32_t since;
  int16_t item;
  int16_t mode;
};

// The last click in a chart window, shared by every chart window: double
// and triple clicks are told by it.
struct CtClickState {
  uint8_t noted;
  uint8_t doubleClick, tripleClick;
  uint32_t when;  // ticks
  TbxPoint where;
};

struct CtGlobals {
  uint8_t colorDrawing;  // RGB colours over the eight classic colours
  uint8_t colorMenus;
  uint8_t useTempMemory;
  uint8_t loopFlag;
  TbxRect screenBounds;
  int16_t hostVersion;     // low 16 bits of the version long of host service 56
  uint8_t hostCapability;  // bit 26 of the capability long of service 56
  uint8_t initDone;        // routines run only while it is set
  uint8_t hostToolbar;
  int16_t dateOrder;
  int16_t decimalPoint;
  int16_t charOpenBracket, charCloseBracket;  // around a table name in a field reference
  int16_t charListC, charListD, charListB, charListA;
  TbxHandle palette;
  uint8_t prefs[20];  // 'DPRF' 14500; bit 4 of byte 0: compact placeholders
  CtMenuStripMetrics menuStripMetrics;
  uint8_t templateFlags[2];
  CtToolEntry toolEntries[kCtToolCount];
  uint32_t menus[kCtMenuCount];  // the platform's menu references, 1-based by item
  uint32_t menuEnableMasks[kCtMenuCount];
  uint8_t menuStates[kCtMenuCount];
  int16_t systemFont;
  TbxHandle colorMenuDef;
  uint32_t classicColors[kCtClassicColorCount];  // packed colours
  TbxHandle fileTypeLists[2];                    // importable, exportable
  TbxHandle defaultArea;
  TbxPort hostPort;  // the host's port, saved at every call of CtMain
  int16_t scriptCount;
  int16_t scratchDepth;
  int16_t windowColors;
  TbxPort scratchPort;
  int16_t nesting;  // depth of CtMain calls in progress
  TbxHandle currentArea;
  TbxHandle activeArea;  // the area that last received a click
  TbxHandle areaList;    // the first open area
  TbxHandle errorTable;  // the last errors per host process
  int16_t lastError;
  CtModuleClipboard moduleClipboard;
  uint8_t errorMethod[32];      // length-prefixed, at most 31 characters
  uint8_t areaEventMethod[32];  // length-prefixed, at most 31 characters
  int16_t documentCount;
  int16_t loopDepth;
  int16_t commandOrigin;  // 1 keyboard, 2 a host routine, 3 a menu, 4 a double click
  CtTipState tipState;
  int16_t textFont, textSize;
  int16_t popupState;
  int16_t screenColors;
  int16_t popupItems[8];
  // The chart window's loop: waiting in the host for an event, for the host
  // process that runs it.
  uint8_t loopWaiting;
  int32_t loopProcess;
  int16_t busyCount;   // busy periods under way (the watch cursor)
  int16_t depthSeen;   // the screen's pixel depth last seen
  TbxHandle loopArea;  // the area the chart window's loop runs for
  CtClickState clicks;
};

static_assert(std::is_trivially_copyable_v<CtGlobals>);

// Where a command being carried out came from.
enum : int16_t {
  kCtOriginKeyboard = 1,
  kCtOriginRoutine = 2,
  kCtOriginMenu = 3,
  kCtOriginDoubleClick = 4,
};

extern CtGlobals* gCtGlobals;
