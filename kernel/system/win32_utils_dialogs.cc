#include "kernel/system/win32_utils_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/system/win32_utils_names.h"
#include "platform/tbx_dialogs.h"

bool PrintDialogOption = false;
bool PrintDialogHooksEnabled = true;

namespace {

constexpr int16_t kCheckBoxGap = 8;
constexpr int16_t kCheckBoxHeight = 16;
constexpr int16_t kCheckBoxMargin = 10;

// The names of the record, each converted to native text.
std::vector<std::string> RecordNames(const uint8_t* record, int32_t size) {
  std::vector<std::string> names;
  if (size < 4) return names;
  int16_t count = 0;
  std::memcpy(&count, record + 2, sizeof count);
  int32_t at = 4;
  for (int16_t k = 0; k < count && at < size; ++k) {
    const int32_t length = record[at];
    if (at + 1 + length > size) break;  // a name cut by the record's end
    names.push_back(PStringToNative(record + at));
    at += 1 + length;
  }
  return names;
}

// The check box of a dialog (0 when it has none yet).
TbxNativeWindow OptionCheckBox(TbxNativeWindow dialog) {
  for (TbxNativeWindow child : TbxNativeWindowChildren(dialog)) {
    if (TbxNativeWindowIsCheckBox(child) &&
        TbxNativeWindowControlId(child) == kPrintOptionCommand) {
      return child;
    }
  }
  return 0;
}

void AddOptionCheckBox(TbxNativeWindow dialog) {
  int16_t lowest = 0;
  for (TbxNativeWindow child : TbxNativeWindowChildren(dialog)) {
    TbxRect frame{};
    if (TbxNativeWindowGetFrame(child, &frame)) lowest = std::max(lowest, frame.bottom);
  }
  TbxRect client{};
  TbxNativeWindowGetClientRect(dialog, &client);
  char label[256] = {};
  GetIndStringC(label, sizeof label, kPrintOptionList, kPrintOptionItem);
  TbxNativeWindowDesc box;
  box.parent = dialog;
  box.frame = TbxRect{int16_t(lowest + kCheckBoxGap), kCheckBoxMargin,
                      int16_t(lowest + kCheckBoxGap + kCheckBoxHeight),
                      int16_t(client.right - kCheckBoxMargin)};
  box.checkBox = true;
  box.controlId = kPrintOptionCommand;
  box.title = label;
  const TbxNativeWindow created = TbxNativeWindowCreate(box);
  if (created != 0 && PrintDialogOption) TbxNativeButtonSetPressed(created, true);
}

}  // namespace

int32_t ShowModalHelperDialog(const uint8_t* record, int32_t size) {
  if (!record || size < 2) return 0;
  int16_t value = 0;
  std::memcpy(&value, record, sizeof value);
  const int32_t line =
      TbxNativeListDialog(kHelperDialogTemplate, kHelperDialogListBox, RecordNames(record, size));
  return int32_t((uint32_t(uint16_t(value)) << 16) | uint32_t(line + 1));
}

void InstallPrintDialogHook(PrintDialogParams* params) {
  if (!params || !PrintDialogHooksEnabled) return;
  params->flags |= kPrintEnableHookFlag;
  params->hook = PrintDialogHook;
}

intptr_t PrintDialogHook(TbxNativeWindow dialog, uint32_t message, uintptr_t wParam,
                         intptr_t /*lParam*/) {
  if (message == kNativeMsgInitDialog) {
    if (OptionCheckBox(dialog) == 0) AddOptionCheckBox(dialog);
    return 1;
  }
  if (message == kNativeMsgCommand && (wParam & 0xFFFF) == uintptr_t(kPrintOptionCommand)) {
    PrintDialogOption = !PrintDialogOption;
    if (const TbxNativeWindow box = OptionCheckBox(dialog)) {
      TbxNativeButtonSetPressed(box, PrintDialogOption);
    }
    return 1;
  }
  return 0;
}
