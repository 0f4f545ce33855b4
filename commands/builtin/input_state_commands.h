// Input state commands and a few application flags.
//   469 sets the cursor: the cursor resource of the number (nothing when it
//       is missing), the arrow without a number or for 0; unchanged while
//       the mouse is over another window flagged busy
//   470 the structure's appearance code ('Look' 128) less 1, 0 staying 0
//   712, 713 the two secondary-click flags
//   899 the process's two record-load flag bytes into two boolean variables
// May yield: no.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdSetCursor(CommandFrame* f, int16_t selector);
void CmdAppearanceCode(CommandFrame* f, int16_t selector);
// selector: the flag, 0 or 1.
void CmdSecondaryClick(CommandFrame* f, int16_t selector);
void CmdRecordLoadFlags(CommandFrame* f, int16_t selector);
