#include "chart/module/document/ct_document_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_page_setup.h"
#include "chart/module/document/ct_picture_files.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_area_display.h"
#include "chart/module/editor/ct_area_frame.h"
#include "chart/module/editor/ct_area_events.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_module_resources.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kUntitledItem = 1, kSavePromptItem = 5, kExportAllItem = 6;
constexpr int16_t kExportSelectionItem = 7, kSaveChangesItem = 12;
constexpr int16_t kReplaceItem = 3;  // of the module's texts, 14510
constexpr int16_t kAskAlert = 14531;
constexpr int16_t kSave = 1, kCancel = 2, kDiscard = 3;

void CopyName(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, size_t(from[0]) + 1); }

std::string Native(const uint8_t* text) {
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The index of type in one of the module's file type lists (0 importable,
// 1 exportable: a 16-bit count, then the types, first character first); -1
// when the list does not hold it.
int16_t TypeIndex(int16_t list, OSType type) {
  const TbxHandle types = gCtGlobals != nullptr ? gCtGlobals->fileTypeLists[list] : TbxHandle{};
  const int32_t size = CtHandleSize(types);
  if (size < 2) return -1;
  const auto* b = static_cast<const uint8_t*>(CtHandleData(types));
  const int32_t count = std::min<int32_t>(b[0] << 8 | b[1], (size - 2) / 4);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* t = b + 2 + 4 * i;
    if ((OSType(t[0]) << 24 | OSType(t[1]) << 16 | OSType(t[2]) << 8 | t[3]) == type)
      return int16_t(i);
  }
  return -1;
}

// The file dialog: the path chosen as a file specification; 20 when it
// was cancelled, 53 for a path too long for the module's names.
int16_t ChooseFile(bool save, int16_t promptItem, const uint8_t* name, const char* filter,
                   TbxFileSpec* out) {
  TbxFileDialogRequest request;
  request.save = save;
  uint8_t prompt[256] = {0};
  if (promptItem > 0) TbxStringListGetItem(prompt, kCtDialogTexts, promptItem);
  request.prompt = Native(prompt);
  if (name != nullptr) request.name = Native(name);
  request.filters = {filter};
  std::string path;
  if (!TbxFileDialogRun(request, &path)) return kCtErrCancelled;
  if (path.size() > 255) return kCtErrPathTooLong;
  const OSErr e = TbxPathToFileSpec(path, out);
  return e == kFnfErr && save ? int16_t(0) : e;
}

void SetTitle(CtArea* area) {
  if (area->layout.editWindow != 0) TbxWindowSetTitle(area->layout.editWindow, area->docName);
}

// The document now lives in file: remembered, named after it, unmodified.
void RememberFile(CtArea* area, const TbxFileSpec& file) {
  area->docFile = file;
  area->hasDocFile = 1;
  area->docDirty = 0;
  CopyName(area->docName, file.name);
  SetTitle(area);
}

// After the document was replaced: the view laid out again for it and the
// area redrawn.  Areas of routines have no view to lay out.
void ViewAfterNewDocument(CtArea* area) {
  if (area->kind == kCtAreaRoutine || area->hostWindow == 0) return;
  CtPrepareAreaPort(area);
  CtApplyLayout(area);
  CtInvalidateRect(area, area->areaRect);
}

// The picture is read before the document is cleared, so that a file that
// cannot be read leaves the document as it was.
int16_t ImportPicture(CtArea* area, bool keep, const TbxFileSpec& file) {
  TbxHandle picture{};
  if (const int16_t e = CtReadPictureFile(file, &picture); e != 0 || !picture) return e;
  if (!keep) CtNewDocument(area);
  const int16_t e = CtAddPictureObject(area, picture, 0);
  CtDisposeHandle(picture);
  if (e == 0) {
    CtMarkChanged(area);
    CtInvalidateRect(area, area->contentRect);
  }
  return e;
}

// Items 2 and 3: the open dialog, then the file opened (Open asks about
// the changes of the document it replaces first).
int16_t OpenCommand(CtArea* area, bool import) {
  TbxFileSpec file{};
  const uint8_t none[1] = {0};
  if (const int16_t e =
          ChooseFile(false, 0, none, import ? "Picture (PICT)" : "Chart document (CTDC)", &file);
      e != 0)
    return e;
  if (!import) {
    bool cancelled = false;
    if (!CtSaveChangesCheck(area, true, &cancelled)) return kCtErrCancelled;
  }
  OSType type = 0, creator = 0;
  if (const OSErr e = TbxFileGetInfo(file, &type, &creator); e != 0) return e;
  return CtOpenFile(area, import, type, file);
}

