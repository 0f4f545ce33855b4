#include "commands/builtin/resource_file_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "commands/builtin/handle_params.h"
#include "language/dialogs/runtime_mode.h"
#include "language/documents/document_dialogs.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/resource_wrappers.h"
#include "shell/app/startup_resources.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

namespace {

// Messages of string list 91.
constexpr int16_t kMsgRemove = 44;
constexpr int16_t kMsgPictureMemory = 111;
constexpr int16_t kMsgWrite = 112;
constexpr int16_t kMsgBlobMemory = 113;
// Messages of the error list for a failed opening and creation.
constexpr int16_t kMsgOpenFailed = 75;
constexpr int16_t kMsgCreateFailed = 76;

constexpr OSType kCreatedType = TbxFourCC("res ");
constexpr OSType kCreator = TbxFourCC("QzTl");
constexpr TbxResType kPictType = TbxFourCC("PICT");
constexpr TbxResType kTextType = TbxFourCC("TEXT");
constexpr TbxResType kStringType = TbxFourCC("STR ");
constexpr TbxResType kStringListType = TbxFourCC("STR#");
// The language's picture value ends with a 6-byte trailer the resource lacks.
constexpr int32_t kPictureTrailer = 6;
constexpr int32_t kStringListMax = 32000;
constexpr int16_t kApplicationList = 8;

using OpenFile = taskuser::HostServiceState::OpenResFile;

std::vector<OpenFile>& OpenList() {
  static std::vector<OpenFile> programOwn;
  return CurrentTaskUser != nullptr ? CurrentTaskUser->host.openResFiles : programOwn;
}

OpenFile* Listed(int32_t ref) {
  for (OpenFile& e : OpenList())
    if (e.ref == ref) return &e;
  return nullptr;
}

// The file selected for one command: the listed file its reference
// parameter names (the look-up then limited to it), else the top file and
// the chain.  The file current before is current again at the end.
class SelectedFile {
 public:
  SelectedFile(const CommandFrame* f, int16_t n) : saved_(TbxResourceFileCurrent()) {
    int32_t ref = 0;
    if (n > 0 && CmdGetOptionalParamLong(f, n, &ref) && Listed(ref) != nullptr) {
      TbxResourceFileUse(int16_t(ref));
      oneFile_ = true;
    } else {
      UseTopResourceFile();
    }
  }
  ~SelectedFile() {
    if (saved_ > 0) TbxResourceFileUse(saved_);
  }
  SelectedFile(const SelectedFile&) = delete;
  SelectedFile& operator=(const SelectedFile&) = delete;

  bool oneFile() const { return oneFile_; }
  TbxHandle Get(TbxResType type, int16_t id) const {
    return oneFile_ ? TbxResourceGetLocal(type, id) : TbxResourceGet(type, id);
  }
  int16_t Count(TbxResType type) const {
    return oneFile_ ? TbxResourceCountLocal(type) : TbxResourceCount(type);
  }
  TbxHandle Indexed(TbxResType type, int16_t i) const {
    return oneFile_ ? TbxResourceGetIndexedLocal(type, i) : TbxResourceGetIndexed(type, i);
  }
  int16_t TypeCount() const {
    return oneFile_ ? TbxResourceTypeCountLocal() : TbxResourceTypeCount();
  }
  TbxResType IndexedType(int16_t i) const {
    TbxResType type = 0;
    if (oneFile_) {
      TbxResourceGetIndexedTypeLocal(&type, i);
    } else {
      TbxResourceGetIndexedType(&type, i);
    }
    return type;
  }

