// The window table: one entry per window the program knows, over the
// platform's own window list (front to back, tbx_toolbox_windows.h).  An
// entry says which process owns the window, its kind (its layer), its
// handlers, its drawing state and whether it is the active window.  The table
// decides which window is active, which windows are highlighted and which
// process is the front process (whose menu bar is shown).
//
// Kinds: 1 document, 2 floating, 3 special windows of callers, 4 modal
// dialog, 5 and 6 activatable kinds of callers, 8 windows of definition 255,
// 14 help tags (the window record's own kind).  1, 4, 5 and 6 are the
// document-like kinds; higher kinds stand in front of lower ones.
//
// Storage: entries in registration order in one block with a count and a
// capacity (10 at first, grown by 10: a new block, the entries copied, the
// old one freed).  When the new block cannot be had the window is not
// registered and is treated as unknown (kind 0, no owner, no handlers).
// Removing an entry shifts the later ones down.
//
// Not thread-safe (the one program thread).  Nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"
#include "processes/process_switch.h"

// Window kinds.
enum : int32_t {
  kWindowKindDocument = 1,
  kWindowKindFloating = 2,
  kWindowKindSpecialCaller = 3,
  kWindowKindModal = 4,
  kWindowKindDefinition255 = 8,
  kWindowKindHelpTag = 14,
};

struct WindowEntry {
  TbxNativeWindow window = 0;
  uint32_t reserved = 0;
  int16_t owner = 0;  // process number
  int32_t kind = 0;
  int16_t limits[4] = {0, 32767, 0, 32767};  // not read by this layer
  void* document = nullptr;                  // the data-entry context shown
  int16_t typeIndex = 0;                     // in the window-type table
  uint8_t designWindow = 0;
  uint8_t state[2] = {0, 1};
  uint8_t languageWindow = 0;  // opened by the language runtime
  uint32_t ownerType = 0;      // floating windows: the type they follow
  uint32_t savedOwnerType = 0;
  uint32_t typeCode = 0;   // four-character window type
  int32_t updateHold = 0;  // while non-zero no update is delivered
  DeliveredUpdateHandler updateHandler = nullptr;
  void* updateArgument = nullptr;
  DeliveredClickHandler clickHandler = nullptr;
  void* clickArgument = nullptr;
  uint8_t drawingNesting = 0;
  uint8_t reserved2 = 0;
  uint8_t active = 0;
  uint8_t activatable = 0;
  uint8_t hiddenByProcess = 0;
  // A data-entry form whose size the form fixes: its least and greatest
  // content size (width, height), which tracking a size keeps to.
  uint8_t fixedFormSize = 0;
  int16_t formMinSize[2] = {0, 0};
  int16_t formMaxSize[2] = {0, 0};
};

// ---- The table -------------------------------------------------------------

// The entry count and the capacity of the block.
int16_t WindowTableCount();
int16_t WindowTableCapacity();
// The entry at 1-based index i, null out of range.  Valid until the next
// registration or removal.
WindowEntry* WindowEntryAt(int16_t i);

// 1-based index of the window's entry, 0 when it has none.
int16_t WindowEntryIndex(TbxNativeWindow window);
// The window's entry (null when none); with registerIt, an unknown window is
// first registered for the current process.
WindowEntry* WindowEntryFind(TbxNativeWindow window, bool registerIt);
// The window's document shows a form of fixed size (least and greatest
// content size); false for a window without an entry.  Cleared with the
// entry, or by WindowClearFixedFormSize.
bool WindowSetFixedFormSize(TbxNativeWindow window, TbxPoint least, TbxPoint greatest);
void WindowClearFixedFormSize(TbxNativeWindow window);
// A copy of the entry (an all-zero entry of kind 1 when unknown); found.
bool WindowEntryCopy(TbxNativeWindow window, WindowEntry* out);

// Registers the window or, when it is registered, sets its owner and kind.
// An out-of-range process means the current one; kind 0 means
// WindowKindOfDefinition.  A new entry clears the next-window kind.  The
// entry, null when memory is short.
WindowEntry* WindowRegister(int32_t kind, TbxNativeWindow window, int16_t process,
                            bool languageWindow);
