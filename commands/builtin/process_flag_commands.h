// Process-flag commands, the serial ports and the external window routines.
//   268 stores seconds x 60 (negative: 0) as the process's tick setting
//   329 asks a process for an outside call (-1: every process); the form
//       the process shows raises its outside-call event (10) at its next idle
//   366 registers an external window routine: a four-character key, a kind
//       of one to three characters and an optional name (31 characters);
//       runtime errors 65 and 66 for a malformed key or kind; a key present
//       already is kept as it is
//   909 the numbers and names ("COM<n>") of the free serial ports into two
//       arrays; OK when both hold them all
// May yield: no.
#pragma once

#include <cstdint>
#include <vector>

struct CommandFrame;

void CmdSetTickSetting(CommandFrame* f, int16_t selector);
void CmdOutsideCall(CommandFrame* f, int16_t selector);
void CmdRegisterExternalWindow(CommandFrame* f, int16_t selector);
void CmdSerialPorts(CommandFrame* f, int16_t selector);

// One registered external window routine (40 bytes as the table keeps it:
// key, kind, name).
struct ExternalWindowRoutine {
  uint32_t key = 0;
  uint8_t kind[4] = {};
  unsigned char name[32] = {};
};
const std::vector<ExternalWindowRoutine>& ExternalWindowRoutines();
void ForgetExternalWindowRoutines();

// The process-wide outside-call target (-1: every process; 0 none).
int32_t OutsideCallTarget();