 private:
  int16_t saved_;
  bool oneFile_ = false;
};

// The type code of text parameter n; false when it has fewer than four
// characters.
bool TypeParam(const CommandFrame* f, int16_t n, TbxResType* type) {
  unsigned char text[256];
  CmdGetParamPString(f, n, text);
  if (text[0] < 4) return false;
  *type = TbxResType(text[1]) << 24 | TbxResType(text[2]) << 16 | TbxResType(text[3]) << 8 |
          TbxResType(text[4]);
  return true;
}

int16_t IdParam(const CommandFrame* f, int16_t n) {
  return int16_t(std::clamp<int32_t>(CmdGetParamLong(f, n), INT16_MIN, INT16_MAX));
}

void TypeText(TbxResType type, unsigned char out[5]) {
  out[0] = 4;
  for (int i = 0; i < 4; ++i) out[1 + i] = uint8_t(type >> (24 - 8 * i));
}

// A copy of a resource's data (the caller's); null when memory is short.
TbxHandle CopyOfResource(TbxHandle resource) {
  TbxHandle copy;
  HandleDuplicate(resource, &copy);
  return copy;
}

// Writes bytes as type/id of the selected file: the resource there is
// resized and overwritten, else a new one with an empty name is added; then
// it is marked changed and written.  0 or the code (signalled with 112).
int16_t WriteResource(const SelectedFile& file, TbxResType type, int16_t id, const void* bytes,
                      int32_t size) {
  (void)file;
  TbxHandle h = TbxResourceGetLocal(type, id);
  bool added = false;
  if (h) {
    TbxHandleSetSize(h, size);
    if (TbxMemoryError() != 0) {
      lang::SignalError(kMsgWrite, TbxMemoryError());
      return TbxMemoryError();
    }
  } else {
    h = TbxHandleNew(size);
    if (!h) {
      lang::SignalError(kMsgWrite, kMemFullErr);
      return kMemFullErr;
    }
    added = true;
  }
  if (size > 0) std::memcpy(TbxHandleDeref(h), bytes, size_t(size));
  if (added) {
    const unsigned char noName[1] = {0};
    TbxResourceAdd(h, type, id, noName);
    if (const OSErr e = TbxResourceError()) {
      TbxHandleDispose(h);
      lang::SignalError(kMsgWrite, e);
      return e;
    }
  } else {
    TbxResourceChanged(h);
  }
  TbxResourceWrite(h);
  if (const OSErr e = TbxResourceError()) {
    lang::SignalError(kMsgWrite, e);
    return e;
  }
  return 0;
}

// The language's result: a time value holding the reference.
void SetReferenceResult(CommandFrame* f, int16_t ref) {
  if (f->result == nullptr) return;
  ValueClear(f->result);
  *f->result = ValueCell{};
  f->result->type = kValTime;
  SetCellLong(*f->result, ref);
}

std::string NameOfPath(const unsigned char* path) {
  return std::string(reinterpret_cast<const char*>(path + 1), path[0]);
}

// Creates a resource file at fileSpec; an existing file is replaced only
// once the new one is made beside it.  The code.
OSErr CreateResourceFile(const TbxFileSpec& fileSpec) {
  TbxResourceFileCreateSpec(fileSpec, kCreator, kCreatedType, 0);
  OSErr e = TbxResourceError();
  if (e != kDupFNErr) return e;
  TbxResourceFileReplaceSpec(fileSpec, kCreator, kCreatedType);
  return TbxResourceError();
}

}  // namespace

int16_t TopOpenResourceFile() {
  const std::vector<OpenFile>& list = OpenList();
  return list.empty() ? int16_t(-1) : list.back().ref;
}

void UseTopResourceFile() {
  if (DatabaseOpen == 0) return;
  const RuntimeModeFlags flags = CurrentRuntimeModeFlags();
  if (flags.formMode != 0 && flags.inDialog == 0) return;
  const int16_t top = TopOpenResourceFile();
  if (top > 0) {
    TbxResourceFileUse(top);
  } else if (gDatabaseFiles.structureCompanionRef > 0) {
    TbxResourceFileUse(gDatabaseFiles.structureCompanionRef);
  }
}

void ClearOpenResourceFilesForTests() { OpenList().clear(); }

