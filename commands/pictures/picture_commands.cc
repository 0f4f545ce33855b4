#include "commands/pictures/picture_commands.h"

#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame_arrays.h"
#include "commands/pictures/picture_document.h"
#include "commands/pictures/picture_library.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_arrays.h"
#include "platform/tbx_memory.h"

namespace {

// Messages of string list 91.
constexpr int16_t kMsgNoCodec = 97;
constexpr int16_t kMsgReadPicture = 98;
constexpr int16_t kMsgWritePicture = 99;
constexpr int16_t kMsgLibraryMemory = 111;
constexpr int16_t kNoCodecCode = -9955;
constexpr int32_t kLongestLibraryName = 30;

int16_t FileRef(const CommandFrame* f) { return int16_t(CmdGetParamLong(f, 1) & 0xFFFF); }

}  // namespace

void CmdPictureSize(CommandFrame* f, int16_t) {
  CmdSetResultLong(f, PictureValueSize(ParamHandle(f, 1, kValPicture)));
}

void CmdReadPictureDocument(CommandFrame* f, int16_t) {
  unsigned char codec[256];
  CmdGetParamPString(f, 2, codec);
  if (codec[0] != 0) {
    ReportCommandMessage(kMsgNoCodec, kNoCodecCode);
    return;
  }
  TbxHandle picture{};
  const int16_t err = ReadPictureDocument(FileRef(f), &picture);
  if (err != 0) {
    ReportCommandMessage(kMsgReadPicture, err);
    return;
  }
  StoreHandleParam(f, 4, picture, kValPicture);
}

void CmdWritePictureDocument(CommandFrame* f, int16_t) {
  const ParamHandle picture(f, 2, kValPicture);
  if (!picture) return;
  const int16_t err = WritePictureDocument(FileRef(f), picture);
  if (err != 0) {
    RuntimeErrorCode = err;
    ReportCommandMessage(kMsgWritePicture, err);
  }
}

void CmdCompressPictureDocument(CommandFrame*, int16_t) {
  ReportCommandMessage(kMsgNoCodec, kNoCodecCode);
}

void CmdPictureProperties(CommandFrame* f, int16_t) {
  int32_t width = 0, height = 0;
  int16_t trailer[3] = {0, 0, 0};
  PictureValueInfo(ParamHandle(f, 1, kValPicture), &width, &height, trailer);
  CmdSetVarParamLong(f, 2, width);
  CmdSetVarParamLong(f, 3, height);
  for (int16_t i = 0; i < 3; ++i) CmdSetVarParamLong(f, int16_t(4 + i), trailer[i]);
}

void CmdPictureLibraryList(CommandFrame* f, int16_t) {
  const auto& library = PictureLibrary();
  const int32_t count = int32_t(library.size());
  ValueCell ids;
  if (!CmdPrepareNumericArrayParam(f, 1, count, &ids)) {
    for (int32_t i = 0; i < count; ++i) {
      const ValueCell id = MakeLongCell(library[size_t(i)].id);
      ArraySetElementAt(&ids, i + 1, -1, &id);
    }
    CmdStoreArrayCell(f, 1, &ids);
  }
  if (CmdPrepareTextArrayParam(f, 2, count)) {
    for (int32_t i = 0; i < count; ++i) CmdSetTextArrayElement(i + 1, library[size_t(i)].name);
    CmdStoreArrayParam(f, 2);
  }
}

void CmdGetLibraryPicture(CommandFrame* f, int16_t) {
  CommandOk ok;
  const ValueCell* which = CmdValueParam(f, 1);
  int16_t id = -1;
  if (which->type == kValText || which->type == kValFixedString || which->type == kValString) {
    unsigned char name[256];
    CmdGetParamPString(f, 1, name);
    if (name[0] > kLongestLibraryName) name[0] = kLongestLibraryName;
    id = FindLibraryPictureByName(name);
  } else {
    id = int16_t(CmdGetParamLong(f, 1));
  }
  TbxHandle picture{};
  const int16_t err = LibraryPicture(id, &picture);
  if (err == kMemFullErr) {
    RuntimeErrorCode = err;
    return;
  }
  if (err != 0) {
    if (err != -192) ReportCommandMessage(kMsgLibraryMemory, err);
    return;
  }
  if (StoreHandleParam(f, 2, picture, kValPicture) && RuntimeErrorCode == 0) ok.Done();
}
