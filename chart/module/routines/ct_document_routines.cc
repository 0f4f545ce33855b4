#include "chart/module/routines/ct_document_routines.h"

#include <cstring>
#include <string>

#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_document_commands.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_picture_files.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_area_frame.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_objects.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_file_dialogs.h"

namespace {

constexpr OSType kDocType = 0x43544443;   // 'CTDC'
constexpr OSType kPictType = 0x50494354;  // 'PICT'
constexpr int32_t kStackNeeded = 18000;

int16_t ReadInteger(const void* p) {
  int16_t v = 0;
  if (p != nullptr) std::memcpy(&v, p, 2);
  return v;
}

int32_t ReadLong(const void* p) {
  int32_t v = 0;
  if (p != nullptr) std::memcpy(&v, p, 4);
  return v;
}

const uint8_t* ReadText(const void* p) {
  static const uint8_t kEmpty[1] = {0};
  return p != nullptr ? static_cast<const uint8_t*>(p) : kEmpty;
}

std::string Native(const uint8_t* text) {
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The path a file dialog chose; 20 when it was cancelled.
int16_t ChooseFile(bool save, TbxFileSpec* out) {
  TbxFileDialogRequest request;
  request.save = save;
  request.filters = {save ? "Chart document" : "Chart document (CTDC)"};
  std::string path;
  if (!TbxFileDialogRun(request, &path)) return kCtErrCancelled;
  if (path.size() > 255) return kCtErrPathTooLong;
  const OSErr e = TbxPathToFileSpec(path, out);
  return e == kFnfErr && save ? int16_t(0) : e;
}

}  // namespace

int16_t CtDocumentPathSpec(const uint8_t* path, bool forNewFile, TbxFileSpec* out) {
  std::string full = Native(path);
  if (full.find(':') == std::string::npos && full.find('\\') == std::string::npos &&
      full.find('/') == std::string::npos) {
    PluginParamBlock b = CtNewBlock();
    CtCallHost(411, &b);
    if (b.result != 0) return b.result;
    if (int32_t(b.text[0]) + path[0] > 255) return kCtErrPathTooLong;
    full = Native(b.text) + full;
  }
  if (full.size() > 255) return kCtErrPathTooLong;
  const OSErr e = TbxPathToFileSpec(full, out);
  return e == kFnfErr && forNewFile ? int16_t(0) : e;
}

int16_t CtOpenDocumentRoutine(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const uint8_t* path = ReadText(params[1]);
  const bool keep = ReadInteger(params[2]) != 0;
  TbxFileSpec fileSpec{};
  const int16_t found =
      path[0] == 0 ? ChooseFile(false, &fileSpec) : CtDocumentPathSpec(path, false, &fileSpec);
  if (found != 0) return found;
  OSType type = 0, creator = 0;
  TbxFileGetInfo(fileSpec, &type, &creator);
  return CtOpenFile(area, keep, type, fileSpec);
}

int16_t CtSaveDocumentRoutine(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const uint8_t* path = ReadText(params[1]);
  const uint8_t* typeText = ReadText(params[2]);
  OSType type = kDocType;
  bool selection = ReadInteger(params[3]) != 0;
  TbxFileSpec fileSpec{};
  int16_t e = 0;
  if (path[0] == 0) {
    e = ChooseFile(true, &fileSpec);
    selection = false;
  } else {
    if (typeText[0] == 4)
      type = OSType(typeText[1]) << 24 | OSType(typeText[2]) << 16 | OSType(typeText[3]) << 8 |
             typeText[4];
    e = CtDocumentPathSpec(path, true, &fileSpec);
  }
  if (e != 0) return e;
  if (type == kDocType) return CtSaveToFile(area, fileSpec);
  // Any other type exports a picture of the objects.
  TbxHandle list = selection ? CtSelectedObjects(area, area->objectList) : area->objectList;
  if (!list) return kCtErrNothingSelected;
  if (CtListCount(list) == 0) e = kCtErrNoObjects;
  else if (type != kPictType) e = kCtErrShortDocument;
  else e = CtWritePictureFile(area, fileSpec, list);
  if (list != area->objectList) CtDisposeHandle(list);
  return e;
}

int16_t CtNewDocumentRoutine(CtArea* area, int32_t* /*result*/, CtRoutineParams /*params*/) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = kStackNeeded;
  CtCallHost(255, &b);
  if (b.paramB != 0 && b.paramB < kStackNeeded) return kCtErrStack;
  CtNewDocument(area);
  return 0;
}

namespace {

// The area takes the document only when it was read whole; a failed read
// leaves the area's document as it was and answers the reader's code.
int16_t LoadDocument(CtArea* area, TbxHandle picture) {
  const int16_t e = CtLoadFromPicture(area, true, picture);
  if (e != 0) return e;
  CtMarkChanged(area);
  if (CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
  CtRoutineInvalidate(area->areaRect);
  return 0;
}

}  // namespace

int16_t CtLoadFromFieldRoutine(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const int16_t table = ReadInteger(params[1]), field = ReadInteger(params[2]);
  if (table < 1) return kCtErrBadTable;
  if (field < 1) return kCtErrBadField;
  int16_t type = 0;
  if (const int16_t e = CtHostFieldType(table, field, &type); e != 0) return e;
  if (type != 3 && type != 30) return kCtErrNotPictureField;
  TbxHandle picture{};
  int16_t e = CtHostGetFieldHandle(table, field, &picture);
  if (e == 0 && picture) e = LoadDocument(area, picture);
  return e;
}

int16_t CtLoadFromHandleRoutine(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const TbxHandle picture{uint32_t(ReadLong(params[1]))};
  if (!picture || !CtIsHandle(picture)) return kCtErrNoHandle;
  return LoadDocument(area, picture);
}

int16_t CtStoreToFieldRoutine(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  return CtStoreObjectsToField(area, ReadLong(params[1]), ReadInteger(params[2]),
                               ReadInteger(params[3]), ReadInteger(params[4]));
}
