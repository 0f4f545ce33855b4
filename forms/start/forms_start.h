// What the forms install at start-up (shell/main.cc), each whole, and take
// out at the end:
//   - the language's dialog form engine (SetDialogFormEngine): dialogs open
//     on the forms' data-entry contexts;
//   - the forms' part of the command library's neighbour interface
//     (SetCommandFormServices): page and end requests, and the object
//     commands on the live form of the running method;
//   - the debug log's form hooks (SetDebugLogFormHooks): form and object
//     names in the log's entries;
//   - the host services of the current form window (SetHostFormServices:
//     428, 445, 446, 511, 512);
//   - what the forms free with a chain of object records
//     (SetFormRecordDisposeHooks): attached live objects, a text-input
//     object's list.
#pragma once

void InstallFormsServices();
void RemoveFormsServices();