void CmdOpenResourceFile(CommandFrame* f, int16_t create) {
  LanguageTaskState* task = CurrentLanguageTask();
  task->okWord = 0;
  LastOSError = 0;
  RuntimeErrorCode = 0;
  const int16_t saved = TbxResourceFileCurrent();
  unsigned char name[256];
  CmdGetParamPString(f, 1, name);
  OSType type = create != 0 ? kCreatedType : kEveryDocumentType;
  unsigned char typeText[256];
  if (CmdGetOptionalParamPString(f, 2, typeText) && typeText[0] > 0) {
    uint8_t code[4] = {};
    std::memcpy(code, typeText + 1, std::min<size_t>(typeText[0], 4));
    type = OSType(code[0]) << 24 | OSType(code[1]) << 16 | OSType(code[2]) << 8 | code[3];
  }
  unsigned char path[256] = {0};
  DocumentReply reply;
  const unsigned char noPrompt[1] = {0};
  if (create != 0) {
    OSErr specError = 0;
    DocumentPutDialog(path, name, true, type, &reply, false, &specError, noPrompt);
  } else {
    DocumentGetDialog(path, type, &reply, name, noPrompt);
  }
  int16_t ref = 0;
  if (reply.chosen != 0 && path[0] != 0) {
    if (create != 0) {
      const OSErr e = CreateResourceFile(reply.fileSpec);
      if (e != 0) {
        if (saved > 0) TbxResourceFileUse(saved);
        ReportErrorText(kMsgCreateFailed, e, NameOfPath(path));
      }
    }
    if (LastOSError == 0 && TbxResourceError() == 0 && RuntimeErrorCode == 0) {
      // A file whose resources are open already is not opened a second
      // time: its reference is taken, and closing leaves it open.
      int16_t opened = TbxResourceFileOfSpec(reply.fileSpec);
      const bool alreadyOpen = opened > 0;
      OSErr e = 0;
      if (!alreadyOpen) {
        TbxResourceLoadingSet(false);
        opened = OpenResFileTryExtension(reply.fileSpec, kTbxReadWritePerm);
        e = TbxResourceError();
        if (opened <= 0 && (e == -5000 || e == -61 || e == -54)) {
          opened = OpenResFileTryExtension(reply.fileSpec, kTbxReadPerm);
          e = TbxResourceError();
        }
        TbxResourceLoadingSet(true);
      }
      if (opened > 0) {
        if (Listed(opened) == nullptr) OpenList().push_back({opened, uint8_t(alreadyOpen), 0});
        task->okWord = 1;
        ref = opened;
      } else {
        if (saved > 0) TbxResourceFileUse(saved);
        ReportErrorText(kMsgOpenFailed, e != 0 ? e : int16_t(-1), NameOfPath(path));
      }
    }
  }
  if (saved > 0) TbxResourceFileUse(saved);
  PublishOKVariable();
  SetReferenceResult(f, ref);
}

void CmdCloseResourceFile(CommandFrame* f, int16_t) {
  const int32_t ref = CmdGetParamLong(f, 1);
  std::vector<OpenFile>& list = OpenList();
  auto it = std::find_if(list.begin(), list.end(), [&](const OpenFile& e) { return e.ref == ref; });
  if (it == list.end()) return;
  const int16_t saved = TbxResourceFileCurrent();
  TbxResourceFileUpdate(int16_t(ref));
  if (const OSErr e = TbxResourceError()) {
    // The changes stay in memory and the file open and listed, so that the
    // update can be tried again: nothing written is lost by closing it.
    lang::SignalError(kMsgWrite, e);
    return;
  }
  // The program's own files stay open whoever listed them.
  const bool own = ref == AppResFileRef || ref == gDatabaseFiles.structureCompanionRef ||
                   ref == AuxResourceFile();
  if (it->alreadyOpen == 0 && !own) TbxResourceFileClose(int16_t(ref));
  list.erase(it);
  if (saved > 0 && saved != ref) TbxResourceFileUse(saved);
}

