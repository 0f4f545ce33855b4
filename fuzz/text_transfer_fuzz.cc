// Outside bytes that reach the text edit and the clipboard: the input read
// as rich text, as a stored drag-and-drop block, and put on the system
// clipboard under each format the bridge reads ('TEXT', 'utxt', 'RTF ',
// 'PICT' from "Mac-PICT" and from a bitmap, a named flavour) and read back.
// Every length in front of data is believed only within its block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/clipboard/clipboard_bridge.h"
#include "gui/clipboard/drag_drop.h"
#include "gui/text/native_text_edit.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const int32_t length = int32_t(size);
  NativeRichText rich;
  ReadRichTextBuffer(data, length, NativeCharFormat{}, &rich);
  NativeTextEdit edit(VRect(0, 0, 120, 60), 0, 2, 1, 1);
  edit.ReadRichText(data, length, false);
  edit.Drop(kDropMacText, data, length, VPoint{5, 5}, 0, data);
  VDragDropProperties properties;
  if (properties.SetFrom(data, length)) {
    properties.AddFlavor(1, 1, u"text");
    properties.RemoveProvidedFlavors();
  }
  static bool installed = false;
  if (!installed) {
    InstallClipboardBridge();
    installed = true;
  }
  const uint32_t formats[] = {kTbxCfText,
                              kTbxCfUnicodeText,
                              kTbxCfBitmap,
                              TbxSystemClipboardRegisterFormat("Mac-PICT"),
                              TbxSystemClipboardRegisterFormat("Rich Text Format"),
                              TbxSystemClipboardRegisterFormat("MAC abcd")};
  const OSType types[] = {TbxFourCC("TEXT"), TbxFourCC("utxt"), TbxFourCC("PICT"),
                          TbxFourCC("RTF "), TbxFourCC("abcd")};
  const TbxHandle h = TbxHandleNew(0);
  for (uint32_t format : formats) {
    TbxSystemClipboardEmpty();
    TbxSystemClipboardSet(format, data, length);
    for (OSType type : types) TbxClipboardGet(h, type, nullptr);
  }
  TbxHandleDispose(h);
  GetEmbeddedMetafileKind(data, length);
  TbxClipboardEnd();
  return 0;
}
