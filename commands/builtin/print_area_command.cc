#include "commands/builtin/print_area_command.h"

#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "language/interpreter/execution_context.h"

namespace {

constexpr int16_t kErrNotPrinting = 71;

// The phases of a method that runs while its form prints.
bool IsPrintingPhase(int16_t phase) {
  return phase == 5 || phase == 6 || phase == 7 || phase == 23;
}

}  // namespace

void CmdPrintAreaPosition(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t phase = f->caller != nullptr ? int16_t(uint8_t(f->caller->eventCode)) : 0;
  int32_t position = -1;
  const PrintAreaAnswer answer =
      IsPrintingPhase(phase)
          ? NeighbourPrintAreaPosition(f->caller, CmdGetParamLong(f, 1), &position)
          : PrintAreaAnswer::kNotPrinting;
  switch (answer) {
    case PrintAreaAnswer::kNotPrinting:
      CmdReportError(kErrNotPrinting, f);
      position = -1;
      break;
    case PrintAreaAnswer::kLacked: position = -1; break;
    case PrintAreaAnswer::kFound:
      if (position < 0) position = -1;
      ok.Done();
      break;
  }
  CmdSetResultLong(f, position);
}