void CmdResourceTypes(CommandFrame* f, int16_t) {
  const SelectedFile file(f, 2);
  const int16_t count = std::max<int16_t>(file.TypeCount(), 0);
  if (!CmdPrepareTextArrayParam(f, 1, count)) return;
  for (int16_t i = 1; i <= count; ++i) {
    unsigned char text[5];
    TypeText(file.IndexedType(i), text);
    CmdSetTextArrayElement(i, text);
  }
  CmdStoreArrayParam(f, 1);
}

void CmdResourceIds(CommandFrame* f, int16_t) {
  TbxResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  const SelectedFile file(f, 4);
  const int16_t count = std::max<int16_t>(file.Count(type), 0);
  std::vector<int16_t> ids;
  std::vector<std::vector<unsigned char>> names;
  TbxResourceLoadingSet(false);
  for (int16_t i = 1; i <= count; ++i) {
    const TbxHandle h = file.Indexed(type, i);
    int16_t id = 0;
    std::vector<unsigned char> name(256, 0);
    if (h) TbxResourceGetInfo(h, &id, nullptr, name.data());
    ids.push_back(id);
    names.push_back(std::move(name));
  }
  TbxResourceLoadingSet(true);
  ValueCell cell;
  if (!CmdPrepareNumericArrayParam(f, 2, int32_t(ids.size()), &cell)) {
    for (size_t i = 0; i < ids.size(); ++i) {
      const ValueCell id = MakeLongCell(ids[i]);
      ArraySetElementAt(&cell, int32_t(i + 1), -1, &id);
    }
    CmdStoreArrayCell(f, 2, &cell);
  }
  if (CmdPrepareTextArrayParam(f, 3, int32_t(names.size()))) {
    for (size_t i = 0; i < names.size(); ++i)
      CmdSetTextArrayElement(int32_t(i + 1), names[i].data());
    CmdStoreArrayParam(f, 3);
  }
}

void CmdRemoveResource(CommandFrame* f, int16_t) {
  CommandOk ok;
  TbxResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  const int16_t id = IdParam(f, 2);
  const SelectedFile file(f, 3);
  const TbxHandle h = file.Get(type, id);
  if (!h) return;
  TbxResourceRemove(h);
  OSErr e = TbxResourceError();
  if (e == 0) {
    TbxHandleDispose(h);
    TbxResourceFileUpdate(TbxResourceFileCurrent());
    e = TbxResourceError();
  }
  if (e != 0) {
    lang::SignalError(kMsgRemove, e);
    return;
  }
  ok.Done();
}

void CmdReadPictureResource(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t id = IdParam(f, 1);
  TbxHandle picture;
  {
    const SelectedFile file(f, 3);
    const TbxHandle h = file.Get(kPictType, id);
    if (!h) return;
    const int32_t size = TbxHandleGetSize(h);
    picture = TbxHandleNew(size + kPictureTrailer);
    if (!picture) {
      lang::SignalError(kMsgPictureMemory, kMemFullErr);
      return;
    }
    auto* to = static_cast<uint8_t*>(TbxHandleDeref(picture));
    std::memcpy(to, TbxHandleDeref(h), size_t(size));
    std::memset(to + size, 0, kPictureTrailer);
  }
  if (SetParamHandle(f, 2, picture, kValPicture) == 0 && RuntimeErrorCode == 0) ok.Done();
}

void CmdWritePictureResource(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t id = IdParam(f, 1);
  const ParamHandle picture(f, 2, kValPicture);
  if (!picture) return;
  const int32_t size = TbxHandleGetSize(picture);
  if (size < kPictureTrailer + 1) return;
  const SelectedFile file(f, 3);
  std::vector<uint8_t> bytes(
      static_cast<const uint8_t*>(TbxHandleDeref(picture)),
      static_cast<const uint8_t*>(TbxHandleDeref(picture)) + size - kPictureTrailer);
  if (WriteResource(file, kPictType, id, bytes.data(), int32_t(bytes.size())) == 0) ok.Done();
}

