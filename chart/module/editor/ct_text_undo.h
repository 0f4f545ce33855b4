// The undo steps of the text being edited: kind 9 (a style change of its
// selection) and kind 10 (typing, cut, copy, clearing or pasting).  A text
// step keeps the replaced characters, with their styles and attachments,
// in a saved text-edit record of the area's undo record; undoing and redoing
// swap them with what took their place, so one step serves both ways.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// Sub-kinds of a text step.
enum CtTextStepKind : uint8_t {
  kCtTextTyping = 1,
  kCtTextCut = 2,
  kCtTextCopy = 3,
  kCtTextReplace = 4,  // clearing or pasting
};

// Begins the step for typing (joined to an open typing step), for a
// backspace (the characters it is about to delete kept in front when they
// lie before the typed range), for clearing or pasting, for a cut and for
// a copy (these keep the clipboard's text first).  Nothing without a text
// being edited.
void CtBeginTypingStep(CtArea* area);
void CtBeginBackspaceStep(CtArea* area);
void CtBeginReplaceStep(CtArea* area);
void CtBeginClipboardStep(CtArea* area, uint8_t subKind);
// A selection-moving key or a click in the edited text: an open typing or
// clearing step keeps its range end from now on.
void CtNoteTextSelectionMoved(CtArea* area);

// Begins a kind 9 step keeping the styles and justification of the edited
// text's selection.
void CtBeginTextStyleStep(CtArea* area);

// Undo and redo of kinds 9 and 10 (only while a text is being edited);
// undoing tells which way.
void CtUndoTextStyle(CtArea* area);
void CtUndoTextEdit(CtArea* area, bool undoing);
// Frees what a text step keeps (at the commit).
void CtDisposeTextStep(CtArea* area);

// The saved-text operations the steps are made of.
void CtSaveTextSelection(CtArea* area);
void CtClearSavedText(CtArea* area);
void CtClipboardToSavedText(CtArea* area);
void CtSavedTextToClipboard(CtArea* area);
void CtSaveTextRange(CtArea* area, int32_t start, int32_t end, int32_t position);
void CtRestoreTextRange(CtArea* area, int32_t n);
void CtSwapSavedText(CtArea* area);
