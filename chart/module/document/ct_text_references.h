// References in text objects: an attachment made from a reference text
// (a field reference, else an expression) and placed over a range of a
// text object's characters, the object menu's "make a reference" of the
// edited text's selection, and the insertion of a field's reference.
// May yield: no (the host parses and tokenizes in place).
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// The reference's characters (the handle's bytes) as an attachment: a
// record field when the host reads them as a field of a table above 0,
// else an expression of the host's language.  0 or the error, *attachment
// none on failure.  The text stays the caller's.
int16_t CtAttachmentFromText(TbxHandle text, TbxHandle* attachment);

// Gives the attachment the characters [start, end) of a text object: they
// are replaced by the attachment's text (its value or its reference, as the
// area shows), and the attachment takes its place in the object's list,
// which owns it from then on.  In the text being edited undoable makes it
// an undo step (kind 10).  False, the attachment disposed, when the text
// would pass its limit (beep).
bool CtPlaceAttachment(CtArea* area, bool undoable, int32_t start, int32_t end,
                       TbxHandle attachment, TbxHandle object);

// Object menu "make a reference": the edited text's selection, 1 to 253
// characters meeting no attachment, becomes a field or expression
// attachment.  False when there is nothing to make it from (beep), else
// 0 or the host's error in *error.
bool CtMakeReferenceFromSelection(CtArea* area, int16_t* error);

// Inserts the reference of a (non-picture) field: into the text being
// edited at its selection, else as a new text object at the paste point,
// with undo, drawn and selected.  A boolean field takes the default
// yes/no format.  0 or the error.
int16_t CtInsertFieldReference(CtArea* area, int16_t table, int16_t field, int16_t type);