void CmdReadTextResource(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t id = IdParam(f, 1);
  const SelectedFile file(f, 2);
  const TbxHandle h = file.Get(kTextType, id);
  CmdSetResultTextHandle(f, h);
  if (h) ok.Done();
}

void CmdWriteTextResource(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t id = IdParam(f, 1);
  const TbxHandle text = CmdGetParamTextHandle(f, 2);
  std::vector<uint8_t> bytes;
  if (text) {
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(text));
    bytes.assign(p, p + TbxHandleGetSize(text));
    TbxHandleDispose(text);
  }
  const SelectedFile file(f, 3);
  if (WriteResource(file, kTextType, id, bytes.data(), int32_t(bytes.size())) == 0) ok.Done();
}

void CmdReadStringResource(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t id = IdParam(f, 1);
  unsigned char out[256] = {0};
  {
    const SelectedFile file(f, 2);
    const TbxHandle h = file.Get(kStringType, id);
    if (h) {
      const int32_t size = TbxHandleGetSize(h);
      const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
      // The length byte is held to the data the resource has.
      if (size >= 1 && p != nullptr) {
        out[0] = uint8_t(std::min<int32_t>(p[0], size - 1));
        std::memcpy(out + 1, p + 1, out[0]);
      }
      ok.Done();
    }
  }
  CmdSetResultPString(f, out);
}

void CmdWriteStringResource(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t id = IdParam(f, 1);
  unsigned char s[256];
  CmdGetParamPString(f, 2, s);
  const SelectedFile file(f, 3);
  if (WriteResource(file, kStringType, id, s, s[0] + 1) == 0) ok.Done();
}

void CmdReadResourceData(CommandFrame* f, int16_t) {
  CommandOk ok;
  TbxResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  const int16_t id = IdParam(f, 2);
  TbxHandle copy;
  {
    const SelectedFile file(f, 4);
    const TbxHandle h = file.Get(type, id);
    if (!h) return;
    copy = CopyOfResource(h);
    if (!copy) {
      lang::SignalError(kMsgBlobMemory, kMemFullErr);
      return;
    }
  }
  if (SetParamBlob(f, 3, copy) == 0 && RuntimeErrorCode == 0) ok.Done();
}

void CmdWriteResourceData(CommandFrame* f, int16_t) {
  CommandOk ok;
  TbxResType type = 0;
  if (!TypeParam(f, 1, &type)) return;
  const int16_t id = IdParam(f, 2);
  std::vector<uint8_t> bytes;
  {
    const ParamHandle blob(f, 3, kValBlob);
    if (blob) {
      const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(blob));
      bytes.assign(p, p + TbxHandleGetSize(blob));
    }
  }
  const SelectedFile file(f, 4);
  if (WriteResource(file, type, id, bytes.data(), int32_t(bytes.size())) == 0) ok.Done();
}

namespace {

// The items of a 'STR#' handle: a big-endian count, then length-prefixed
// strings; a list shorter than its count gives the items it holds.
std::vector<std::vector<unsigned char>> StringListItems(TbxHandle h) {
  std::vector<std::vector<unsigned char>> items;
  const int32_t size = TbxHandleGetSize(h);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  if (p == nullptr || size < 2) return items;
  const int32_t count = TbxLoadBE16(p);
  int32_t at = 2;
  for (int32_t i = 0; i < count && at < size && p[at] <= size - at - 1; ++i) {
    items.emplace_back(p + at, p + at + 1 + p[at]);
    at += 1 + p[at];
  }
  return items;
}

}  // namespace

void CmdReadStringListItem(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t list = IdParam(f, 1);
  const int32_t index = CmdGetParamLong(f, 2);
  unsigned char out[256] = {0};
  {
    const SelectedFile file(f, 3);
    const TbxHandle h = file.Get(kStringListType, list);
    if (h) {
      const auto items = StringListItems(h);
      if (index >= 1 && size_t(index) <= items.size()) {
        std::memcpy(out, items[size_t(index - 1)].data(), items[size_t(index - 1)].size());
        ok.Done();
      }
    }
  }
  CmdSetResultPString(f, out);
}

