// The system hooks over the platform layer.
#include "kernel/system/platform_system_hooks.h"

#include <cstring>
#include <string>

#include "kernel/containers/chain_list.h"
#include "kernel/files/file_dialog_filter.h"
#include "kernel/files/vfile.h"
#include "kernel/system/vsystem_neighbours.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_input.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr uint8_t kMacShift = 0x38, kMacCommand = 0x37, kMacOption = 0x3a;
constexpr int32_t kTextBytes = 256;

std::string MacRoman(const VString& text) {
  char buffer[kTextBytes] = {};
  text.ToCString(buffer, kTextBytes, kEncodingMacRoman);
  return buffer;
}

// A name or path as the layer's files take it.
std::string Native(const VString& text) {
  std::string out(size_t(text.GetLength()) * 4 + 1, '\0');
  text.ToCString(out.data(), int32_t(out.size()), kEncodingUtf8);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// What the dialog shows of a filter: its title and its entries' labels.
TbxFileDialogRequest RequestOf(const VFileDialogFilter* filter, bool save) {
  TbxFileDialogRequest request;
  request.save = save;
  if (!filter) return request;
  request.prompt = MacRoman(filter->GetTitle());
  request.name = Native(filter->GetInitialName());
  request.startFolder = Native(filter->GetStartFolder());
  for (int32_t i = 1; i <= filter->GetFilterCount(); ++i) {
    if (const VFileFilter* entry = filter->GetFilter(i)) {
      request.filters.push_back(MacRoman(entry->GetLabel()));
    }
  }
  const int16_t first = filter->GetDefaultEntry();
  request.filter = first >= 1 && first <= filter->GetFilterCount() ? first - 1 : 0;
  return request;
}

bool MainWindowRecord(VMainWindowRecord* out) {
  const TbxNativeWindow frame = TbxNativeMainFrame();
  if (frame == 0) return false;
  if (out) *out = VMainWindowRecord{frame, 1};
  return true;
}

void ScreenSize(int32_t* width, int32_t* height) {
  const TbxRect screen = TbxNativeScreenRect();
  if (width) *width = screen.right - screen.left;
  if (height) *height = screen.bottom - screen.top;
}

bool ClientArea(uint32_t window, int32_t* left, int32_t* top, int32_t* width, int32_t* height) {
  TbxPoint origin{};
  TbxRect client{};
  if (!TbxNativeWindowClientOrigin(window, &origin) ||
      !TbxNativeWindowGetClientRect(window, &client)) {
    return false;
  }
  if (left) *left = origin.h;
  if (top) *top = origin.v;
  if (width) *width = client.right - client.left;
  if (height) *height = client.bottom - client.top;
  return true;
}

bool KeyDown(const uint8_t keys[16], uint8_t code) { return (keys[code / 8] >> (code % 8)) & 1; }

void AsyncInput(VAsyncInput* out) {
  if (!out) return;
  uint8_t keys[16];
  TbxKeyboardGetState(keys);
  TbxPoint mouse{};
  TbxMouseGetGlobal(&mouse);
  const uint32_t buttons = TbxNativePhysicalButtons();
  *out = VAsyncInput{KeyDown(keys, kMacShift),
                     KeyDown(keys, kMacCommand),
                     KeyDown(keys, kMacOption),
                     (buttons & 1) != 0,
                     (buttons & 2) != 0,
                     mouse.h,
                     mouse.v};
}

// The only top-level window that stays in front is the main frame.
uint32_t ForegroundWindow() { return TbxNativeMainFrame(); }

int32_t MenuBarHeight() { return TbxNativeMenuBarHeight(); }
uint32_t DoubleClickTime() { return TbxDoubleClickTicks(); }

}  // namespace

VFile* ShowOpenFileDialog(VGetFileDialogFilter* filter, VChainListPtrOf<VFile*>* files) {
  TbxFileDialogRequest request = RequestOf(filter, false);
  request.several = files != nullptr && filter && filter->GetOption(8);
  std::string path;
  if (!TbxFileDialogRun(request, &path)) return nullptr;
  if (filter) filter->SetChosenEntry(int16_t(request.filter + 1));
  auto* file = new VFile(path.c_str(), kEncodingUtf8, 0, 0, 1);
  if (files) files->Add(new VFile(path.c_str(), kEncodingUtf8, 0, 0, 1));
  return file;
}

VFile* ShowSaveFileDialog(VPutFileDialogFilter* filter, const VString* prompt) {
  TbxFileDialogRequest request = RequestOf(filter, true);
  if (prompt) request.prompt = MacRoman(*prompt);
  std::string path;
  int32_t chosen = request.filter;
  if (!TbxFileDialogRun(request, &path, &chosen)) return nullptr;
  // The kind of file the person chose the name under is part of the answer.
  if (filter) filter->SetChosenEntry(int16_t(chosen + 1));
  return new VFile(path.c_str(), kEncodingUtf8, 0, 0, 1);
}

void InstallPlatformSystemHooks() {
  VSystemHooks hooks;
  hooks.get_main_window_record = &MainWindowRecord;
  hooks.get_foreground_window = &ForegroundWindow;
  hooks.get_screen_size = &ScreenSize;
  hooks.get_client_area = &ClientArea;
  hooks.get_async_input = &AsyncInput;
  hooks.get_menu_bar_height = &MenuBarHeight;
  hooks.get_double_click_time = &DoubleClickTime;
  hooks.show_open_file_dialog = &ShowOpenFileDialog;
  hooks.show_save_file_dialog = &ShowSaveFileDialog;
  SetSystemHooks(hooks);
}
