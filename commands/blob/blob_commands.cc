#include "commands/blob/blob_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/blob/blob_edit.h"
#include "commands/blob/blob_params.h"
#include "commands/blob/compressed_blob.h"
#include "commands/builtin/default_folder.h"
#include "language/interpreter/error_reports.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

// Messages of string list 91.
constexpr int16_t kMsgReadDocument = 75;
constexpr int16_t kMsgWriteDocument = 76;
constexpr int16_t kMsgPut = 105;
constexpr int16_t kMsgTake = 116;
constexpr int16_t kNotCompressedCode = -10600;
constexpr int16_t kErrValueNotStored = 61;  // runtime error: the variable cannot take the value

int32_t OptionalLong(const CommandFrame* f, int16_t n, int32_t absent) {
  int32_t v = absent;
  CmdGetOptionalParamLong(f, n, &v);
  return v;
}

// Variable parameter n's number, when it is one.
bool OffsetVariable(const CommandFrame* f, int16_t n, int32_t* offset) {
  if (n > f->count || !CmdRefParam(f, n) || CmdIsNameMarker(f, n)) return false;
  return CmdGetVarParamLong(f, n, offset);
}

void DisposeIf(TbxHandle h) {
  if (h) TbxHandleDispose(h);
}

// The bytes a put command stores, by its number.
BlobBytes PutBytes(const CommandFrame* f, int16_t command, int32_t option) {
  switch (command) {
    case 548: return BlobEncodeInteger(CmdGetParamLong(f, 1), 2, option);
    case 550: return BlobEncodeInteger(CmdGetParamLong(f, 1), 4, option);
    case 552: return BlobEncodeReal(CmdGetParamReal(f, 1), option);
    default: {
      const TbxHandle text = CmdGetParamTextHandle(f, 1);
      const int32_t n = text ? TbxHandleGetSize(text) : 0;
      HandleStateSaver lock(text);
      BlobBytes b = BlobEncodeText(lock.as<uint8_t>(), n, option);
      DisposeIf(text);
      return b;
    }
  }
}

// The longest path a document command takes: a length-prefixed string's.
constexpr int32_t kLongestDocumentPath = 255;

// The path text of parameter 1 and its whole length (a text may be longer
// than the path it is read into).
std::string DocumentPath(const CommandFrame* f, int32_t* length) {
  const ValueCell* c = CmdValueParam(f, 1);
  *length = c->type == kValText ? CellTextLength(*c) : 0;
  unsigned char name[256];
  CmdGetParamPString(f, 1, name);
  *length = std::max<int32_t>(*length, name[0]);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Where the document is (its file location); -43 for an empty name, -37
// for a path too long to be one (cut, it would name another document).
OSErr DocumentLocation(const CommandFrame* f, TbxFileSpec* fileSpec, std::string* path) {
  int32_t length = 0;
  *path = DocumentPath(f, &length);
  if (length > kLongestDocumentPath) return kBdNamErr;
  if (path->empty()) return kFnfErr;
  const OSErr err = TbxPathToFileSpec(ResolveCommandPath(f, *path), fileSpec);
  return err == kFnfErr ? 0 : err;
}

}  // namespace

void CmdBlobSize(CommandFrame* f, int16_t) {
  const ParamHandle h(f, 1, kValBlob);
  CmdSetResultLong(f, h ? TbxHandleGetSize(h) : 0);
}

void CmdBlobResize(CommandFrame* f, int16_t) {
  CommandOk ok;
  int16_t err = 0;
  TbxHandle h = HandleParamCopy(f, 1, kValBlob, &err);
  int32_t fill = -1;
  if (CmdGetOptionalParamLong(f, 3, &fill)) fill &= 0xFF;
  if (err == 0) err = BlobResize(&h, CmdGetParamLong(f, 2), fill);
  if (err != 0) {
    DisposeIf(h);
    ReportCommandMessage(kMsgPut, err);
    return;
  }
  if (StoreHandleParam(f, 1, h, kValBlob)) ok.Done();
}

void CmdBlobCopy(CommandFrame* f, int16_t) {
  CommandOk ok;
  const ParamHandle source(f, 1, kValBlob);
  int16_t err = 0;
  TbxHandle destination = HandleParamCopy(f, 2, kValBlob, &err);
  if (err != 0) return;
  if (!BlobCopyBytes(source, &destination, CmdGetParamLong(f, 3), CmdGetParamLong(f, 4),
                     CmdGetParamLong(f, 5))) {
    DisposeIf(destination);
    return;
  }
  if (StoreHandleParam(f, 2, destination, kValBlob)) ok.Done();
}

