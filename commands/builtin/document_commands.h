// Document commands: open, append to, create, delete and close documents.
//   264 opens a document (name; type or mode; mode): read and write by
//       default, 1 write, 2 read only, 3 only the path chosen
//   265 opens one for appending: read and write, at its end
//   266 creates one through the save dialog (type 'TEXT' by default); an
//       existing file of that name is replaced once the new one exists
//   159 deletes a document; 267 closes an open one
// An empty name shows the open or save dialog.  The result is a document
// reference (a time value holding the file's reference number), 0 when no
// file was opened; OK tells whether the command did its work.  File errors
// show message 75 (opening), 76 (creating) or 110 (deleting) with the name.
// May yield: yes (the dialogs).
#pragma once

#include <cstdint>

struct CommandFrame;

// selector: 0 open, 1 append, 2 create.
void CmdOpenDocument(CommandFrame* f, int16_t selector);
void CmdDeleteDocument(CommandFrame* f, int16_t selector);
void CmdCloseDocument(CommandFrame* f, int16_t selector);
