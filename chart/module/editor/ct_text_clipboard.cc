#include "chart/module/editor/ct_text_clipboard.h"

#include <memory>
#include <string>

#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_attachment_list.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_edited_text.h"
#include "chart/module/editor/ct_text_undo.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr TbxResType kText = 0x54455854;  // 'TEXT'

CtModuleClipboard& Clip() { return gCtGlobals->moduleClipboard; }
void StoreChangeCount() { Clip().changeCount = int16_t(TbxClipboardGetInfo()); }

bool HasSelection(TbxTextEdit edit) {
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  return edit != 0 && start < end;
}

// The module's copied text, while the system clipboard is as it left it.
TbxTextEdit CopiedText(CtArea* area) {
  if (Clip().text && Clip().changeCount != int16_t(TbxClipboardGetInfo())) CtForgetClipboard(area);
  return TbxTextEdit(Clip().text.id);
}

// Each copied attachment shows what the area shows now.
void RefreshCopiedReferences(CtArea* area, TbxTextEdit copy) {
  const TbxHandle list = Clip().references;
  for (int32_t i = 1; i <= CtListCount(list); ++i) {
    const TbxHandle a = CtListAt(list, i - 1);
    TbxHandle text =
        area->settings.showValues ? CtAttachmentValueText(area, a) : CtAttachmentNameText(area, a);
    const std::string s =
        text ? std::string(static_cast<const char*>(CtHandleData(text)), size_t(CtHandleSize(text)))
             : std::string();
    CtDisposeHandle(text);
    CtReplaceAttachmentTextIn(copy, list, i, s.data(), int32_t(s.size()));
  }
}

// The text scrap (the system clipboard's text) replaces the selection.
bool PasteScrap(CtArea* area, TbxHandle object) {
  if (TbxTextEditFromScrap() != 0) return false;
  return CtPasteTextChecked(area, int32_t(tbx::TextEditScrap().size()), object);
}

}  // namespace

void CtCopyTextToClipboard(CtArea* area) {
  TbxClipboardClear();
  CtForgetClipboard(area);
  const TbxTextEdit copy = CtNewScratchTextRecord(area);
  if (copy == 0) return;
  TbxHandle references{};
  CtCopyTextRange(area, false, CtTextRecordOf(area->editedText), copy,
                  CtTextAttachmentsOf(area->editedText), &references);
  Clip().text = TbxHandle{copy};
  Clip().references = references;
}

int16_t CtCopyText(CtArea* area) {
  CtCommitUndo(area);
  const TbxTextEdit edit = CtTextRecordOf(area->editedText);
  if (!HasSelection(edit)) return 0;
  CtBeginClipboardStep(area, kCtTextCopy);
  CtCopyTextToClipboard(area);
  TbxTextEditCopy(edit);
  const int16_t e = TbxTextEditToScrap();
  StoreChangeCount();
  return e;
}

int16_t CtCutText(CtArea* area) {
  CtCommitUndo(area);
  const TbxTextEdit edit = CtTextRecordOf(area->editedText);
  if (!HasSelection(edit)) return 0;
  CtMarkChanged(area);
  CtBeginClipboardStep(area, kCtTextCut);
  CtCopyTextToClipboard(area);
  CtApplyToEditedText(area, area->editedText,
                      [&](TbxHandle object) { CtCutTextChecked(area, object); });
  const int16_t e = TbxTextEditToScrap();
  StoreChangeCount();
  return e;
}

bool CtPasteModuleText(CtArea* area, TbxHandle object) {
  const TbxTextEdit copy = CopiedText(area);
  const TbxTextEdit edit = CtTextRecordOf(object);
  if (copy == 0 || edit == 0) return false;
  RefreshCopiedReferences(area, copy);
  TbxTextEditSetSelection(copy, 0, 32767);
  TbxHandle list = CtTextAttachmentsOf(object);
  const bool done = CtCopyTextRange(area, true, copy, edit, Clip().references, &list);
  CtSetTextAttachments(object, list);
  if (!done) TbxBeep(2);
  return done;
}

int16_t CtPasteText(CtArea* area) {
  CtCommitUndo(area);
  const TbxHandle object = area->editedText;
  if (CtTextRecordOf(object) == 0) return 0;
  if (CopiedText(area) != 0) {
    CtMarkChanged(area);
    CtBeginReplaceStep(area);
    CtApplyToEditedText(area, object, [&](TbxHandle o) { CtPasteModuleText(area, o); });
    return 0;
  }
  const int32_t length = TbxClipboardGet(TbxHandle{}, kText, nullptr);
  if (length < 1) return int16_t(length);
  CtMarkChanged(area);
  CtBeginReplaceStep(area);
  CtApplyToEditedText(area, object, [&](TbxHandle o) { PasteScrap(area, o); });
  return 0;
}

void CtPasteClipboardText(CtArea* area, bool draw) {
  const TbxHandle object = area->editedText;
  if (CtTextRecordOf(object) == 0) return;
  std::unique_ptr<TbxTextEditDrawOff> quiet;
  if (!draw) quiet = std::make_unique<TbxTextEditDrawOff>();
  if (CopiedText(area) != 0) CtPasteModuleText(area, object);
  else PasteScrap(area, object);
}
