// The editing state of a chart area: the selection (the selected flag on
// each object is the truth; the selection group, a group shell that is
// never part of the document, is rebuilt from it), objects entering and
// leaving the document with their ids and the removed mark, the text
// object being edited, the attributes new objects take, the editor's
// set-up and release.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "platform/tbx_types.h"

// Sets both document-changed flags: the document is modified (docDirty)
// and still to be stored into its record field (storePending).
void CtMarkChanged(CtArea* area);
// Commits the area's pending undo record (through the editor services).
void CtCommitPendingUndo(CtArea* area);

int16_t CtAddObject(CtArea* area, TbxHandle object);
int16_t CtAddObjects(CtArea* area, TbxHandle list);
void CtRenumberObjects(CtArea* area, TbxHandle list);

// A list of the selected entries (a copy when all are), none when none is.
TbxHandle CtSelectedObjects(CtArea* area, TbxHandle list);
void CtRebuildSelection(CtArea* area);
void CtUpdateSelectionBounds(CtArea* area);
void CtSelectAll(CtArea* area);
void CtDeselectAll(CtArea* area);
// mode 0 deselects, 1 selects, 2 toggles what the rectangle (port pixels)
// hits: encloses, or touches when touching is set.
void CtSelectInRect(CtArea* area, bool touching, bool deselectOutside, int16_t mode,
                    const TbxRect& rect);
bool CtRectEnclosesObject(const TbxRect& rect, const TbxRect& objectRect);
bool CtRectsTouch(const TbxRect& a, const TbxRect& b);
// Clears the chart's selected part; true when one was selected.
bool CtClearChartPart(TbxHandle chartObject, CtArea* area);

// Removes the list's objects (the list handle is disposed, not the
// objects) from the document.
void CtRemoveObjects(CtArea* area, int16_t undoKind, TbxHandle list);
void CtDeleteSelection(CtArea* area);
void CtPurgeRemoved(CtArea* area, bool dispose, TbxHandle list);
void CtUnmarkRemoved(CtArea* area, TbxHandle list);
// A new list holding the same objects (not copies).
int16_t CtCopyObjectList(CtArea* area, TbxHandle list, TbxHandle* out);

void CtBeginTextEdit(CtArea* area, TbxHandle text);
void CtEndTextEdit(CtArea* area, TbxHandle text);
void CtApplyCurrentStyle(CtArea* area, TbxHandle object);

void CtInitEditor(CtArea* area, const TbxRect& hostRect, TbxHandle hostArea);
void CtDisposeEditor(CtArea* area);
void CtCloseChartWindow(CtArea* area);
void CtCloseDocFile(CtArea* area);
void CtRemoveEmptyLinks(CtArea* area);
void CtUnpublishLinks(CtArea* area);

// The editor state's part of the module's editor services: a new area's
// editor set-up, the end of editing, the disposal of the document and the
// dropping of the invalidations an area has pending when it closes.
// Installed by the program at start (InstallChartModule).
void CtInstallEditorStateServices();