int16_t NewCommand(CtArea* area) {
  bool cancelled = false;
  if (!CtSaveChangesCheck(area, true, &cancelled)) return kCtErrCancelled;
  if (area->kind == kCtAreaWindow && gCtGlobals != nullptr) ++gCtGlobals->documentCount;
  CtNewDocument(area);
  return 0;
}

// Item 14: a form area asks for its chart window, the chart window closes.
int16_t CloseCommand(CtArea* area) {
  if (!((area->menuEntries[2].enableMask >> kCtFileClose) & 1u)) return 0;
  area->editRequested = area->kind == kCtAreaWindow ? 0 : 1;
  return 0;
}

// A title that names a file in the database's folder and nothing else.
bool PlainTitle(const uint8_t* title) {
  if (title[0] == 0) return false;
  const std::string t = Native(title);
  if (t == "." || t == "..") return false;
  return t.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

int16_t CtFileMenu(CtArea* area, int16_t item) {
  int16_t e = 0;
  switch (item) {
    case kCtFileNew: e = NewCommand(area); break;
    case kCtFileOpen: e = OpenCommand(area, false); break;
    case kCtFileImport: e = OpenCommand(area, true); break;
    case kCtFileSave: e = CtSaveCommand(area); break;
    case kCtFileSaveAs: e = CtSaveAsCommand(area); break;
    case kCtFileExportAll: e = CtExportCommand(area, false); break;
    case kCtFileExportSelection: e = CtExportCommand(area, true); break;
    case kCtFileSaveNextToDatabase: e = CtSaveNextToDatabase(area); break;
    case kCtFilePageSetup: e = CtPageSetup(area); break;
    case kCtFilePrint: e = CtPrintCommand(area); break;
    case kCtFilePrintMerge: e = CtPrintMergeCommand(area); break;
    case kCtFileClose: e = CloseCommand(area); break;
    default: break;
  }
  if (e != 0 && e != kCtErrCancelled) CtReportError(area, e);
  return e;
}

int16_t CtOpenFile(CtArea* area, bool keep, OSType type, const TbxFileSpec& file) {
  if (type == kCtDocFileType) return CtReadDocumentIntoArea(area, file);
  if (TypeIndex(0, type) != 0) return kCtErrShortDocument;
  return ImportPicture(area, keep, file);
}

int16_t CtReadDocumentIntoArea(CtArea* area, const TbxFileSpec& file) {
  const int16_t e = CtOpenDocumentFile(area, file);
  if (e != 0) return e;
  RememberFile(area, file);
  ViewAfterNewDocument(area);
  // Host data and linked objects follow the host; a document they changed
  // is modified.
  if (CtRefreshHostData(area, false, area->objectList)) CtMarkChanged(area);
  return 0;
}

int16_t CtSaveToFile(CtArea* area, const TbxFileSpec& file) {
  const int16_t e = CtSaveDocumentFile(area, file);
  if (e == 0) RememberFile(area, file);
  return e;
}

int16_t CtSaveCommand(CtArea* area) {
  if (!area->hasDocFile) return CtSaveAsCommand(area);
  return CtSaveToFile(area, area->docFile);
}

int16_t CtSaveAsCommand(CtArea* area) {
  TbxFileSpec file{};
  if (const int16_t e =
          ChooseFile(true, kSavePromptItem, area->docName, "Chart document (CTDC)", &file);
      e != 0)
    return e;
  return CtSaveToFile(area, file);
}

int16_t CtExportCommand(CtArea* area, bool selection) {
  const TbxHandle list = selection ? CtSelectedObjects(area, area->objectList) : area->objectList;
  // No selection is an empty one: nothing to export.
  if (!list) return selection ? int16_t(kCtErrNoObjects) : int16_t(kCtErrNothingSelected);
  int16_t e = CtListCount(list) == 0 ? int16_t(kCtErrNoObjects) : int16_t(0);
  TbxFileSpec file{};
  if (e == 0)
    e = ChooseFile(true, selection ? kExportSelectionItem : kExportAllItem, area->docName,
                   "Picture (PICT)", &file);
  if (e == 0) e = TypeIndex(1, kCtPictFileType) == 0 ? int16_t(0) : int16_t(kCtErrShortDocument);
  if (e == 0) e = CtWritePictureFile(area, file, list);
  if (list != area->objectList) CtDisposeHandle(list);
  return e;
}

int16_t CtNextToDatabaseSpec(CtArea* area, TbxFileSpec* out) {
  if (!PlainTitle(area->docName)) return kCtErrShortDocument;
  PluginParamBlock b = CtNewBlock();
  CtCallHost(411, &b);
  if (b.result != 0) return b.result;
  const std::string path = Native(b.text) + Native(area->docName) + ".KCT";
  if (path.size() > 255) return kCtErrPathTooLong;
  const OSErr e = TbxPathToFileSpec(path, out);
  return e == kFnfErr ? int16_t(0) : e;
}

int16_t CtSaveNextToDatabase(CtArea* area) {
  TbxFileSpec file{};
  if (const int16_t e = CtNextToDatabaseSpec(area, &file); e != 0) return e;
  OSType type = 0, creator = 0;
  // The file there is replaced only when the user agrees; the new one is
  // written beside it and renamed over it, so a failed save keeps it.
  if (TbxFileGetInfo(file, &type, &creator) == 0 &&
      CtAlertFromList(area, kAskAlert, kReplaceItem) != 1)
    return kCtErrCancelled;
  const int16_t e = CtSaveDocumentFile(area, file);
  if (e == 0) area->docDirty = 0;
  return e;
}

void CtNewDocument(CtArea* area) {
  CtCloseDocFile(area);
  area->hasDocFile = 0;
  area->docFile = TbxFileSpec{};
  if (area->editor.ready) {
    const TbxRect frame = area->editor.windowRect;
    CtDisposeEditor(area);
    CtInitEditor(area, frame, TbxHandle{});
    CtResetAreaView(area);
  } else {
    CtDisposeList(area, &area->objectList);
    CtNewObjectList(0, &area->objectList);
  }
  area->docDirty = 0;
  area->storePending = 0;
  CtSetDocumentName(area, true);
  ViewAfterNewDocument(area);
}

void CtSetDocumentName(CtArea* area, bool untitled) {
  uint8_t untitledText[256] = {0};
  TbxStringListGetItem(untitledText, kCtDialogTexts, kUntitledItem);
  const bool window = area->kind == kCtAreaWindow;
  const bool formName = !window && area->name[0] != 0;
  const bool stillUntitled = area->docName[0] >= untitledText[0] &&
                             std::memcmp(area->docName + 1, untitledText + 1, untitledText[0]) == 0;
  if (formName) CopyName(area->docName, area->name);
  else if (!window || untitled || stillUntitled || area->docName[0] == 0) {
    uint8_t number[256] = {0};
    CtNumberToString(gCtGlobals != nullptr ? gCtGlobals->documentCount : 0, number);
    CopyName(area->docName, untitledText);
    CtAppendPString(area->docName, number);
  }
  SetTitle(area);
}

int16_t CtSaveChangesDialog(CtArea* area, bool withCancel) {
  uint8_t message[256] = {0};
  TbxStringListGetItem(message, kCtDialogTexts, kSaveChangesItem);
  const uint8_t quote = gCtGlobals != nullptr ? uint8_t(gCtGlobals->charListB) : uint8_t('"');
  const uint8_t space[] = {1, ' '}, quoted[] = {1, quote}, ask[] = {1, '?'};
  for (const uint8_t* part :
       {space, quoted, static_cast<const uint8_t*>(area->docName), quoted, ask})
    CtAppendPString(message, part);
  CtDialog d;
  CtHostSetDialogString(d.context(), "vMessage", message);
  if (!d.OpenWithTitle("ct_SaveChanges", area->docName)) return 0;
  if (!withCancel) CtHostEnableObject(d.dialog(), "vCancel", false);
  int16_t answer = 0;
  while (answer == 0 && d.Step()) {
    if (d.Hit("vOk")) answer = kSave;
    else if (d.Hit("vCancel")) answer = kCancel;
    else if (d.Hit("vDiscard")) answer = kDiscard;
  }
  d.End();
  return answer;
}

bool CtSaveChangesCheck(CtArea* area, bool withCancel, bool* cancelled) {
  *cancelled = false;
  if (area->settings.askToSave && area->docDirty) {
    switch (CtSaveChangesDialog(area, withCancel)) {
      case kSave:
        if (const int16_t e = CtSaveCommand(area); e != 0) {
          if (e != kCtErrCancelled) CtReportError(area, e);
          return false;
        }
        break;
      case kCancel:
        if (withCancel) {
          *cancelled = true;
          return false;
        }
        break;
      default: break;  // discarded: the changes go with the document
    }
  }
  CtCloseDocFile(area);
  return true;
}

bool CtSaveQuestion(TbxHandle handle, bool withCancel) {
  CtArea* area = CtAreaOf(handle);
  if (area == nullptr) return false;
  bool cancelled = false;
  const bool proceed = CtSaveChangesCheck(area, withCancel, &cancelled);
  return !proceed && withCancel;
}
