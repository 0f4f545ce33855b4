// The File menu of a chart area (menu 2): new, open, import a picture,
// save, save as, export all or the selected objects as a picture file, save
// next to the database, page set-up, print, print merge and close, with the
// save-changes check that guards the commands that drop the document.
//
// A document keeps the file it was opened from or saved to (hasDocFile,
// docFile) and its name (docName, the chart window's title).  Every save
// writes a new file beside the target and renames it over the target when
// complete, so a failed save leaves the old file as it was.  Errors: 0, 20
// when the user cancelled (never shown), the document file's and the file
// system's codes, 15 and 16 for nothing to export, 17 for a file type that
// is neither a chart document nor importable.  May yield: in the dialogs.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_files.h"

// Items of menu 2.
enum : int16_t {
  kCtFileNew = 1,
  kCtFileOpen = 2,
  kCtFileImport = 3,
  kCtFileSave = 4,
  kCtFileSaveAs = 5,
  kCtFileExportAll = 6,
  kCtFileExportSelection = 7,
  kCtFileSaveNextToDatabase = 8,
  kCtFilePageSetup = 10,
  kCtFilePrint = 11,
  kCtFilePrintMerge = 12,
  kCtFileClose = 14,
};

constexpr OSType kCtDocFileType = 0x43544443;   // 'CTDC'
constexpr OSType kCtPictFileType = 0x50494354;  // 'PICT'

// Menu 2's handler: runs item; an error other than 20 is shown to the user.
// The command's code.
int16_t CtFileMenu(CtArea* area, int16_t item);

// Open file: a chart document is read into the area; any other type is
// imported as a picture object (the document cleared first unless keep),
// when the import list holds it (else 17).
int16_t CtOpenFile(CtArea* area, bool keep, OSType type, const TbxFileSpec& file);
// Reads the document of the file into the area; on success the file and
// name are remembered, the modified flag cleared, the host data and links
// refreshed and the view laid out again.  A failed read leaves the area's
// document as it was.
int16_t CtReadDocumentIntoArea(CtArea* area, const TbxFileSpec& file);
// Save: into the document's file, or Save as when it has none.
int16_t CtSaveCommand(CtArea* area);
// Save as: the save dialog, then the document written to the file chosen,
// which becomes the document's file; 20 when the dialog was cancelled.
int16_t CtSaveAsCommand(CtArea* area);
// Writes the document to file and makes it the document's file.
int16_t CtSaveToFile(CtArea* area, const TbxFileSpec& file);
// Export: the objects (the selection, or all) as a picture file the user
// names.  15 without a list, 16 when it is empty.
int16_t CtExportCommand(CtArea* area, bool selection);
// Save next to the database: the document as "title.KCT" in the host's
// database folder, an existing file replaced only when the user agrees.
int16_t CtSaveNextToDatabase(CtArea* area);
// The path of that file; 53 when it does not fit, 17 for a title that is
// empty or would lead out of the folder.
int16_t CtNextToDatabaseSpec(CtArea* area, TbxFileSpec* out);

// New document: the document cleared, without a file, untitled; the view
// laid out again and redrawn.
void CtNewDocument(CtArea* area);
// The document's name: a form area takes its own name, else (and a chart
// window asked for a new name, or still untitled) the untitled name: item
// 1 of 'STR#' 14512 and the untitled counter.  The chart window's title
// follows.
void CtSetDocumentName(CtArea* area, bool untitled);

// The save-changes check before the document is dropped: only when the
// area asks to save and its document is modified, the "ct_SaveChanges"
// dialog (Cancel disabled without withCancel): Save (a failed or cancelled
// save stops), Cancel (stops, *cancelled set) or Discard.  True when the
// command may go on.
bool CtSaveChangesCheck(CtArea* area, bool withCancel, bool* cancelled);
// The dialog's answer: 1 save, 2 cancel, 3 discard, 0 none.
int16_t CtSaveChangesDialog(CtArea* area, bool withCancel);

// The editor's save question (CtEditorServices::save_question): the check
// with its answer as "cancelled".
bool CtSaveQuestion(TbxHandle area, bool withCancel);
