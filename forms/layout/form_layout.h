// The form layout container: a 'FORM' group of type 'LAYO' holding the
// form-level chunks, the layer table, and per page a 'PAGE' chunk followed
// by a 'FORM' group of type 'OBJS' with the page's objects
// (doc/formats/form_layout.md).  The reader fills a LayoutEditor; the
// writer writes one back; FormRecordFromLayout turns layout data into a
// runtime form record.
#pragma once

#include <cstdint>

#include "forms/layout/layout_editor.h"
#include "platform/tbx_types.h"
#include "resources/runtime/iff.h"

constexpr TbxResType kFormLayoutType = TbxFourCC("FOQz");
constexpr int16_t kFormLayoutVersion = 3;

// Reads layout data (size bytes at data, either byte order) into the editor
// (cleared first).  Answers 0, or kLayoutDamaged / kLayoutTooDeep / an IFF
// code / the memory code; the objects read before an error stay in the
// editor, so that a checker can tell what survived.
int16_t ReadFormLayout(LayoutEditor& editor, const uint8_t* data, int32_t size);
// The reader's entry for one chunk of the 'LAYO' level: form-level chunks,
// pages, layers.  Exposed for the fuzz target; ReadFormLayout calls it.
int16_t ReadLayoutChunk(LayoutEditor& editor, struct LayoutReadState& state, IFFContext* level,
                        int32_t id, int16_t* currentPage);

// Writes the editor's form as layout data into a new handle (*out, the
// caller's); foreign: in the other byte order.  includeMethods: each
// object's method travels with it as a 'CCQz' chunk.  0 or the first error
// (nothing is left allocated then).
int16_t WriteFormLayout(LayoutEditor& editor, TbxHandle* out, bool includeMethods = false,
                        bool foreign = false);
// The editor's form as a new 'FOQz' handle (layout data, this machine's
// order, *out the caller's), as the structure check writes forms back; an
// editor with a structure file also stores it there as its 'FOQz' of the
// form's number (written at the file's update).
OSErr LayoutEditorGetFormResource(LayoutEditor& editor, TbxHandle* out);

// A new form record (*form, the caller's) from layout data: every object
// made into its object record in its page's chain, a group's record
// followed by its members.  0, kFormResourceErr (damage) or kMemFullErr;
// *form is null on failure.
OSErr FormRecordFromLayoutData(const uint8_t* data, int32_t size, bool ownForms, TbxHandle* form);
// The same from a locked resource handle (the loader's hook).
OSErr FormRecordFromLayout(TbxHandle resource, TbxHandle* form);

// Reads the 'FOQz' of that number of the pseudo resource file into the
// editor: layout data or the older flat records.  False on failure.
bool LoadLayoutFromFormResource(int16_t structureRef, int16_t formNumber, LayoutEditor& editor);
