#include "resources/runtime/clipboard_glue_scrap.h"

int16_t ScrapKeptChangeCount = 0;

int32_t ScrapDataLength(OSType type) { return TbxScrapDataLength(type); }
int32_t ScrapGet(TbxHandle handle, OSType type) { return TbxScrapGetData(handle, type); }
bool ScrapHasType(OSType type) { return ScrapDataLength(type) > 0; }
OSErr ScrapClear() { return TbxScrapClear(); }
OSErr ScrapPut(int32_t length, OSType type, const void* data) {
  return TbxScrapPutData(length, type, data);
}

void ScrapRememberChangeCount() { ScrapKeptChangeCount = int16_t(TbxScrapChangeCount()); }
bool ScrapChanged() { return int16_t(TbxScrapChangeCount()) != ScrapKeptChangeCount; }

void TextEditCutOrCopy(TbxTextEdit edit, bool cut) {
  if (cut) {
    TbxTextEditCut(edit);
  } else {
    TbxTextEditCopy(edit);
  }
}

OSErr TextEditScrapExport() { return TbxTextEditToScrap(); }
void TextEditAutoViewOn(TbxTextEdit edit) { TbxTextEditAutoView(true, edit); }
