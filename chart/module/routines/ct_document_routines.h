// The routines that open, save, clear, load and store an area's document:
// 2 open a document file (or import a picture file), 3 save it (or export
// a picture file), 4 a new document, 5 load from a record field, 7 load
// from a handle, 8 store into a record field.  Parameters as the
// dispatcher hands them (ct_dispatch.h); paths are length-prefixed.
#pragma once

#include <cstdint>
#include <string>

#include "chart/module/routines/ct_dispatch.h"
#include "platform/tbx_files.h"

int16_t CtOpenDocumentRoutine(CtArea* area, int32_t* result, CtRoutineParams params);    // 2
int16_t CtSaveDocumentRoutine(CtArea* area, int32_t* result, CtRoutineParams params);    // 3
int16_t CtNewDocumentRoutine(CtArea* area, int32_t* result, CtRoutineParams params);     // 4
int16_t CtLoadFromFieldRoutine(CtArea* area, int32_t* result, CtRoutineParams params);   // 5
int16_t CtLoadFromHandleRoutine(CtArea* area, int32_t* result, CtRoutineParams params);  // 7
int16_t CtStoreToFieldRoutine(CtArea* area, int32_t* result, CtRoutineParams params);    // 8

// A document path: a name alone lies in the host's database folder; a path
// with a folder separator is taken as it is.  A missing file is no error
// when the path is for a new file.  53 for a path that does not fit in
// 255 characters.
int16_t CtDocumentPathSpec(const uint8_t* path, bool forNewFile, TbxFileSpec* out);
