#include "chart/module/routines/ct_clipboard_routines.h"

#include "chart/module/document/ct_clipboard.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_scrap.h"

namespace {

constexpr int16_t kErrNoClipboardPicture = 44;
constexpr int32_t kHostTrailer = 6;
constexpr OSType kPict = TbxFourCC("PICT");

}  // namespace

int16_t CtPutClipboardPicture(CtArea* defaultArea, int32_t* result, CtRoutineParams params) {
  *result = 0;
  TbxScrapClear();
  CtForgetClipboard(defaultArea);
  const TbxHandle picture{uint32_t(CtReadLong(params[0]))};
  if (CtIsHandle(picture)) {
    const int32_t size = TbxHandleGetSize(picture) - kHostTrailer;
    if (size >= 10) {
      const uint8_t state = TbxHandleGetState(picture);
      TbxHandleLock(picture);
      TbxScrapPutData(size, kPict, TbxHandleDeref(picture));
      TbxHandleSetState(picture, state);
    }
  }
  // The module's next paste must not take this picture for its own copy.
  gCtGlobals->moduleClipboard.changeCount = int16_t(TbxScrapChangeCount());
  return 0;
}

int16_t CtGetClipboardPicture(CtArea* /*defaultArea*/, int32_t* result,
                              CtRoutineParams /*params*/) {
  *result = 0;
  // A plain handle: the clipboard's data resizes it, and the host owns it.
  const TbxHandle picture = TbxHandleNew(0);
  if (!picture) return kMemFullErr;
  const int32_t length = TbxScrapGetData(picture, kPict);
  int16_t e = 0;
  if (length == kNoTypeErr || length == 0) e = kErrNoClipboardPicture;
  else if (length < 0) e = int16_t(length);
  if (e == 0) e = CtResizeHandleZeroed(picture, length + kHostTrailer);
  if (e != 0) {
    CtDisposeHandle(picture);
    return e;
  }
  *result = int32_t(picture.id);
  return 0;
}
