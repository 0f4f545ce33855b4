// The chart document format: the document file (a 16-byte file header,
// then the settings, object list and link sections) and the embedded form
// (a 64-byte header of sixteen 32-bit values giving each section's offset
// and length, appended to a block holding other data, a picture).
//
// File header: 'CTDC' (written in this system's order, so the file starts
// 43 44 54 43), version 9, then 1, 0, 0 as 16-bit values and two spare
// bytes.
// Embedded header: [0] 'CTDC', [1] version, [2] total length from the
// magic (even), [3]/[4] settings offset/length, [5]/[6] object list,
// [7]/[8] links, [9..15] zero.
//
// Settings section: a 32-bit length (762), the settings block, a short
// block of the 120-byte print record (count 0: none).  Object list: a
// count, then each object (ct_doc_objects_io.cc).  Links: a count, then per
// link a 36-byte record (32-bit type, the name in 32 bytes), a count and
// the ids of its objects.
//
// Versions 7 to 9 are read (18 below, 19 above); either byte order.  A
// read that fails leaves the area's document as it was.  Errors: the
// stream's codes (ct_doc_stream.h), 17 for a bad magic or stored values
// that do not fit.  May yield: no (but chart procs may).
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

constexpr uint32_t kCtDocMagic = 0x43544443;  // 'CTDC'
constexpr int32_t kCtDocVersion = 9;
constexpr int32_t kCtSettingsSize = 762;
constexpr int32_t kCtPrintRecordSize = 120;
constexpr int32_t kCtDocHeaderSize = 64;

// Writes the area's document into block from offset 0 (the block is cut
// to the document's size), or, when block is none, into the open file ref
// from its start (a longer file is shortened).
// The area's settings as the document file's 762-byte settings block
// stores them, and an area taking such a block (the page set-up record is
// not part of it).
void CtGetSettingsBlock(CtArea* area, uint8_t* block);
void CtPutSettingsBlock(CtArea* area, const uint8_t* block);
int16_t CtWriteDocument(CtArea* area, TbxHandle block, int16_t ref);
// Reads a whole document from block (from offset 0) or the open file ref
// (from its mark) into the area, replacing its document only on success.
int16_t CtReadDocument(CtArea* area, TbxHandle block, int16_t ref);

// Writes the document to the file: a new file of type 'CTDC', creator
// 'Qz06', written beside it and renamed over it when complete; on failure
// the file already there is as it was and nothing is left beside it.
int16_t CtSaveDocumentFile(CtArea* area, const TbxFileSpec& file);
// Reads the document of the file into the area.
int16_t CtOpenDocumentFile(CtArea* area, const TbxFileSpec& file);

// The offset of the last embedded header in block whose sections lie
// inside the block; -1 when there is none.  *foreign: it was written in the
// other byte order.
int32_t CtFindDocMagic(TbxHandle block, bool* foreign);
// Appends the embedded form to block: the settings and links when
// withSettings (links only when objects is the area's own list), the
// objects of the list when given.  On failure block is as it was.
int16_t CtAppendEmbeddedDocument(CtArea* area, bool withSettings, TbxHandle objects,
                                 TbxHandle block);
// Reads the embedded form of block: its settings (when present) and links
// into target (when given), its objects into *objects (none when absent;
// the target's list when there is a target; a block without settings
// leaves the target alone).  17 when no header fits.
int16_t CtReadEmbeddedDocument(CtArea* area, TbxHandle block, CtArea* target, TbxHandle* objects);
// Takes the embedded form out of block when it lies after other data.
void CtRemoveEmbeddedDocument(TbxHandle block);