// The kind a window of definition id gets: a non-zero kind wins; else 2 while
// floating windows are being created; definition 1 or 5 -> 4; 255 -> 8;
// definition / 16 of 45 or 124 -> 2; else 1.
int32_t WindowKindOf(int32_t kind, int16_t definitionId);
int32_t WindowKindOfDefinition(TbxNativeWindow window);
// Floating windows are being created (WindowKindOf gives 2).
void SetCreatingFloatingWindows(bool on);
bool CreatingFloatingWindows();

// The kind, 0 when unknown.
int32_t WindowEntryData(TbxNativeWindow window);
// Whether the window record's own kind is 14.
bool WindowIsSpecialKind(TbxNativeWindow window);

// Handlers; the old ones come back (nulls when the window cannot be
// registered).
void WindowSetHandlers(TbxNativeWindow window, DeliveredUpdateHandler handler, void* argument,
                       DeliveredUpdateHandler* oldHandler, void** oldArgument);
void WindowSetUserData(TbxNativeWindow window, DeliveredClickHandler handler, void* argument,
                       DeliveredClickHandler* oldHandler, void** oldArgument);
// The update hold: raised by 1 (or lowered with decrement); the new count.
int32_t WindowAdjustUpdateHold(TbxNativeWindow window, bool decrement);
// Sets the hold; the old value.
int32_t WindowSetUpdateHold(TbxNativeWindow window, int32_t value);
void* WindowSetDocument(void* document, TbxNativeWindow window);
void* WindowEntryDocument(TbxNativeWindow window);
void WindowSetProcess(TbxNativeWindow window, int16_t process);

// With a modal window: whether this is it; else the entry's active byte.
bool WindowIsShown(TbxNativeWindow window);
bool WindowIsActivatable(TbxNativeWindow window);
// Registers when needed; clearing it on the active window activates another
// (ActivateNextWindow, documents only).
void WindowSetActiveFlag(TbxNativeWindow window, bool value);
void WindowSetHiddenByProcess(TbxNativeWindow window, bool value);
bool WindowIsHiddenByProcess(TbxNativeWindow window);
bool WindowLanguageFlag(TbxNativeWindow window);

// ---- Globals ---------------------------------------------------------------

// While set, the modal window takes every click and key and is the only
// window that may be active.
void SetModalWindow(TbxNativeWindow window);
TbxNativeWindow GetModalWindow();
// The one-shot kind of the next registered window.
void SetNextWindowKind(int32_t kind);
int32_t GetNextWindowKind();
// The event-capturing process (mouse downs and keys go to it); 0 none.
void SetCapturingProcess(int16_t process);
int16_t GetFrontProcess();
// Whether the application is in the background (the last suspend/resume).
void SetApplicationSuspended(bool suspended);
bool ApplicationSuspended();
// The temporary window closed by the next click elsewhere.
void SetTemporaryWindow(TbxNativeWindow window);
TbxNativeWindow GetTemporaryWindow();
// The window of the layer's open popup, which a press in any other window
// closes (forgotten when it goes).
void SetPopupWindow(TbxNativeWindow window);
TbxNativeWindow GetPopupWindow();
// The window of the platform's own modal dialogs (one at a time).
void SetPlatformDialogWindow(TbxNativeWindow window);
TbxNativeWindow GetPlatformDialogWindow();
// Redraws the platform dialog's items and controls in its port, between
// WindowBeginDrawing and WindowEndDrawing (which take its update).
void UpdatePlatformDialog(TbxNativeWindow window);
// Disposes the platform dialog's window and forgets it; nothing when none.
void ClosePlatformDialog();
// An update event of the platform dialog's window is drawn at once: true
// then, false for any other event.
bool PlatformDialogEvent(const ProcessEventRecord& event);
// The toolbar's window (its process is 1 even unregistered).
void SetToolBarWindow(TbxNativeWindow window);
TbxNativeWindow GetToolBarWindow();
// The last clicked window (forgotten when it goes).
void SetLastClickedWindow(TbxNativeWindow window);
TbxNativeWindow GetLastClickedWindow();

// ---- Searches --------------------------------------------------------------

