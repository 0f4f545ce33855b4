#include "commands/blob/blob_params.h"

#include "engine/context/engine_reporting.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

TbxHandle HandleParamCopy(const CommandFrame* f, int16_t n, uint8_t kind, int16_t* err) {
  *err = 0;
  const ParamHandle h(f, n, kind);
  if (!h) return TbxHandle{};
  TbxHandle copy{};
  *err = HandleDuplicate(h, &copy);
  return copy;
}

bool StoreHandleParam(const CommandFrame* f, int16_t n, TbxHandle handle, uint8_t kind) {
  return SetParamHandle(f, n, handle, kind) == 0;
}

CommandOk::CommandOk() { CurrentLanguageTask()->okWord = 0; }
CommandOk::~CommandOk() { PublishOKVariable(); }
void CommandOk::Done() { CurrentLanguageTask()->okWord = 1; }

void ReportCommandMessage(int16_t message, int16_t code) { SignalError(message, code); }
