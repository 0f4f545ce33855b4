// The text object being edited in place: keys, clicks and the text and
// attribute commands reach its characters here, each with its undo step,
// and the object is laid out again after every change.
// May yield: no.
#pragma once

#include <cstdint>
#include <functional>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

// Runs change on a text object (normally the one being edited) with the
// clip limited to the area's content, then lays the object out again,
// updates the selection's bounds and invalidates what its frame gained or
// lost; the area's change flags are left as they were.
void CtApplyToEditedText(CtArea* area, TbxHandle object,
                         const std::function<void(TbxHandle object)>& change);

// The text commands' path for the text being edited: the style of its
// selection (mode as TbxTextEditSetStyle's) and its justification, each an
// undo step of kind 9.  Nothing without a text being edited.
void CtStyleEditedText(CtArea* area, int16_t mode, const TbxTextStyle& style);
void CtJustifyEditedText(CtArea* area, int16_t justification);

// A key for the text being edited: a character to type, backspace, or an
// arrow moving the insertion point.  False when no text is being edited.
bool CtEditedTextKey(CtArea* area, uint8_t character);
// A click at a port point in the text being edited (extend: shift held).
void CtEditedTextClick(CtArea* area, TbxPoint p, bool extend);
// Edit menu's Clear and Select All for the text being edited.
void CtClearEditedText(CtArea* area);
void CtSelectAllEditedText(CtArea* area);
