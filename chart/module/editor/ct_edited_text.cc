#include "chart/module/editor/ct_edited_text.h"

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_text_undo.h"
#include "chart/module/editor/ct_undo.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"

namespace {

constexpr uint8_t kBackspace = 8;

bool SameRect(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool MovesInsertionPoint(uint8_t c) { return c >= 28 && c <= 31; }

}  // namespace

void CtApplyToEditedText(CtArea* area, TbxHandle object,
                         const std::function<void(TbxHandle object)>& change) {
  if (CtTextRecordOf(object) == 0) return;
  const uint32_t flags = area->editor.changeFlags;
  const bool havePort = TbxPortGet() != 0;
  TbxRegion clip;
  if (havePort) {
    clip = TbxPortGetClip();
    TbxPortClipRect(area->contentRect);
  }
  CtSyncTextRects(area, object);
  const TbxRect before = CtObjectFrame(area, object);
  change(object);
  TbxTextEditRecalc(CtTextRecordOf(object));
  CtFitTextFrame(area, object);
  CtDropImageCache(object);
  if (area->selectionGroup) CtUpdateSelectionBounds(area);
  // Changes drawn without the record's own drawing show at the next update.
  const TbxRect after = CtObjectFrame(area, object);
  if (!SameRect(before, after)) CtInvalidateRect(area, before);
  CtInvalidateRect(area, after);
  if (havePort) TbxPortSetClip(clip);
  area->editor.changeFlags = flags;
}

void CtStyleEditedText(CtArea* area, int16_t mode, const TbxTextStyle& style) {
  if (!area->editedText) return;
  CtCommitUndo(area);
  CtBeginTextStyleStep(area);
  CtApplyToEditedText(area, area->editedText, [&](TbxHandle object) {
    TbxTextEditSetStyle(mode, style, true, CtTextRecordOf(object));
  });
  CtMarkChanged(area);
}

void CtJustifyEditedText(CtArea* area, int16_t justification) {
  if (!area->editedText) return;
  CtCommitUndo(area);
  CtBeginTextStyleStep(area);
  CtApplyToEditedText(area, area->editedText, [&](TbxHandle object) {
    const TbxTextEdit edit = CtTextRecordOf(object);
    TbxTextEditSetAlign(justification, edit);
    TbxTextEditUpdate(CtObjectFrame(area, object), edit);
  });
  CtMarkChanged(area);
}

bool CtEditedTextKey(CtArea* area, uint8_t character) {
  const TbxHandle object = area->editedText;
  if (CtTextRecordOf(object) == 0) return false;
  if (MovesInsertionPoint(character)) {
    CtSyncTextRects(area, object);
    CtMoveKey(area, character, object);
    CtNoteTextSelectionMoved(area);
    return true;
  }
  if (character == kBackspace) CtBeginBackspaceStep(area);
  else CtBeginTypingStep(area);
  bool changed = false;
  CtApplyToEditedText(area, object, [&](TbxHandle o) {
    changed = character == kBackspace ? CtBackspaceKey(area, o) : CtTypeKey(area, character, o);
  });
  if (changed) CtMarkChanged(area);
  return true;
}

void CtEditedTextClick(CtArea* area, TbxPoint p, bool extend) {
  if (CtTextRecordOf(area->editedText) == 0) return;
  CtClickText(area, p, extend, area->editedText);
  CtNoteTextSelectionMoved(area);
}

void CtClearEditedText(CtArea* area) {
  const TbxTextEdit edit = CtTextRecordOf(area->editedText);
  if (edit == 0) return;
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  if (start == end) return;
  CtBeginReplaceStep(area);
  CtApplyToEditedText(area, area->editedText, [&](TbxHandle o) { CtDeleteTextSelection(area, o); });
  CtMarkChanged(area);
}

void CtSelectAllEditedText(CtArea* area) {
  const TbxTextEdit edit = CtTextRecordOf(area->editedText);
  if (edit == 0) return;
  CtSyncTextRects(area, area->editedText);
  TbxTextEditSetSelection(edit, 0, int32_t(TbxTextEditText(edit).size()));
  CtInvalidateObject(area, area->editedText);
  CtNoteTextSelectionMoved(area);
}