// The modal window, else the first entry (table order) that is active,
// activatable and visible, else 0.
TbxNativeWindow FindModalOrActiveWindow();
// The first visible registered window of a document-like kind (platform
// list order), 0 for none.
TbxNativeWindow FrontDocumentWindow();
// Its kind (1 when none); *window gets it.
int32_t FrontWindowData(TbxNativeWindow* window);
// Visible and of a document-like kind.
bool WindowIsDocumentKind(TbxNativeWindow window);
// False when a visible registered window of kind 4 stands in front of it.
bool WindowNotBehindModal(TbxNativeWindow window);
// The platform's front window (through front, or TbxWindowFront when null),
// or the first visible window behind it that is not the temporary window.
TbxNativeWindow FrontVisibleWindow(TbxNativeWindow (*front)());
// 0 for no window; 1 for the toolbar's and the splash window; else the owner
// (0 when unknown or when that process's entry is free).
int16_t ProcessOfWindow(TbxNativeWindow window);
TbxNativeWindow WindowNextInList(TbxNativeWindow window);
// The window behind which a new window of kind is placed: kTbxWindowInFront
// for the very front, 0 for none (see window_table.cc).  behind is the
// requested window (kTbxWindowInFront: the front).
TbxNativeWindow FindWindowBehind(TbxNativeWindow ignored, TbxNativeWindow behind, int32_t kind);

// ---- Activation and highlights ----------------------------------------------

// True when the window is (now) the active one; its owner and the old active
// window's owner get kind-38 events.  skipLayerCheck: a window of a lower
// kind in front does not refuse it.  inPlace: an event for the current
// process goes to the window at once (WindowHandleEvent) and is posted only
// when the window does not take it.
bool WindowActivate(TbxNativeWindow window, bool inPlace, bool skipLayerCheck);
// Unless a modal or active window exists, activates the first window of the
// platform list that takes it (documentsOnly: registered kinds 1, 4, 6).
void ActivateNextWindow(bool documentsOnly);
void WindowSwapHighlight(TbxNativeWindow oldWindow, TbxNativeWindow newWindow);
void UpdateWindowHighlights();

// ---- Drawing ---------------------------------------------------------------

void WindowBeginDrawing(TbxNativeWindow window);
void WindowEndDrawing(TbxNativeWindow window);
// Validates the window (begin and end drawing) when registered and not
// drawing; otherwise drops its pending update.
void WindowDiscardUpdate(TbxNativeWindow window);

// ---- Processes -------------------------------------------------------------

void WindowShowForProcess(TbxNativeWindow window);
void WindowDisposeChecked(TbxNativeWindow window);
// Brings it to the front and, unless its kind is 2 or 3, activates it.
void WindowSelect(TbxNativeWindow window);
// Unless process n is hidden: selects every window registered to it.
void ProcessBringToFront(int16_t n);
// True when process n is in use, waits on no counter, is in no delivered
// call, is not paused without a delay, not hidden, holds nothing and no
// global nesting runs (and, with queueEmpty, its queue is empty).
bool ProcessIsIdle(int16_t n, bool queueEmpty);
bool WindowNeedsUpdate(TbxNativeWindow window);
bool WindowCanTakeUpdate(TbxNativeWindow window);
// The front process (its menu bar is shown): see window_table.cc.
void SetFrontProcess(int16_t n);
void SyncFrontProcess();
// True in the scheduler, for the front process, with no front process for
// process 1, or when the modal or active window is the current process's.
bool ProcessIsFront();
// What changing the front process does to the menu bar (the menu layer's).
using ProcessMenuBarInstaller = void (*)(int16_t process);
void SetProcessMenuBarInstaller(ProcessMenuBarInstaller installer);

// ---- Forgetting ------------------------------------------------------------

// Clears the modal window when it is this one, drops its pending update, its
// entry and every queued update, activate and kind-38 event for it.
void WindowForget(TbxNativeWindow window);
// Removes the entries of windows the platform no longer lists.
void WindowTablePurge();
// Removes and disposes every window of process n (the toolbar's window is
// only forgotten).
void DisposeProcessWindows(int16_t n);
// Frees the table and clears the globals (and the event-call patches).
void WindowTableReset();
