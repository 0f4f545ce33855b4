// What the window commands need of the forms: the window of the current
// data-entry context, the resizing of that window by a change of size, and the two steps around a
// window of a data-entry context being moved or sized (its fixed size limits opened for the length
// of the change, then the context fitted to the new size).  The forms layer installs the group at
// its start; without it there is no data-entry context: no window, and nothing is fitted.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

// A data-entry context's size limits, as the forms keep them.
struct DocumentSizeLimits {
  bool fixedWidth = false, fixedHeight = false;
  int16_t width[2] = {0, 0};  // least, greatest
  int16_t height[2] = {0, 0};
};

struct CommandWindowFormServices {
  // The window of the current data-entry context (the running process's),
  // 0 without one.
  TbxNativeWindow (*entry_window)() = nullptr;
  // The current data-entry context's form drawn again now (before a
  // pop-up menu covers it); nothing without one.
  void (*redraw_entry_form)() = nullptr;
  // Command 890: the current data-entry context's window grows by the
  // changes, kept within the sizes its form allows; nothing without one.
  void (*resize_entry_window)(int16_t widthChange, int16_t heightChange) = nullptr;
  // The limits of the data-entry context the window shows into saved; each
  // fixed one is opened to 0..32767.  False when it shows none.
  bool (*open_window_limits)(TbxNativeWindow window, DocumentSizeLimits* saved) = nullptr;
  // Puts the saved limits back; on a size change the context takes its
  // window's new size and, with sendResize, gets its resize event (35).
  void (*window_changed)(TbxNativeWindow window, const DocumentSizeLimits& saved, bool sizeChanged,
                         bool sendResize) = nullptr;
};

// Installed once by the forms (copied); a default-constructed group takes
// it out.
void SetCommandWindowFormServices(const CommandWindowFormServices& services);
const CommandWindowFormServices& GetCommandWindowFormServices();