void CmdReadStringList(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t list = IdParam(f, 1);
  std::vector<std::vector<unsigned char>> items;
  {
    const SelectedFile file(f, 3);
    const TbxHandle h = file.Get(kStringListType, list);
    if (!h) return;
    items = StringListItems(h);
  }
  if (!CmdPrepareTextArrayParam(f, 2, int32_t(items.size()))) return;
  for (size_t i = 0; i < items.size(); ++i) CmdSetTextArrayElement(int32_t(i + 1), items[i].data());
  CmdStoreArrayParam(f, 2);
  if (RuntimeErrorCode == 0) ok.Done();
}

void CmdWriteStringList(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int32_t count = std::min(CmdGetTextArrayParam(f, 1), kStringListMax);
  const int16_t list = IdParam(f, 2);
  std::vector<uint8_t> bytes(2, 0);
  for (int32_t i = 1; i <= count; ++i) {
    unsigned char s[256];
    CmdGetTextArrayElement(i, s);
    bytes.insert(bytes.end(), s, s + 1 + s[0]);
  }
  const int32_t n = std::max(count, 0);
  bytes[0] = uint8_t(n >> 8);
  bytes[1] = uint8_t(n);
  const SelectedFile file(f, 3);
  if (WriteResource(file, kStringListType, list, bytes.data(), int32_t(bytes.size())) == 0)
    ok.Done();
}

namespace {

// The resource type/id named by parameters 1 and 2 in the selected file,
// with what the command does to it; false when the type is too short or the
// resource is missing.
template <typename Work>
bool WithResource(const CommandFrame* f, int16_t refParam, Work work) {
  TbxResType type = 0;
  if (!TypeParam(f, 1, &type)) return false;
  const int16_t id = IdParam(f, 2);
  const SelectedFile file(f, refParam);
  const TbxHandle h = file.Get(type, id);
  if (!h) return false;
  work(h, id);
  return true;
}

}  // namespace

void CmdSetResourceName(CommandFrame* f, int16_t) {
  CommandOk ok;
  unsigned char name[256];
  CmdGetParamPString(f, 3, name);
  if (WithResource(f, 4, [&](TbxHandle h, int16_t id) {
        TbxResourceSetInfo(h, id, name);
        TbxResourceChanged(h);
        TbxResourceWrite(h);
      }))
    ok.Done();
}

void CmdResourceName(CommandFrame* f, int16_t) {
  CommandOk ok;
  unsigned char name[256] = {0};
  if (WithResource(f, 3, [&](TbxHandle h, int16_t) {
        int16_t id = 0;
        TbxResourceGetInfo(h, &id, nullptr, name);
      }))
    ok.Done();
  CmdSetResultPString(f, name);
}

void CmdSetResourceAttributes(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int32_t attributes = CmdGetParamLong(f, 3);
  if (WithResource(f, 4, [&](TbxHandle h, int16_t) {
        TbxResourceSetAttributes(h, int16_t(attributes));
        TbxResourceChanged(h);
        TbxResourceWrite(h);
      }))
    ok.Done();
}

void CmdResourceAttributes(CommandFrame* f, int16_t) {
  CommandOk ok;
  int16_t attributes = 0;
  if (WithResource(f, 3, [&](TbxHandle h, int16_t) { attributes = TbxResourceGetAttributes(h); }))
    ok.Done();
  CmdSetResultLong(f, attributes);
}

void CmdApplicationStringListItem(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int32_t index = CmdGetParamLong(f, 1);
  unsigned char out[256] = {0};
  const TbxHandle h = TbxResourceGet(kStringListType, kApplicationList);
  if (h) {
    const auto items = StringListItems(h);
    if (index >= 1 && size_t(index) <= items.size()) {
      std::memcpy(out, items[size_t(index - 1)].data(), items[size_t(index - 1)].size());
      ok.Done();
    }
  }
  CmdSetResultPString(f, out);
}
