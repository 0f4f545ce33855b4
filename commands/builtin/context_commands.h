// The language's execution context commands: which phase of a form's run
// the method runs in, the password check (with its delay of repeated
// failures) and the two commands that read their parameters and change
// nothing.
#pragma once

#include <cstdint>

struct CommandFrame;

// 29, 30, 31, 112, 113, 191, 328, 346 and 347: a boolean of the running
// method's phase code (the frame's number tells them apart).
void CmdPhaseTest(CommandFrame* f, int16_t);
// Whether a phase code answers true for the command.
bool PhaseMatches(int16_t command, int16_t phase);

// 638: whether the user's password is right.  False while the external
// password module is in charge.
void CmdCheckPassword(CommandFrame* f, int16_t);
// The delay (ticks) a failed password test earns: after each third failure
// in a row 600 ticks, doubling with each further three, at most 9600; 0 for
// the others.  A success clears the count.  Shared by all processes,
// dialog contexts included.
constexpr uint32_t kPasswordDelayTicks = 600;
constexpr uint32_t kPasswordDelayMaxTicks = 9600;
uint32_t PasswordFailureDelay();
void PasswordSuccess();
// Counts a failure and makes the running process wait the delay it earns.
// May yield: yes.
void DelayAfterFailedPassword();
void ResetPasswordFailures();

// 916: sorts the rows of the designated list box by the columns given, each
// optionally followed by '>' (direction 2) or '<' (direction 1), else 0.
void CmdListBoxSort(CommandFrame* f, int16_t);

// 880 and 881: the parameters are read; nothing changes.
void CmdReadsOnly(CommandFrame* f, int16_t);
// 32: whether the field's bit is set in its current record's field-modified
// bitmap; false for field 0 or no record.
void CmdFieldModified(CommandFrame* f, int16_t);
// 379: the selected row's position of a hierarchical list (the selected
// item's reference with `*` as parameter 2 or 3), and the selected rows
// into the array of parameter 2; runtime error 68 for an invalid list.
void CmdListSelection(CommandFrame* f, int16_t);
// 635: pairs of (target, source) variables: each target in process |n|
// receives the source's value of the running process, converted to the
// target's type.  Nothing for a process out of range or ending.
void CmdSetProcessVariables(CommandFrame* f, int16_t);
