#include "chart/module/document/ct_area_store.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_picture_creation.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_area_events.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/entry/ct_globals.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

int16_t MemoryError() {
  const int16_t e = TbxMemoryError();
  return e != 0 ? e : int16_t(-108);
}

// The stamp a stored picture ends with: the last 6 bytes of the field's
// handle when it holds more than 16, else zeros.
void FieldStamp(int16_t table, int16_t field, uint8_t stamp[kCtStampSize]) {
  std::memset(stamp, 0, kCtStampSize);
  TbxHandle old{};
  if (CtHostGetFieldHandle(table, field, &old) != 0 || !old) return;
  const int32_t size = CtHandleSize(old);
  if (size > 16)
    std::memcpy(stamp, static_cast<const uint8_t*>(CtHandleData(old)) + size - kCtStampSize,
                kCtStampSize);
  // The handle is the field's own.
}

int16_t AppendBytes(TbxHandle h, const void* bytes, int32_t n) {
  const int32_t size = CtHandleSize(h);
  if (const int16_t e = CtResizeHandleZeroed(h, size + n); e != 0) return e;
  std::memcpy(static_cast<uint8_t*>(CtHandleData(h)) + size, bytes, size_t(n));
  return 0;
}

// Writes the picture with its stamp into the field.
int16_t StoreIntoField(int16_t table, int16_t field, TbxHandle picture,
                       const uint8_t stamp[kCtStampSize]) {
  if (const int16_t e = AppendBytes(picture, stamp, kCtStampSize); e != 0) return e;
  CtHostPrepareData();
  return CtHostSetFieldHandle(table, field, picture);
}

int16_t CheckField(int16_t table, int16_t field) {
  if (table < 1) return kCtErrBadTable;
  if (field < 1) return kCtErrBadField;
  int16_t type = 0;
  if (const int16_t e = CtHostFieldType(table, field, &type); e != 0) return e;
  return type == 3 || type == 30 ? int16_t(0) : int16_t(kCtErrNotPictureField);
}

// Clears the area's document for one read from elsewhere.
void ResetDocument(CtArea* area) {
  if (!area->editor.ready) return;
  const TbxRect frame = area->editor.windowRect;
  CtDisposeEditor(area);
  CtInitEditor(area, frame, TbxHandle{});
}

}  // namespace

namespace {

// A picture object of the picture's own size at (0, 0), from a copy
// without the stamp and without any embedded document; not yet in the
// document.
int16_t PictureObjectOf(CtArea* area, TbxHandle picture, int32_t stampSize, TbxHandle* out) {
  *out = {};
  const int32_t size = CtHandleSize(picture);
  if (size <= 10 + stampSize) return kCtErrNoHandle;
  TbxHandle copy = CtNewHandle(size - stampSize);
  if (!copy) return MemoryError();
  std::memcpy(CtHandleData(copy), CtHandleData(picture), size_t(size - stampSize));
  CtRemoveEmbeddedDocument(copy);
  TbxRect frame{};
  if (!TbxPictureGetFrame(copy, &frame)) {
    CtDisposeHandle(copy);
    return kCtErrNoHandle;
  }
  const int32_t w = (int32_t(frame.right) - frame.left) * 1024;
  const int32_t h = (int32_t(frame.bottom) - frame.top) * 1024;
  return CtMakePictureObject(area, copy, CtLongRect{0, 0, -h, w}, out);
}

int16_t AddToDocument(CtArea* area, TbxHandle object) {
  const int16_t e = CtAddObject(area, object);
  if (e != 0) CtDisposeObject(area, &object);
  return e;
}

// A document just loaded is as stored: nothing to store, its publications
// known to the host, and its host data and linked objects brought up to
// date (which changes it again when they differ).
void SettleLoadedDocument(CtArea* area) {
  area->docDirty = 0;
  area->storePending = 0;
  CtRegisterPublications(area, true);
  bool changed = CtRefreshHostData(area, false, area->objectList);
  changed |= CtUpdateLinkedObjects(area, area->objectList);
  if (changed) CtMarkChanged(area);
}

}  // namespace

int16_t CtAddPictureObject(CtArea* area, TbxHandle picture, int32_t stampSize) {
  TbxHandle object{};
  if (const int16_t e = PictureObjectOf(area, picture, stampSize, &object)) return e;
  return AddToDocument(area, object);
}

namespace {

void StoreDocument(CtArea* area);

// The area's own handle in the area list.
TbxHandle HandleOfArea(const CtArea* area) {
  for (TbxHandle h = gCtGlobals != nullptr ? gCtGlobals->areaList : TbxHandle{}; h;
       h = CtAreaOf(h)->next)
    if (CtAreaOf(h) == area) return h;
  return {};
}

// The document saved to the file named after the area in the host's
// folder (the area's document path).
int16_t SaveIntoDocumentFile(CtArea* area) {
  uint8_t path[256];
  CtAreaDocumentPath(HandleOfArea(area), path);
  if (path[0] == 0) return kCtErrPathTooLong;
  TbxFileSpec fileSpec{};
  const OSErr made =
      TbxPathToFileSpec(std::string(reinterpret_cast<char*>(path + 1), path[0]), &fileSpec);
  if (made != 0 && made != kFnfErr) return made;
  return CtSaveDocumentFile(area, fileSpec);
}

}  // namespace

