// The clipboard calls of the recorded layer over the scrap of flavours.
#include "platform/tbx_scrap.h"

#include "platform/tbx_clipboard.h"
#include "platform/tbx_memory.h"

int32_t TbxScrapDataLength(OSType type) {
  const int32_t length = TbxClipboardGet(TbxHandle{}, type, nullptr);
  return length < 0 ? kNoTypeErr : length;
}

int32_t TbxScrapGetData(TbxHandle destination, OSType type) {
  if (TbxScrapDataLength(type) < 0) return kNoTypeErr;  // destination untouched
  if (!TbxHandleIsValid(destination)) return kNilHandleErr;
  return TbxClipboardGet(destination, type, nullptr);
}

OSErr TbxScrapClear() { return TbxClipboardClear(); }

OSErr TbxScrapPutData(int32_t length, OSType type, const void* data) {
  return TbxClipboardPut(length, type, data);
}

int32_t TbxScrapChangeCount() { return TbxClipboardGetInfo(); }

namespace tbx {

void ResetScrap() {
  ResetTextEdit();
  ResetClipboard();
}

}  // namespace tbx
