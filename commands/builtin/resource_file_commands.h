// The resource file commands: opening, creating and closing resource files
// of the platform and reading and writing the resources in them.
//
// The files these commands open are kept in the running process's open
// resource file list (its task record's host state; a list of the program's
// own without a process): reference number and whether the file's resource
// part was already open before the command opened it.  The last entry is the
// top: it is where the language, the hierarchical lists and the BLOB
// commands look resources up (UseTopResFile, installed by InstallCommands).
//
// Most commands take an optional reference (a value of type time holding the
// reference number): when it names a file of the list, that file is made
// current and the look-up is limited to it; otherwise the top file is made
// current (or the structure's resource file when the list is empty) and the
// look-up goes through the chain.  The file current before is current again
// when every command ends, also after an error.  A type is a text whose
// first four characters form the code; a shorter one makes the command do
// nothing.
//
//   496 create (save dialog; an existing file is replaced only once the new
//       one is made beside it)     497 open (open dialog); both answer the
//       reference (type time), 0 when cancelled or failed; OK
//   498 close: updates the file and closes it unless it was open before or
//       is one of the program's own; a failed update is reported (112) and
//       the file stays listed
//   499 the types          500 the ids and names of a type
//   501 removes a resource (error 44)
//   502 'PICT' into a picture (error 111)  503 a picture as 'PICT' (112)
//   504 / 505 'TEXT'       506 / 507 'STR '
//   508 / 509 a resource's data into and out of a BLOB (113 / 112)
//   510 an item of a 'STR#'   511 every item    512 writes a 'STR#'
//   513 / 514 a resource's name     515 / 516 its attributes
//   538 item of 'STR#' 8 of the chain
// The writers (503, 505, 507, 509, 512) work on the selected file only:
// the resource there is resized and overwritten, else added with an empty
// name; then it is written.
//
// Errors are signalled with the message of string list 91 and the resource
// manager's code; failed opening and creation report messages 75 and 76 of
// it with the file name.  A missing resource is no error: the readers give
// empty results with OK 0.  May yield: 496 and 497 (their dialogs).
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdOpenResourceFile(CommandFrame* f, int16_t create);
void CmdCloseResourceFile(CommandFrame* f, int16_t);
void CmdResourceTypes(CommandFrame* f, int16_t);
void CmdResourceIds(CommandFrame* f, int16_t);
void CmdRemoveResource(CommandFrame* f, int16_t);
void CmdReadPictureResource(CommandFrame* f, int16_t);
void CmdWritePictureResource(CommandFrame* f, int16_t);
void CmdReadTextResource(CommandFrame* f, int16_t);
void CmdWriteTextResource(CommandFrame* f, int16_t);
void CmdReadStringResource(CommandFrame* f, int16_t);
void CmdWriteStringResource(CommandFrame* f, int16_t);
void CmdReadResourceData(CommandFrame* f, int16_t);
void CmdWriteResourceData(CommandFrame* f, int16_t);
void CmdReadStringListItem(CommandFrame* f, int16_t);
void CmdReadStringList(CommandFrame* f, int16_t);
void CmdWriteStringList(CommandFrame* f, int16_t);
void CmdSetResourceName(CommandFrame* f, int16_t);
void CmdResourceName(CommandFrame* f, int16_t);
void CmdSetResourceAttributes(CommandFrame* f, int16_t);
void CmdResourceAttributes(CommandFrame* f, int16_t);
void CmdApplicationStringListItem(CommandFrame* f, int16_t);

// Makes the top file of the running process's list current (the structure's
// resource file when the list is empty); nothing while no database is open
// or while the process runs a dialog context.  The language's
// UseTopResFile routine.
void UseTopResourceFile();
// The list's top file; -1 when the list is empty.
int16_t TopOpenResourceFile();
// Forgets the running process's list without closing anything (tests).
void ClearOpenResourceFilesForTests();
