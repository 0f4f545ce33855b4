// What the alerts of the layers below need of the running program, set when
// the commands start: the note and stack-full dialogs stop with the current
// process, and the engine's record-locked alerts are shown as the
// program's dialogs (the attention dialog, and the form "messdejaoccupe2"
// naming the process that holds the record).
#pragma once

constexpr char kRecordInUseOwnerVariable[] = "mess3";

void InstallAlertHooks();
void RemoveAlertHooks();

// Shows the record-in-use form: message in "mess0", the owner's process
// name in "mess3", until it is closed.  Nothing when the form cannot open.
// May yield: yes.
void ShowRecordInUseForm(const unsigned char* message, const unsigned char* processName);