int16_t CtPictureWithDocument(CtArea* area, TbxHandle list, uint8_t what, bool withSettings,
                              TbxHandle* out) {
  *out = {};
  TbxHandle empty{};
  if (!(what & kCtStorePicture) && CtNewObjectList(0, &empty) != 0) return MemoryError();
  TbxHandle picture{};
  int16_t e = CtObjectsToPicture(area, (what & kCtStorePicture) ? list : empty, &picture, false);
  CtDisposeHandle(empty);
  if (e != 0) return e;
  e = CtAppendEmbeddedDocument(area, withSettings, (what & kCtStoreData) ? list : TbxHandle{},
                               picture);
  if (e != 0) {
    CtDisposeHandle(picture);
    return e;
  }
  *out = picture;
  return 0;
}

int16_t CtLoadFromPicture(CtArea* area, bool replace, TbxHandle picture) {
  if (!picture) return kCtErrNoHandle;
  bool foreign = false;
  const int32_t at = CtFindDocMagic(picture, &foreign);
  if (at >= 0) {
    TbxHandle objects{};
    // With settings the document replaces the area's (only when whole).
    const int16_t e = CtReadEmbeddedDocument(area, picture, area, &objects);
    if (e != 0) {
      // The user learns why the document did not come; the area keeps its own.
      CtReportReadError(area, e);
      return e;
    }
    if (objects && objects == area->objectList) {
      // The document came with its settings: its view is laid out anew.
      SettleLoadedDocument(area);
      CtApplyLoadedLayout(area);
      return 0;
    }
    if (objects && CtListCount(objects) > 0) {
      if (replace) ResetDocument(area);
      CtLongRect bounds = CtObjectBoundsOf(area, CtListAt(objects, 0));
      for (int32_t i = 1; i < CtListCount(objects); ++i) {
        const CtLongRect b = CtObjectBoundsOf(area, CtListAt(objects, i));
        bounds = {std::max(bounds.top, b.top), std::min(bounds.left, b.left),
                  std::min(bounds.bottom, b.bottom), std::max(bounds.right, b.right)};
      }
      const CtLongRectState& doc = area->editor.docBounds;
      CtMoveList(area, doc.left - bounds.left, doc.top - bounds.top, objects);
      // The objects read for an area that takes no settings: its document
      // may not evaluate them until the user allows it.
      area->editor.valuesAllowed = 0;
      const int16_t added = CtAddObjects(area, objects);
      if (added != 0) {
        CtDisposeList(area, &objects);
        return added;
      }
      CtDisposeHandle(objects);
      SettleLoadedDocument(area);
      if (replace) CtApplyLoadedLayout(area);
      return 0;
    }
    CtDisposeList(area, &objects);
  }
  // The picture object is made before the old document goes, so that a
  // picture that cannot be shown leaves the document as it was.
  TbxHandle object{};
  if (const int16_t e = PictureObjectOf(area, picture, kCtStampSize, &object)) return e;
  if (replace) ResetDocument(area);
  const int16_t e = AddToDocument(area, object);
  if (e == 0) SettleLoadedDocument(area);
  if (e == 0 && replace) CtApplyLoadedLayout(area);
  return e;
}

int16_t CtStoreObjectsToField(CtArea* area, int32_t reference, int16_t table, int16_t field,
                              int16_t mode) {
  if (const int16_t e = CheckField(table, field); e != 0) return e;
  uint8_t stamp[kCtStampSize];
  FieldStamp(table, field, stamp);
  const bool withSettings = reference == -2;
  bool temporary = false;
  TbxHandle list{};
  if (const int16_t e =
          CtObjectListOf(area, false, withSettings ? -1 : reference, &temporary, &list))
    return e;
  const uint8_t what = mode == 1   ? uint8_t(kCtStorePicture)
                       : mode == 2 ? uint8_t(kCtStoreData)
                                   : uint8_t(3);
  TbxHandle picture{};
  int16_t e = CtPictureWithDocument(area, list, what, withSettings, &picture);
  if (temporary) CtDisposeHandle(list);
  if (e == 0) e = StoreIntoField(table, field, picture, stamp);
  CtDisposeHandle(picture);
  if (e == 0 && withSettings) CtAnnounceInField(area, table, field);
  return e;
}

void CtAutoStoreArea(CtArea* area) {
  if (area == nullptr || !area->storePending) return;
  if (area->boundTable <= 0 || area->boundField <= 0) return;
  // The picture is drawn in the area's port, whichever is current.
  const TbxPort saved = TbxPortGet();
  if (const TbxPort port = area->ownWindow ? area->ownWindow : area->hostWindow) TbxPortSet(port);
  StoreDocument(area);
  if (saved) TbxPortSet(saved);
}

namespace {

void StoreDocument(CtArea* area) {
  uint8_t stamp[kCtStampSize];
  FieldStamp(area->boundTable, area->boundField, stamp);
  const uint8_t mode = area->settings.storeMode;
  uint8_t what = mode == 1   ? uint8_t(kCtStorePicture)
                 : mode == 2 ? uint8_t(kCtStoreData)
                             : uint8_t(3);
  int16_t tried = mode == 1 ? 1 : mode == 2 ? 2 : 0;
  for (;;) {
    TbxHandle picture{};
    int16_t e = CtPictureWithDocument(area, area->objectList, what, true, &picture);
    if (e == 0) e = StoreIntoField(area->boundTable, area->boundField, picture, stamp);
    CtDisposeHandle(picture);
    if (e == 0) {
      area->storePending = 0;
      return;
    }
    const int16_t choice = CtAutoSaveErrorDialog(tried);
    if (choice == 1 || choice == 2) {
      what = uint8_t(choice);
      tried = int16_t(tried | choice);
      continue;
    }
    if (choice == 4 && SaveIntoDocumentFile(area) == 0) area->storePending = 0;
    return;
  }
}

}  // namespace
