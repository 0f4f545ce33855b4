// The attachment list of a text object: a handle holding a 16-bit count and
// that many attachment handles, ordered by start, never overlapping.  An
// attachment with start s (from 1) and length n covers the character
// offsets S = s - 1 up to, not including, E = S + n; a boundary lies
// strictly inside it when S < boundary < E.  These operations keep the list
// in step with edits of the text around it.  A block too small to hold an
// attachment's fields is skipped wherever it is read.
// May yield: no.
#pragma once

#include <cstdint>
#include <string>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

// The covered offsets [S, E) of an attachment; false for a block that is not one.
bool CtAttachmentSpan(TbxHandle attachment, int32_t* S, int32_t* E);

// Moves a start strictly inside an attachment to its S and an end strictly
// inside one to its E (no list: unchanged).
void CtSnapToAttachments(TbxHandle list, int32_t* start, int32_t* end);
// The 1-based positions of the first and last attachments meeting the
// non-empty range [start, end); (0, 0) when none does.
void CtAttachmentsInRange(int32_t start, int32_t end, TbxHandle list, int32_t* first,
                          int32_t* last);
// Disposes the attachments first..last (1-based) and closes the list up.
void CtRemoveAttachments(CtArea* area, int32_t first, int32_t last, TbxHandle list);
// Adds delta to the start of every attachment with S >= p.
void CtShiftAttachments(int32_t p, int32_t delta, TbxHandle list);
// How many attachments at the front of the list begin before p.
int32_t CtAttachmentIndexAt(int32_t p, TbxHandle list);
// Inserts the attachment at the 0-based index; the memory error, the list
// unchanged, on failure.
int16_t CtInsertAttachment(TbxHandle list, int32_t index, TbxHandle attachment);
// Moves the source's attachments into the destination at the insertion
// index of p, in order, and disposes the source's own handle.
int16_t CtMergeAttachments(int32_t p, TbxHandle source, TbxHandle destination);
// Copies of the attachments meeting [start, end) in a new list, each start
// lowered by start; none when no attachment meets the range (or memory is
// short).
TbxHandle CtCopyRangeAttachments(int32_t start, int32_t end, TbxHandle list);
// A copy of every attachment of the list; none for none.  *error gets the
// memory error of a failed copy, which leaves nothing behind.
TbxHandle CtCopyAttachmentList(TbxHandle list, int16_t* error);
// Disposes every attachment and the list; clears *list.
void CtDisposeAttachmentList(TbxHandle* list);
// Drops the attachments meeting [start, end) and moves the later ones by
// -(end - start), as when those characters are deleted.
void CtDropRangeAttachments(CtArea* area, int32_t start, int32_t end, TbxHandle* list);

// Whether the record's selection may be replaced by n characters: more
// than 32760 left refuses it, changing nothing.  Allowed with a list, the
// selection snaps to whole attachments (set, drawn, when it changed), the
// attachments inside it go and the later ones move by the change of length;
// a list left empty is disposed and *list cleared.
bool CtCheckTextEdit(TbxTextEdit edit, int32_t n, TbxHandle* list);

// The reference and format texts (each read as at most 255 characters).
std::string CtGetAttachmentText(TbxHandle attachment);
std::string CtGetAttachmentFormat(TbxHandle attachment);
// Resize the block for a new reference (or format) text and write it; the
// memory error, nothing written, on failure.
int16_t CtSetAttachmentText(TbxHandle attachment, int32_t length, const char* text);
int16_t CtSetAttachmentFormat(TbxHandle attachment, int32_t length, const char* text);
