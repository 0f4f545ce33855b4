// Where a person left the modeless dialogs: one 8-byte resource 'x001' per
// dialog, named after its form (top, left, bottom, right, 16-bit
// big-endian), in the per-user preferences file.  The program's own resource
// file may hold positions too (read after the preferences file) but is never
// written: it is read-only where the program is installed.
#pragma once

#include "language/dialogs/dialog_context.h"
#include "platform/tbx_types.h"

constexpr TbxResType kDialogPositionType = TbxFourCC("x001");

// The saved position of the form; false when none (or one too short to hold
// a rectangle) is kept.
bool ReadDialogPosition(TbxConstPString formName, TbxRect* out);
// Keeps rect as the form's position in the preferences file; false when the
// file cannot be had or written (nothing else is written then).
bool WriteDialogPosition(TbxConstPString formName, const TbxRect& rect);
// A modeless dialog's window rectangle as it is when not zoomed, kept under
// the form's name and given through out when out is not null.  Nothing for a
// modal dialog (kind 1) or a dialog without a window.
void SaveDialogPosition(DialogContext* context, TbxRect* out);
