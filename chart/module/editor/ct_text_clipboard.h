// Cut, Copy and Paste of the text being edited.  The module keeps its own
// copy of copied text (with its styles and the attachments in it) beside
// the system clipboard's plain text; a paste prefers that copy while the
// clipboard has not changed since.  Each command is an undo step.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// 0, or the error of a copy that could not be made.  Nothing without a
// text being edited or with an empty selection.
int16_t CtCopyText(CtArea* area);
int16_t CtCutText(CtArea* area);
// The module's copy, else the clipboard's text; a negative length (no
// text on the clipboard) is answered and nothing changes.
int16_t CtPasteText(CtArea* area);

// The edited text's selection with its styles and attachments becomes the
// module's copied text (the system clipboard cleared first).
void CtCopyTextToClipboard(CtArea* area);
// The module's copied text replaces the object's selection, its
// attachments showing values or references as the area does now.
bool CtPasteModuleText(CtArea* area, TbxHandle object);
// The clipboard's text (the module's copy while it is current) replaces
// the edited text's selection, without an undo step.
void CtPasteClipboardText(CtArea* area, bool draw);
