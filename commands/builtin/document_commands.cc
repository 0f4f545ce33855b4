#include "commands/builtin/document_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame.h"
#include "commands/builtin/default_folder.h"
#include "kernel/system/win32_utils_names.h"
#include "language/documents/document_dialogs.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_cell.h"
#include "platform/tbx_files.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

enum : int16_t { kOpen = 0, kAppend = 1, kCreate = 2 };
// The messages of the error text list.
constexpr int16_t kOpenMessage = 75, kCreateMessage = 76, kDeleteMessage = 110;
constexpr int8_t kAnyPermission = 0;
// Mode 3 chooses the path and opens nothing.
constexpr int32_t kPathOnlyMode = 3;
constexpr OSType kTextType = 0x54455854;  // 'TEXT'
// The creator of the documents the commands make.
constexpr OSType kDocumentCreator = 0x517A546C;  // 'QzTl'

struct OpenRequest {
  int8_t permission = kAnyPermission;
  bool pathOnly = false;
  OSType type = kEveryDocumentType;
  unsigned char name[256] = {};  // native path, length-prefixed
};

// A mode of the table: its permission, or the path alone (3).
void TakeMode(int32_t mode, OpenRequest* request) {
  switch (mode) {
    case 0: request->permission = kTbxReadWritePerm; break;
    case 1: request->permission = kTbxWritePerm; break;
    case 2: request->permission = kTbxReadPerm; break;
    case kPathOnlyMode:
      request->permission = kAnyPermission;
      request->pathOnly = true;
      break;
    default: break;
  }
}

// The second parameter: a type of at least three characters, a shorter
// text type 0, a number a mode.
void TakeTypeOrMode(const CommandFrame* f, OpenRequest* request) {
  const ValueCell* cell = CmdValueParam(f, 2);
  if (cell->type == kValLong || cell->type == kValReal || cell->type == kValInteger) {
    TakeMode(CmdGetParamLong(f, 2), request);
    return;
  }
  unsigned char text[256] = {};
  CmdGetParamPString(f, 2, text);
  if (text[0] < 3) {
    request->type = 0;
    return;
  }
  OSType type = 0;
  for (int k = 1; k <= 4; ++k) type = OSType(type << 8 | (k <= text[0] ? text[k] : 0));
  request->type = type;
}

OpenRequest ReadRequest(const CommandFrame* f, int16_t kind) {
  OpenRequest request;
  request.permission = kind == kAppend ? int8_t(kTbxReadWritePerm) : kAnyPermission;
  request.type = kind == kCreate ? kTextType : kEveryDocumentType;
  unsigned char given[256] = {};
  CmdGetParamPString(f, 1, given);
  const std::string native =
      given[0] != 0 ? ResolveCommandPath(f, PStringToNative(given)) : std::string();
  request.name[0] = uint8_t(std::min<size_t>(native.size(), kDocumentPathMax));
  std::memcpy(request.name + 1, native.data(), request.name[0]);
  if (f->count >= 2) TakeTypeOrMode(f, &request);
  if (kind == kOpen && f->count >= 3) TakeMode(CmdGetParamLong(f, 3), &request);
  return request;
}

std::string NameText(const unsigned char* name) {
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// A new, empty file at fileSpec; an existing one is replaced only once the new
// one exists: it is made beside it and renamed over it.
OSErr CreateReplacing(const TbxFileSpec& fileSpec, OSType type) {
  OSErr err = TbxFileCreateSpec(fileSpec, kDocumentCreator, type, 0);
  if (err != -48) return err;
  TbxFileSpec beside = fileSpec;
  const std::string suffix = ".qznew";
  const size_t room = std::min<size_t>(fileSpec.name[0], 255 - suffix.size());
  beside.name[0] = uint8_t(room + suffix.size());
  std::memcpy(beside.name + 1 + room, suffix.data(), suffix.size());
  TbxFileDelete(beside);  // a leftover of an earlier attempt
  err = TbxFileCreateSpec(beside, kDocumentCreator, type, 0);
  if (err == kNoErr) TbxFileCopyPermissions(fileSpec, beside);
  if (err == kNoErr) err = TbxFileRenameReplace(beside, fileSpec);
  if (err != kNoErr) TbxFileDelete(beside);
  return err;
}

// Opens with the permission; the default one is read and write, else read.
OSErr OpenWith(const TbxFileSpec& fileSpec, int8_t permission, int16_t* ref) {
  if (permission != kAnyPermission) return TbxFileOpenSpec(fileSpec, permission, ref);
  const OSErr err = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, ref);
  if (err == kNoErr || err == kFnfErr) return err;
  return TbxFileOpenSpec(fileSpec, kTbxReadPerm, ref);
}

void SetReference(CommandFrame* f, int16_t ref) {
  if (f->result == nullptr) return;
  ValueClear(f->result);
  ValueCell cell;
  cell.type = kValTime;
  SetCellLong(cell, ref);
  *f->result = cell;
}

}  // namespace

void CmdOpenDocument(CommandFrame* f, int16_t kind) {
  CommandOk ok;
  OpenRequest request = ReadRequest(f, kind);
  const bool named = request.name[0] != 0;
  DocumentReply reply;
  if (kind == kCreate) {
    OSErr specError = kNoErr;
    DocumentPutDialog(request.name, nullptr, false, request.type, &reply, false, &specError,
                      nullptr);
  } else {
    DocumentGetDialog(request.name, request.type, &reply, nullptr, nullptr);
    OSType type = 0, creator = 0;
    if (request.pathOnly && named && reply.chosen &&
        TbxFileGetInfo(reply.fileSpec, &type, &creator) != kNoErr) {
      request.name[0] = 0;
      DocumentGetDialog(request.name, request.type, &reply, nullptr, nullptr);
    }
  }
  int16_t ref = 0;
  if (reply.chosen && kind == kCreate) {
    const OSErr err = CreateReplacing(reply.fileSpec, request.type);
    if (err != kNoErr) {
      ReportErrorText(kCreateMessage, err, NameText(reply.fileSpec.name));
      SetReference(f, 0);
      return;
    }
  }
  if (reply.chosen && RuntimeErrorCode == 0) {
    if (request.pathOnly) {
      ok.Done();
    } else if (const OSErr err = OpenWith(reply.fileSpec, request.permission, &ref);
               err != kNoErr) {
      ref = 0;
      ReportErrorText(kOpenMessage, err, NameText(reply.fileSpec.name));
    } else {
      ok.Done();
      TbxFileSetPos(ref, kind == kAppend ? kTbxFromEnd : kTbxFromStart, 0);
    }
  }
  SetReference(f, ref);
}

void CmdDeleteDocument(CommandFrame* f, int16_t) {
  CommandOk ok;
  unsigned char given[256] = {};
  CmdGetParamPString(f, 1, given);
  const std::string path = ResolveCommandPath(f, PStringToNative(given));
  TbxFileSpec fileSpec;
  OSErr err = path.empty() ? OSErr(kFnfErr) : TbxPathToFileSpec(path, &fileSpec);
  if (err == kNoErr) {
    err = TbxFileDelete(fileSpec);
    if (err != kNoErr) err = -47;
  } else {
    err = kFnfErr;
  }
  if (err != kNoErr) {
    ReportErrorText(kDeleteMessage, err, path);
    return;
  }
  ok.Done();
}

void CmdCloseDocument(CommandFrame* f, int16_t) {
  const int16_t ref = int16_t(CmdGetParamLong(f, 1) & 0xFFFF);
  if (ref > 0) FileCloseChecked(ref);
}
