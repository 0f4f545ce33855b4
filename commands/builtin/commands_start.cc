#include "commands/builtin/commands_start.h"

#include <algorithm>
#include <cstring>

#include "commands/builtin/alert_hooks.h"
#include "commands/builtin/animated_cursor.h"
#include "commands/builtin/command_table.h"
#include "commands/builtin/dispatcher.h"
#include "commands/builtin/message_window.h"
#include "commands/builtin/form_variable_binding.h"
#include "commands/builtin/resource_file_commands.h"
#include "commands/host/plugin_callback.h"
#include "commands/host/plugin_table.h"
#include "commands/lists/hlist.h"
#include "commands/printing/printer_commands.h"
#include "platform/tbx_memory.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/forms/form_services.h"
#include "language/runtime/command_call.h"
#include "language/runtime/top_res_file.h"
#include "language/tokens/token_spellings.h"
#include "shell/app/process_end.h"

namespace {

// The dialogs' view of a list: the selected item of the live list of that
// id, when its row lies between 1 and the list's rows.
bool SelectedListItem(int32_t id, TbxHandle* item, int16_t* itemNumber, unsigned char text[256]) {
  HListRec* list = HListFromId(uint32_t(id));
  if (list == nullptr) return false;
  HListEnsureBuilt(list);
  const TbxHandle selected = HListSelectedItem(list);
  if (!selected) return false;
  const HListItem* record = HListItemOf(selected);
  *item = selected;
  *itemNumber = record->id;
  // The text is read no further than the item's own bytes.
  const int32_t room = std::max<int32_t>(TbxHandleGetSize(selected) - kHListItemFields - 1, 0);
  text[0] = uint8_t(std::min<int32_t>(record->text[0], room));
  std::memcpy(text + 1, record->text + 1, text[0]);
  return true;
}

// A process starts or ends: the plug-ins that take the message hear of it,
// with the task index as the message's parameter.
void BroadcastProcessMessage(int16_t selector, int16_t taskIndex) {
  int32_t parameter = taskIndex;
  BroadcastToPlugins(selector, 0, &parameter);
}

}  // namespace

void InstallCommands() {
  SetCommandExecutor(&ExecuteCommand);
  SetCommandResultKinds(&CommandResultKindOf);
  SetCommandNameList(kCommandNameList);
  InstallHostEntry();
  SetDialogListLookup(&SelectedListItem);
  LoadAnimatedCursor();
  SetQuitCommandHooks(QuitCommandHooks{[] { LoadAnimatedCursor(); }, &BroadcastProcessMessage});
  SetUseTopResFileRoutine(&UseTopResourceFile);
  SetFormVariableBinding(FormVariableBinding{&BindFormVariables});
  InstallAlertHooks();
}

void RemoveCommands() {
  SetCommandExecutor(nullptr);
  SetCommandResultKinds(nullptr);
  SetCommandNameList(0);
  RemoveHostEntry();
  SetDialogListLookup(nullptr);
  ReleaseAppPrintRecord();
  ReleaseAnimatedCursor();
  SetQuitCommandHooks(QuitCommandHooks{});
  SetUseTopResFileRoutine(nullptr);
  SetFormVariableBinding(FormVariableBinding{});
  RemoveAlertHooks();
  CloseApplicationMessageWindow();
}
