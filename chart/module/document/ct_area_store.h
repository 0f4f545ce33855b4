// A chart document in a picture: the picture of its objects with the
// embedded form of the document after it (ct_doc_file.h), as the language's
// routines hand it out and as the module stores it into a record field,
// where a 6-byte stamp of the host follows.  Loading takes such a picture
// back into an area.  Errors: CtError codes, memory, host and reader codes.
// May yield: as the host services do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

constexpr int32_t kCtStampSize = 6;

// What a picture with document holds.
enum : uint8_t { kCtStorePicture = 1, kCtStoreData = 2 };

// A new picture of the list's objects (with kCtStorePicture; an empty one
// otherwise) followed, with kCtStoreData, by the embedded document: the
// settings when withSettings, the list's objects.  *out none on failure.
int16_t CtPictureWithDocument(CtArea* area, TbxHandle list, uint8_t what, bool withSettings,
                              TbxHandle* out);

// Takes a picture that may carry a document into the area: a document with
// settings replaces the area's; objects alone are added (at the document's
// top-left corner), after the document is cleared when replace; a picture
// without objects becomes a picture object.  The picture is the caller's.
int16_t CtLoadFromPicture(CtArea* area, bool replace, TbxHandle picture);

// A copy of the picture without its last stampSize bytes and any embedded
// document, added as a picture object of the picture's own size at zoom 1.0.
int16_t CtAddPictureObject(CtArea* area, TbxHandle picture, int32_t stampSize);

// Routine 8's body: the objects the reference names (-2: every object with
// the settings) stored into the picture or BLOB field as a picture with
// document, mode 1 picture only, 2 data only, other picture and data; the
// field's old stamp is kept.
int16_t CtStoreObjectsToField(CtArea* area, int32_t reference, int16_t table, int16_t field,
                              int16_t mode);

// Stores the document into its record field when a store is pending; a
// failed store asks the user what to try next (picture only, data only, a
// file) and tries again.
void CtAutoStoreArea(CtArea* area);
