#include "commands/clipboard/clipboard_commands.h"

#include <cstring>

#include "commands/blob/blob_params.h"
#include "commands/clipboard/text_conversion.h"
#include "commands/pictures/picture_document.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/clipboard_glue_scrap.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr OSType kTextType = TbxFourCC("TEXT");
constexpr OSType kPictureType = TbxFourCC("PICT");
constexpr int32_t kLargestText = 32000;

// The type a text parameter names: its first four characters, first in the
// high byte; false for a text shorter than four.
bool DataType(const CommandFrame* f, int16_t n, OSType* type) {
  unsigned char s[256];
  CmdGetParamPString(f, n, s);
  if (s[0] < 4) return false;
  *type = (uint32_t(s[1]) << 24) | (uint32_t(s[2]) << 16) | (uint32_t(s[3]) << 8) | s[4];
  return true;
}

// The text result: at most 32000 bytes of data.
void SetTextResult(CommandFrame* f, const uint8_t* bytes, int32_t n) {
  if (n > kLargestText) n = kLargestText;
  const TbxHandle h = HandleNew(n < 0 ? 0 : n);
  if (h && n > 0) std::memcpy(TbxHandleDeref(h), bytes, size_t(n));
  CmdSetResultTextHandle(f, h);
  if (h) TbxHandleDispose(h);
}

// 463 and 464: the converted text in a work buffer of factor x 32000 bytes.
void ConvertText(CommandFrame* f, bool toWindows) {
  const TbxHandle text = CmdGetParamTextHandle(f, 1);
  int32_t n = text ? TbxHandleGetSize(text) : 0;
  if (n > kLargestText) n = kLargestText;
  const TbxHandle work =
      text ? HandleNew(toWindows ? 3 * kLargestText : kLargestText) : TbxHandle{};
  if (!work) {
    SetTextResult(f, nullptr, 0);
    if (text) TbxHandleDispose(text);
    return;
  }
  int32_t length = 0;
  {
    HandleStateSaver in(text);
    HandleStateSaver out(work);
    length = toWindows ? MacToWinText(in.as<uint8_t>(), out.as<uint8_t>(), n)
                       : WinToMacText(in.as<uint8_t>(), out.as<uint8_t>(), n);
    SetTextResult(f, out.as<uint8_t>(), length);
  }
  TbxHandleDispose(work);
  TbxHandleDispose(text);
}

// Puts n bytes under the type after clearing the clipboard.
bool PutAlone(OSType type, const void* bytes, int32_t n) {
  return ScrapClear() == 0 && ScrapPut(n, type, bytes) == 0;
}

}  // namespace

void CmdClipboardDataSize(CommandFrame* f, int16_t) {
  OSType type = 0;
  CmdSetResultLong(f, DataType(f, 1, &type) ? ScrapDataLength(type) : 0);
}

void CmdClipboardGetBlob(CommandFrame* f, int16_t) {
  CommandOk ok;
  OSType type = 0;
  if (!DataType(f, 1, &type)) return;
  const TbxHandle h = HandleNew(0);
  if (!h) return;
  const int32_t n = ScrapGet(h, type);
  if (n < 0) HandleSetSize(h, 0);  // replaced by an empty BLOB
  if (StoreHandleParam(f, 2, h, kValBlob) && n >= 0) ok.Done();
}

void CmdClipboardPutBlob(CommandFrame* f, int16_t) {
  CommandOk ok;
  OSType type = 0;
  if (!DataType(f, 1, &type)) return;
  const ParamHandle h(f, 2, kValBlob);
  const int32_t n = h ? TbxHandleGetSize(h) : 0;
  if (ScrapHasType(type) && ScrapClear() != 0) return;
  HandleStateSaver lock(h);
  if (ScrapPut(n, type, lock.data()) == 0) ok.Done();
}

void CmdTextToWindows(CommandFrame* f, int16_t) { ConvertText(f, true); }

void CmdTextFromWindows(CommandFrame* f, int16_t) { ConvertText(f, false); }

void CmdClipboardPutPicture(CommandFrame* f, int16_t) {
  CommandOk ok;
  const ParamHandle h(f, 1, kValPicture);
  const int32_t n = h ? TbxHandleGetSize(h) : 0;
  if (n < kPictureTrailerBytes + 1) return;
  HandleStateSaver lock(h);
  if (PutAlone(kPictureType, lock.data(), n - kPictureTrailerBytes)) ok.Done();
}

void CmdClipboardGetPicture(CommandFrame* f, int16_t) {
  CommandOk ok;
  const TbxHandle h = HandleNew(0);
  if (!h) return;
  const int32_t n = ScrapGet(h, kPictureType);
  if (n >= 0) {
    HandleSetSize(h, n + kPictureTrailerBytes);  // a zero trailer
  } else {
    HandleSetSize(h, 0);
  }
  if (LastOSError != 0) {
    TbxHandleDispose(h);
    return;
  }
  if (StoreHandleParam(f, 1, h, kValPicture) && n >= 0) ok.Done();
}

void CmdClipboardPutText(CommandFrame* f, int16_t) {
  CommandOk ok;
  const TbxHandle text = CmdGetParamTextHandle(f, 1);
  const int32_t n = text ? TbxHandleGetSize(text) : 0;
  bool put;
  {
    HandleStateSaver lock(text);
    put = PutAlone(kTextType, lock.data(), n);
  }
  if (text) TbxHandleDispose(text);
  if (put) ok.Done();
}

void CmdClipboardGetText(CommandFrame* f, int16_t) {
  CommandOk ok;
  const TbxHandle h = HandleNew(0);
  const int32_t n = h ? ScrapGet(h, kTextType) : -1;
  if (n < 0 || n > kLargestText) {
    SetTextResult(f, nullptr, 0);
  } else {
    HandleStateSaver lock(h);
    SetTextResult(f, lock.as<uint8_t>(), n);
    ok.Done();
  }
  if (h) TbxHandleDispose(h);
}
