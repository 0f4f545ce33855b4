#include "chart/module/document/ct_print_status.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/support/ct_text.h"
#include "platform/tbx_dialogs.h"
#include "platform/tbx_input.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kStatusTexts = 14512;
constexpr int16_t kDocumentItem = 8, kRecordItem = 9;
constexpr int16_t kTextItem = 1;
// Mouse down and up, key down and up, auto-key.
constexpr uint16_t kInputMask = 62;

std::string Text(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The first key of text replaced by value, the value cut so that the text
// keeps within 255 characters.
void Replace(const char* key, const uint8_t* value, uint8_t* text) {
  uint8_t pattern[3] = {2, uint8_t(key[0]), uint8_t(key[1])};
  if (CtFindPString(text, pattern) == 0) return;
  uint8_t kept[256] = {0};
  kept[0] = uint8_t(std::min<int32_t>(value[0], 255 - (text[0] - 2)));
  std::memcpy(kept + 1, value + 1, kept[0]);
  CtReplacePString(pattern, kept, text);
}

// The document's name, or the area's while the document has none.
const uint8_t* DocumentName(const CtArea* area) {
  return area->docName[0] != 0 ? area->docName : area->name;
}

}  // namespace

TbxNativeWindow CtOpenPrintStatus(CtArea* area) {
  const TbxNativeWindow dialog = TbxDialogNew(kCtPrintStatusDialog, nullptr, kTbxWindowInFront);
  if (dialog == 0) return 0;
  TbxNativeWindowSetTitle(dialog, Text(DocumentName(area)));
  CtShowPrintStatus(dialog, area, 0, 0);
  TbxWindowShow(dialog);
  TbxWindowSelect(dialog);
  TbxDialogDraw(dialog);
  return dialog;
}

void CtShowPrintStatus(TbxNativeWindow dialog, CtArea* area, int32_t record, int32_t count) {
  if (dialog == 0) return;
  uint8_t text[256] = {0};
  TbxStringListGetItem(text, kStatusTexts, count > 0 ? kRecordItem : kDocumentItem);
  if (count > 0) {
    uint8_t number[256] = {0}, total[256] = {0};
    CtNumberToString(record, number);
    CtNumberToString(count, total);
    Replace("^0", number, text);
    Replace("^1", total, text);
  } else {
    Replace("^0", DocumentName(area), text);
  }
  TbxDialogSetItemText(dialog, kTextItem, text);
  TbxDialogDraw(dialog);
}

void CtClosePrintStatus(TbxNativeWindow dialog) {
  if (dialog != 0) TbxDialogDispose(dialog);
  TbxEventsFlush(kInputMask, 0);
}
