#include "forms/start/window_command_services.h"

#include <algorithm>

#include "commands/builtin/window_neighbours.h"
#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"

namespace {

constexpr int16_t kResizeEvent = 35;
constexpr int16_t kNoLimit = 32767;

TbxNativeWindow WindowOf(const saisierec* entry) {
  return entry != nullptr && entry->window() != nullptr ? entry->window()->GetHWND() : 0;
}

TbxNativeWindow EntryWindow() { return WindowOf(saisierec::Resolve(nullptr)); }

void RedrawEntryForm() {
  if (saisierec* entry = saisierec::Resolve(nullptr)) entry->RedrawRoot();
}

// The content size of the entry's window now.
bool ContentSize(TbxNativeWindow window, int16_t* width, int16_t* height) {
  if (window == 0) return false;
  const TbxRect content = TbxWindowContentRect(window);
  *width = int16_t(content.right - content.left);
  *height = int16_t(content.bottom - content.top);
  return true;
}

// A change of size kept within what the form allows.
int16_t Corrected(int16_t present, int16_t change, int16_t least, int16_t greatest) {
  const int32_t wanted = present + change;
  if (wanted > greatest) return int16_t(greatest - present);
  if (wanted < least) return int16_t(least - present);
  return change;
}

void ResizeEntryWindow(int16_t widthChange, int16_t heightChange) {
  saisierec* entry = saisierec::Resolve(nullptr);
  const TbxNativeWindow window = WindowOf(entry);
  int16_t width = 0, height = 0;
  if (!ContentSize(window, &width, &height)) return;
  TbxPoint least{0, 0}, greatest{kNoLimit, kNoLimit};
  entry->ComputeWindowSize(&least, &greatest);
  widthChange = Corrected(width, widthChange, least.h, greatest.h);
  heightChange = Corrected(height, heightChange, least.v, greatest.v);
  if (widthChange == 0 && heightChange == 0) return;
  TbxWindowSize(window, int16_t(width + widthChange), int16_t(height + heightChange), false);
  entry->AdjustToWindow(true);
}

bool OpenWindowLimits(TbxNativeWindow window, DocumentSizeLimits* saved) {
  saisierec* entry = saisierec::ForWindow(window);
  if (entry == nullptr) return false;
  saved->fixedWidth = entry->GetWidthLimits(&saved->width[0], &saved->width[1]);
  saved->fixedHeight = entry->GetHeightLimits(&saved->height[0], &saved->height[1]);
  if (saved->fixedWidth) entry->SetWidthLimits(0, kNoLimit);
  if (saved->fixedHeight) entry->SetHeightLimits(0, kNoLimit);
  return true;
}

void WindowChanged(TbxNativeWindow window, const DocumentSizeLimits& saved, bool sizeChanged,
                   bool sendResize) {
  saisierec* entry = saisierec::ForWindow(window);
  if (entry == nullptr) return;
  if (saved.fixedWidth) entry->SetWidthLimits(saved.width[0], saved.width[1]);
  if (saved.fixedHeight) entry->SetHeightLimits(saved.height[0], saved.height[1]);
  if (!sizeChanged) return;
  entry->AdjustToWindow(false);
  if (!sendResize) return;
  ProcessEventRecord event;
  event.kind = kResizeEvent;
  entry->HandleEvent(&event);
}

}  // namespace

void InstallWindowCommandServices() {
  CommandWindowFormServices services;
  services.entry_window = &EntryWindow;
  services.redraw_entry_form = &RedrawEntryForm;
  services.resize_entry_window = &ResizeEntryWindow;
  services.open_window_limits = &OpenWindowLimits;
  services.window_changed = &WindowChanged;
  SetCommandWindowFormServices(services);
}

void RemoveWindowCommandServices() { SetCommandWindowFormServices(CommandWindowFormServices{}); }
