#include "commands/builtin/form_run_command.h"

#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "language/dialogs/runtime_mode.h"
#include "language/runtime/command_call.h"
#include "language/runtime/command_params.h"
#include "language/tokens/tokenizer.h"

namespace {

constexpr int16_t kErrNoTable = 5;

}  // namespace

void CmdRunForm(CommandFrame* f, int16_t) {
  CommandOk ok;
  int16_t table = RunningDefaultTable();
  int16_t nameParam = 1;
  if (const CommandRefParam* p = CmdRefParam(f, 1); p != nullptr && p->kind() == kRefField) {
    table = FieldParamTable(p);
    nameParam = 2;
  }
  if (table == 0) {
    CmdReportError(kErrNoTable, f);
    return;
  }
  if (CmdCheckNotDrawingList(f)) {
    unsigned char name[256];
    CmdGetParamPString(f, nameParam, name);
    if (NeighbourRunForm(table, name, InsideDialogVariables())) ok.Done();
  }
  // A form's methods may have moved the running context: the command's
  // caller goes on in its own.
  CurrentMethodContext = f->caller;
}
