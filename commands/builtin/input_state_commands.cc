#include "commands/builtin/input_state_commands.h"

#include "commands/builtin/command_frame.h"
#include "commands/builtin/handle_params.h"
#include "language/variables/language_task.h"
#include "platform/tbx_cursors.h"
#include "platform/tbx_memory.h"
#include "processes/secondary_click.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/clipboard_glue_windows.h"

namespace {

constexpr TbxResType kLookType = TbxFourCC("Look");
constexpr int16_t kLookId = 128;
// The code a structure gets when it has none.
constexpr int32_t kDefaultAppearance = 3;

}  // namespace

void CmdSetCursor(CommandFrame* f, int16_t) {
  int32_t id = 0;
  CmdGetOptionalParamLong(f, 1, &id);
  TbxHandle cursor;
  if (id != 0) {
    cursor = TbxCursorGet(int16_t(id));
    if (!cursor) return;
  }
  // The busy test first: a cursor not set is set nowhere.
  if (!SetCursorUnlessBusy(cursor ? TbxHandleDeref(cursor) : nullptr, TbxNativeWindow(0))) return;
  TbxCursorSetRecord(cursor);
}

void CmdAppearanceCode(CommandFrame* f, int16_t) {
  int32_t code = kDefaultAppearance;
  const TbxHandle look = PseudoGet1Resource(kLookType, kLookId);
  if (look && TbxHandleGetSize(look) >= 1)
    code = *static_cast<const uint8_t*>(TbxHandleDeref(look));
  CmdSetResultLong(f, code >= 1 ? code - 1 : 0);
}

void CmdSecondaryClick(CommandFrame* f, int16_t flag) {
  CmdSetResultBoolean(f, SecondaryClickFlags[flag & 1] != 0);
}

void CmdRecordLoadFlags(CommandFrame* f, int16_t) {
  const LanguageTaskState* task = CurrentLanguageTask();
  SetParamBoolean(f, 1, task->recordLoadFlags[0] != 0);
  SetParamBoolean(f, 2, task->recordLoadFlags[1] != 0);
}