void CmdBlobInsert(CommandFrame* f, int16_t) {
  CommandOk ok;
  int16_t err = 0;
  TbxHandle h = HandleParamCopy(f, 1, kValBlob, &err);
  if (err != 0) return;
  if (!h && !(h = HandleNew(0))) return;
  if (!BlobInsertBytes(h, CmdGetParamLong(f, 2), CmdGetParamLong(f, 3),
                       uint8_t(OptionalLong(f, 4, 0)))) {
    TbxHandleDispose(h);
    return;
  }
  if (StoreHandleParam(f, 1, h, kValBlob)) ok.Done();
}

void CmdBlobDelete(CommandFrame* f, int16_t) {
  CommandOk ok;
  int16_t err = 0;
  TbxHandle h = HandleParamCopy(f, 1, kValBlob, &err);
  if (!h) return;
  if (!BlobDeleteBytes(h, CmdGetParamLong(f, 2), CmdGetParamLong(f, 3))) {
    TbxHandleDispose(h);
    return;
  }
  if (StoreHandleParam(f, 1, h, kValBlob)) ok.Done();
}

void CmdBlobPut(CommandFrame* f, int16_t selector) {
  CommandOk ok;
  const bool append =
      (f->count > 2 && CmdIsNameMarker(f, 3)) || (f->count > 3 && CmdIsNameMarker(f, 4));
  const int32_t option = f->count > 2 && !CmdIsNameMarker(f, 3) ? OptionalLong(f, 3, 0) : 0;
  int32_t offset = 0;
  const bool atOffset = !append && OffsetVariable(f, 4, &offset);
  const BlobPlace place = append     ? BlobPlace::kAppend
                          : atOffset ? BlobPlace::kAtOffset
                                     : BlobPlace::kReplace;
  int16_t err = 0;
  TbxHandle h = HandleParamCopy(f, 2, kValBlob, &err);
  if (err == 0) err = BlobPut(&h, PutBytes(f, selector, option), place, &offset);
  if (err != 0) {
    DisposeIf(h);
    ReportCommandMessage(kMsgPut, err);
    return;
  }
  if (!StoreHandleParam(f, 2, h, kValBlob)) return;
  if (atOffset) CmdSetVarParamLong(f, 4, offset);
  ok.Done();
}

void CmdBlobTake(CommandFrame* f, int16_t selector) {
  CommandOk ok;
  const int32_t option = OptionalLong(f, 2, 0);
  const int32_t width = selector == 549 ? 2 : selector == 551 ? 4 : BlobRealWidth(option);
  int32_t offset = 0;
  const bool hasOffset = OffsetVariable(f, 3, &offset);
  uint8_t bytes[10] = {};
  const ParamHandle h(f, 1, kValBlob);
  if (BlobTake(h, width, &offset, bytes) != 0) {
    ReportCommandMessage(kMsgTake, kBlobOutOfRange);
    CmdSetResultLong(f, 0);
    return;
  }
  if (hasOffset) CmdSetVarParamLong(f, 3, offset);
  ok.Done();
  if (selector == 553) {
    CmdSetResultNumber(f, BlobDecodeReal(bytes, option));
  } else {
    CmdSetResultLong(f, BlobDecodeInteger(bytes, width, option));
  }
}

void CmdBlobTakeText(CommandFrame* f, int16_t) {
  CommandOk ok;
  int32_t offset = 0;
  const bool hasOffset = OffsetVariable(f, 3, &offset);
  std::string text;
  const bool taken = BlobTakeText(ParamHandle(f, 1, kValBlob), OptionalLong(f, 2, 0),
                                  OptionalLong(f, 4, -1), &offset, &text);
  const TbxHandle result = HandleNew(int32_t(text.size()));
  if (result && !text.empty()) std::memcpy(TbxHandleDeref(result), text.data(), text.size());
  CmdSetResultTextHandle(f, result);
  DisposeIf(result);
  if (!taken) return;
  if (hasOffset) CmdSetVarParamLong(f, 3, offset);
  ok.Done();
}

