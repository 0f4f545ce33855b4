// Undo and redo of a chart area: one record (CtEditorState::undo) holding
// the last undoable change.  The Undo command toggles it: a done change is
// undone, an undone one redone.  Kinds that change a value swap the stored
// value with the current one, so one step serves both ways; kinds that
// change the object list restore a saved copy of it and redo by running
// their command again, which begins a fresh record.  Beginning any change
// first commits the pending record, freeing what only the record holds.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_types.h"

enum CtUndoRecordKind : uint8_t {
  kCtUndoNone = 0,
  kCtUndoCreate = 1,
  kCtUndoClear = 2,
  kCtUndoCut = 3,
  kCtUndoMove = 4,
  kCtUndoRotate = 5,
  kCtUndoFrame = 6,
  kCtUndoPointEdit = 7,
  kCtUndoAttributes = 8,
  kCtUndoTextStyle = 9,
  kCtUndoTyping = 10,
  kCtUndoFrontBack = 11,
  kCtUndoOneStep = 12,
  kCtUndoGroup = 13,
  kCtUndoUngroup = 14,
  kCtUndoChartPart = 15,
};

// Commits the pending record, then begins one of the kind (state done) and
// remembers the selection; the caller stores the record's data.
void CtBeginUndo(CtArea* area, uint8_t kind);
// Ends the pending record and frees what only it still holds.
void CtCommitUndo(CtArea* area);
// The Undo/Redo command.
void CtUndo(CtArea* area);
// True when a record is pending and done (the menu shows "Undo"), false
// when it is undone ("Redo"); *kind the record's kind (0 for none).
bool CtUndoIsDone(const CtArea* area, uint8_t* kind);

// Every object's selected bit into its selected-before bit.
void CtRememberSelection(CtArea* area);
// Every object's selected bit from its selected-before bit, the handles of
// the objects whose state changes invalidated.
void CtRestoreSelection(CtArea* area, TbxHandle list);
// Begins a record of the kind over a list of objects (which the record
// takes); false, with the list left to the caller, when the kind is 0.
bool CtBeginListUndo(CtArea* area, uint8_t kind, TbxHandle list);
