// Document, folder and volume commands.  Paths are texts in the Windows or
// the native form; a relative one resolves against the structure file's
// folder inside the default-folder scope (default_folder.h).
//   471 the volumes into a text array (this system's one volume, "C:")
//   472 a volume's total, used and free bytes into three real variables
//   473 a folder's subfolders, 474 its documents, into a text array
//   475 creates a folder
//   476 0 for a folder, 1 for a document, else the error (-43: nothing; a
//       "\\server\share\" root is no share here)
//   477 a document's locked and invisible flags and its creation and
//       modification dates and times into six variables; 478 sets them
//   479 a document's size (by path or file reference); 480 sets an open
//       document's length; 481 its position; 482 moves it (1 from the
//       start, 2 from the end, 3 from the position)
//   528 the document type of a name's extension; 529 an empty text; 530
//       gives a document the extension of a type; 531 nothing
//   540 moves or renames a document; 541 copies one ("*": replacing)
//   922 shows an item in the desktop's file window ("*": a folder opened)
// Failures show message 75 (document), 103 (folder creation), 104 (folder
// or volume), 109 (move) or 110 (copy) with the path and leave OK 0 and the
// code in LastOSError.  May yield: no.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdVolumeList(CommandFrame* f, int16_t selector);
void CmdVolumeSpace(CommandFrame* f, int16_t selector);
// selector: 1 folders, 0 documents.
void CmdFolderList(CommandFrame* f, int16_t selector);
void CmdCreateFolder(CommandFrame* f, int16_t selector);
void CmdTestPath(CommandFrame* f, int16_t selector);
void CmdGetDocumentProperties(CommandFrame* f, int16_t selector);
void CmdSetDocumentProperties(CommandFrame* f, int16_t selector);
void CmdDocumentSize(CommandFrame* f, int16_t selector);
void CmdSetDocumentSize(CommandFrame* f, int16_t selector);
void CmdGetDocumentPosition(CommandFrame* f, int16_t selector);
void CmdSetDocumentPosition(CommandFrame* f, int16_t selector);
void CmdDocumentType(CommandFrame* f, int16_t selector);
void CmdDocumentCreator(CommandFrame* f, int16_t selector);
void CmdSetDocumentType(CommandFrame* f, int16_t selector);
void CmdSetDocumentCreator(CommandFrame* f, int16_t selector);
void CmdMoveDocument(CommandFrame* f, int16_t selector);
void CmdCopyDocument(CommandFrame* f, int16_t selector);
void CmdShowOnDisk(CommandFrame* f, int16_t selector);
