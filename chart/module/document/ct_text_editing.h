// Editing a text object's characters while keeping its attachments whole:
// the key, mouse and menu handlers call these on the text being edited
// (other text objects take insertions and replacements too).  An edit that
// would leave more than 32760 characters changes nothing and beeps.  A draw
// flag false changes the record without drawing it.  The text is laid out
// in port pixels at zoom 1.0.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

// The object's record and attachment list (none for a block that is not a
// text object).
TbxTextEdit CtTextRecordOf(TbxHandle object);
TbxHandle CtTextAttachmentsOf(TbxHandle object);
void CtSetTextAttachments(TbxHandle object, TbxHandle list);

// A styled record far outside any port (it never draws), for text kept
// aside: the clipboard's copy, an undo step's saved text.  0 when it cannot
// be made.
TbxTextEdit CtNewScratchTextRecord(CtArea* area);

// Layout: the record's rectangles from the bounds (the view reaching one
// line of the port's text below unless the frame keeps its height), and
// the bounds' bottom from the height of the record's lines.
void CtSetTextRects(TbxHandle object, const TbxRect& rect);
void CtSyncTextRects(CtArea* area, TbxHandle object);
void CtFitTextFrame(CtArea* area, TbxHandle object);
// New bounds (document units): the lines laid out again in their width and
// the frame's height fitted to them.
void CtSetTextBounds(CtArea* area, const CtLongRect& bounds, TbxHandle object);

// The edit check on the object's record and list (the list stored back);
// false, with a beep, when refused.
bool CtPrepareTextEdit(CtArea* area, int32_t n, TbxHandle object);

// Types a character at the selection (an insertion point inside an
// attachment takes the whole attachment).
bool CtTypeKey(CtArea* area, uint8_t character, TbxHandle object);
// A key that moves the insertion point; the selection then snaps to whole
// attachments.
void CtMoveKey(CtArea* area, uint8_t key, TbxHandle object);
// Backspace: the selection, or the character (or whole attachment) before
// the insertion point.
bool CtBackspaceKey(CtArea* area, TbxHandle object);
bool CtDeleteTextSelection(CtArea* area, TbxHandle object);
bool CtCutTextChecked(CtArea* area, TbxHandle object);
// Pastes the text edit's scrap (n characters, the caller's count).
bool CtPasteTextChecked(CtArea* area, int32_t n, TbxHandle object);
// A click at a port point; a click inside an attachment selects it whole.
void CtClickText(CtArea* area, TbxPoint p, bool extend, TbxHandle object);
// Selects [*start, *end) snapped to whole attachments and limited to the
// text; the range set is written back.
void CtSelectTextRange(CtArea* area, bool draw, int32_t* start, int32_t* end, TbxHandle object);
// Replaces the selection by n characters of text standing for the
// attachment, which the object's list then owns (it is disposed when the
// edit is refused).  False when refused.
bool CtInsertAttachmentText(CtArea* area, bool draw, TbxHandle attachment, const char* text,
                            int32_t n, TbxHandle object);
// Gives attachment index (from 1) the text, moving the later attachments;
// no length check (refresh and value/reference switches).
void CtReplaceAttachmentText(CtArea* area, int32_t index, const char* text, int32_t n,
                             TbxHandle object);
// The same on a record and its list.
void CtReplaceAttachmentTextIn(TbxTextEdit edit, TbxHandle list, int32_t index, const char* text,
                               int32_t n);

// The styles of [start, end) of a record and its justification, kept in a
// new handle (none when memory is short); applying it gives the range
// those styles and the record that justification (false, nothing changed,
// for a handle that does not hold them).
TbxHandle CtPackTextStyles(TbxTextEdit edit, int32_t start, int32_t end);
bool CtApplyTextStyles(TbxTextEdit edit, int32_t start, int32_t end, TbxHandle packed);

// Replaces the destination's selection by the source's selected
// characters, with their styles and copies of their attachments (the
// destination's list variable updated).  False when the edit check refuses.
bool CtCopyTextRange(CtArea* area, bool draw, TbxTextEdit source, TbxTextEdit destination,
                     TbxHandle sourceList, TbxHandle* destinationList);
