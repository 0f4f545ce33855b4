// What the system object needs of the windows and drawing layers, which sit
// above the kernel: the click and rectangle objects it reads and fills, and
// the hooks through which those layers answer for the screen, the main
// window, the keyboard and mouse, the font families, QuickTime and the file
// dialogs.  The layers install their hooks when they start (SetSystemHooks);
// a hook left null answers as a headless system without those services.
#pragma once

#include <cstdint>

#include "kernel/system/vclic.h"
#include "kernel/values/vshape.h"

class VFile;
class VGetFileDialogFilter;
class VPutFileDialogFilter;
class VString;
template <class T>
class VChainListPtrOf;

// The main-window record of the windows layer: the native window and the
// module instance (32-bit ids of the windows layer; 0 = none).
struct VMainWindowRecord {
  uint32_t window;
  uint32_t instance;
};

// The keyboard and mouse as they are now.
struct VAsyncInput {
  bool shift;
  bool control;
  bool alt;
  bool leftButton;
  bool rightButton;
  int32_t mouseX;  // screen position
  int32_t mouseY;
};

// One font as the system enumerated it (a plain copy of the system's record).
struct VFontRecord {
  int32_t height;
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outputPrecision;  // 2 or more: a scalable family
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  char faceName[32];  // ANSI, zero-terminated, at most 31 characters
  char fullName[64];
  char style[32];
};

// Called by an enumerator once per font family, with the context it was given.
using VFontFamilySink = void (*)(const VFontRecord& record, void* context);

struct VSystemHooks {
  // The main-window record; false when there is none (headless: false).
  bool (*get_main_window_record)(VMainWindowRecord* out) = nullptr;
  // The top-level parent of the foreground window, 0 for none.
  uint32_t (*get_foreground_window)() = nullptr;
  // The screen size in pixels (headless: 1024 x 768).
  void (*get_screen_size)(int32_t* width, int32_t* height) = nullptr;
  // A window's client area: origin in screen coordinates and size; false
  // when the window is unknown.
  bool (*get_client_area)(uint32_t window, int32_t* left, int32_t* top, int32_t* width,
                          int32_t* height) = nullptr;
  // The keys and buttons down now and the mouse position (headless: none
  // down, the mouse at (0, 0)).
  void (*get_async_input)(VAsyncInput* out) = nullptr;
  // The height of a menu bar (headless: 19 pixels).
  int32_t (*get_menu_bar_height)() = nullptr;
  // The double-click time in ticks (headless: 30, half a second).
  uint32_t (*get_double_click_time)() = nullptr;
  // Calls sink for every font family of the screen (printer false) or of
  // the default printer (printer true).  Headless: no families.
  void (*enumerate_fonts)(bool printer, VFontFamilySink sink, void* context) = nullptr;
  // The picture module's QuickTime state word (above 0 when QuickTime was
  // started).  Headless: 0, QuickTime is absent.
  int16_t (*get_quicktime_state)() = nullptr;
  // The windows layer's open and save dialogs: the chosen file as a new
  // VFile (the caller owns it), null when cancelled.  The open dialog sets the
  // filter's chosen entry and puts the files chosen into the list when
  // several may be chosen.  Headless: cancelled.
  VFile* (*show_open_file_dialog)(VGetFileDialogFilter* filter,
                                  VChainListPtrOf<VFile*>* files) = nullptr;
  VFile* (*show_save_file_dialog)(VPutFileDialogFilter* filter, const VString* prompt) = nullptr;
};

// Replaces the hooks (copied).  A default-constructed VSystemHooks puts the
// headless answers back.
void SetSystemHooks(const VSystemHooks& hooks);
const VSystemHooks& GetSystemHooks();

// The picture module's QuickTime state word, through the hook (0 without).
int16_t GetQuickTimeState();