void CmdBlobStoreVariable(CommandFrame* f, int16_t) {
  CommandOk ok;
  BlobPlace place = BlobPlace::kReplace;
  int32_t offset = 0;
  bool offsetVariable = false;
  if (f->count >= 3 && CmdIsNameMarker(f, 3)) {
    place = BlobPlace::kAppend;
  } else if (f->count >= 3) {
    offsetVariable = OffsetVariable(f, 3, &offset);
    place = BlobPlace::kAtOffset;
  }
  int16_t err = 0;
  TbxHandle h = HandleParamCopy(f, 2, kValBlob, &err);
  if (err == 0) {
    const CommandRefParam* ref = CmdRefParam(f, 1);
    if (ref && ref->kind() == kRefVariable) {
      if (!CmdFetchVarParam(f, 1)) {
        DisposeIf(h);
        return;
      }
      ValueCell* fetched = CmdFetchedCell();
      err = BlobStoreValue(&h, fetched, place, &offset);
      if (VariableParamElement(ref) != -1) ValueClear(fetched);
      *fetched = ValueCell{};
    } else {
      err = BlobStoreValue(&h, CmdValueParam(f, 1), place, &offset);
    }
  }
  if (err != 0) {
    DisposeIf(h);
    ReportCommandMessage(kMsgPut, err);
    return;
  }
  if (!StoreHandleParam(f, 2, h, kValBlob)) return;
  if (offsetVariable) CmdSetVarParamLong(f, 3, offset);
  ok.Done();
}

void CmdBlobRestoreVariable(CommandFrame* f, int16_t) {
  CommandOk ok;
  const ParamHandle h(f, 1, kValBlob);
  if (!h) return;
  int32_t offset = 0;
  const bool hasOffset = OffsetVariable(f, 3, &offset);
  ValueCell value;
  if (BlobRestoreValue(h, &offset, &value) != 0) return;
  const bool stored = CmdAssignVarParam(f, 2, &value);
  ValueClear(&value);
  if (!stored) {
    // A variable that could not take the value (no variable is error 30).
    const CommandRefParam* p = CmdRefParam(f, 2);
    if (p && p->kind() == kRefVariable) CmdReportError(kErrValueNotStored, f);
    return;
  }
  if (hasOffset) CmdSetVarParamLong(f, 3, offset);
  ok.Done();
}

void CmdBlobReadDocument(CommandFrame* f, int16_t) {
  CommandOk ok;
  TbxFileSpec fileSpec{};
  std::string path;
  OSErr err = DocumentLocation(f, &fileSpec, &path);
  TbxHandle h{};
  if (err == 0) err = BlobReadDocument(fileSpec, &h);
  if (err != 0) {
    ReportErrorText(kMsgReadDocument, err, path);
    return;
  }
  if (StoreHandleParam(f, 2, h, kValBlob)) ok.Done();
}

void CmdBlobWriteDocument(CommandFrame* f, int16_t) {
  CommandOk ok;
  TbxFileSpec fileSpec{};
  std::string path;
  OSErr err = DocumentLocation(f, &fileSpec, &path);
  if (err == 0) err = BlobWriteDocument(fileSpec, ParamHandle(f, 2, kValBlob));
  if (err != 0) {
    ReportErrorText(kMsgWriteDocument, err, path);
    return;
  }
  ok.Done();
}

void CmdBlobCompress(CommandFrame* f, int16_t) {
  CommandOk ok;
  int16_t method = 0;
  int32_t stored = 0, size = 0;
  BlobCompressionInfo(ParamHandle(f, 1, kValBlob), &method, &stored, &size);
  if (method != 0) return;
  int32_t wanted = OptionalLong(f, 2, 1);
  if (wanted != 1 && wanted != 2) wanted = 1;
  int16_t err = 0;
  const TbxHandle h = HandleParamCopy(f, 1, kValBlob, &err);
  if (!h) return;
  if (BlobCompress(int16_t(wanted), h) <= 0) {
    TbxHandleDispose(h);
    return;
  }
  if (StoreHandleParam(f, 1, h, kValBlob)) ok.Done();
}

void CmdBlobExpand(CommandFrame* f, int16_t) {
  CommandOk ok;
  int16_t err = 0;
  // A copy is expanded: a damaged BLOB, or a plain one that merely starts
  // with the magic, keeps its bytes.
  const TbxHandle h = HandleParamCopy(f, 1, kValBlob, &err);
  if (!h) return;
  const int32_t size = BlobExpand(h);
  if (size <= 0) {
    TbxHandleDispose(h);
    if (size >= kBlobDamagedChunk && size <= kBlobNotCompressed) {
      ReportCommandMessage(kMsgTake, kNotCompressedCode);
    }
    return;
  }
  if (StoreHandleParam(f, 1, h, kValBlob)) ok.Done();
}

void CmdBlobCompressionInfo(CommandFrame* f, int16_t) {
  CommandOk ok;
  int16_t method = 0;
  int32_t stored = 0, size = 0;
  BlobCompressionInfo(ParamHandle(f, 1, kValBlob), &method, &stored, &size);
  CmdSetVarParamLong(f, 2, method);
  CmdSetVarParamLong(f, 3, size);
  CmdSetVarParamLong(f, 4, stored);
  ok.Done();
}
