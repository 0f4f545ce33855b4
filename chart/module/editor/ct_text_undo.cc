#include "chart/module/editor/ct_text_undo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_text_attachment_list.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_text_clipboard.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int32_t kAll = 32767;  // "to the end" of a text

// The step's fields: range[0..1] the selection when it began, range[2..3]
// the range typed or pasted over.
enum { kSelStart = 0, kSelEnd = 1, kRangeStart = 2, kRangeEnd = 3 };

CtUndoRecord& Step(CtArea* area) { return area->editor.undo; }
TbxTextEdit Saved(CtArea* area) { return TbxTextEdit(Step(area).savedText.id); }
TbxTextEdit Edited(CtArea* area) { return CtTextRecordOf(area->editedText); }

int32_t Length(TbxTextEdit edit) { return int32_t(TbxTextEditText(edit).size()); }

void Selection(TbxTextEdit edit, int32_t* start, int32_t* end) {
  TbxTextEditGetSelection(edit, start, end);
}

// A text step is open (and done); otherwise one is begun with an empty
// saved record.  False when there is no text to keep it for.
bool OpenTextStep(CtArea* area) {
  if (!area->editedText || Edited(area) == 0) return false;
  CtUndoRecord& u = Step(area);
  if (u.kind == kCtUndoTyping && u.done && u.savedText) return true;
  CtBeginUndo(area, kCtUndoTyping);
  const TbxTextEdit saved = CtNewScratchTextRecord(area);
  if (saved == 0) {
    CtCommitUndo(area);
    return false;
  }
  Step(area).savedText = TbxHandle{saved};
  return true;
}

// Saves the snapped selection's characters as the step's replaced text.
void StartReplacing(CtArea* area, uint8_t subKind) {
  int32_t start = 0, end = 0;
  Selection(Edited(area), &start, &end);
  CtSelectTextRange(area, true, &start, &end, area->editedText);
  CtSaveTextSelection(area);
  CtClearSavedText(area);
  CtUndoRecord& u = Step(area);
  u.textSubKind = subKind;
  u.rangeStored = 0;
  CtSaveTextRange(area, start, end, kAll);
}

// Undo of a cut: the clipboard's text goes back where it was cut from, and
// the clipboard gets back what it held before the cut.
void UndoCut(CtArea* area) {
  CtUndoRecord& u = Step(area);
  const TbxTextEdit edit = Edited(area);
  int32_t start = u.range[kSelStart], end = u.range[kSelStart];
  CtSelectTextRange(area, false, &start, &end, area->editedText);
  CtPasteClipboardText(area, false);
  int32_t from = u.range[kSelStart], to = u.range[kSelEnd];
  to = std::min(to, Length(edit));
  TbxTextEditSetSelection(edit, from, to);
  CtSavedTextToClipboard(area);
}

// A copy's step exchanges the clipboard's text with the saved text.
void ExchangeCopy(CtArea* area) {
  const TbxTextEdit saved = Saved(area);
  const TbxTextEdit clip = CtNewScratchTextRecord(area);
  if (clip == 0) return;
  {
    TbxTextEditDrawOff quiet;
    if (TbxTextEditFromScrap() == 0) TbxTextEditPaste(clip);
  }
  CtSavedTextToClipboard(area);
  TbxHandle none{};
  TbxTextEditSetSelection(clip, 0, kAll);
  TbxTextEditSetSelection(saved, 0, 0);
  CtCopyTextRange(area, false, clip, saved, TbxHandle{}, &none);
  TbxTextEditDispose(clip);
}

}  // namespace

void CtSaveTextSelection(CtArea* area) {
  CtUndoRecord& u = Step(area);
  int32_t start = 0, end = 0;
  Selection(Edited(area), &start, &end);
  u.range[kSelStart] = u.range[kRangeStart] = int16_t(start);
  u.range[kSelEnd] = u.range[kRangeEnd] = int16_t(end);
}

void CtClearSavedText(CtArea* area) {
  const TbxTextEdit saved = Saved(area);
  TbxTextEditDrawOff quiet;
  TbxTextEditSetSelection(saved, 0, kAll);
  TbxTextEditDelete(saved);
  CtDisposeAttachmentList(&Step(area).savedAttachments);
}

void CtClipboardToSavedText(CtArea* area) {
  CtClearSavedText(area);
  TbxTextEditDrawOff quiet;
  if (TbxTextEditFromScrap() == 0) TbxTextEditPaste(Saved(area));
}

void CtSavedTextToClipboard(CtArea* area) {
  TbxClipboardClear();
  const TbxTextEdit saved = Saved(area);
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetSelection(saved, 0, kAll);
    TbxTextEditCut(saved);
  }
  TbxTextEditToScrap();
  CtDisposeAttachmentList(&Step(area).savedAttachments);
  CtForgetClipboard(area);
}

void CtSaveTextRange(CtArea* area, int32_t start, int32_t end, int32_t position) {
  if (start >= end) return;
  const TbxTextEdit edit = Edited(area), saved = Saved(area);
  int32_t s = 0, e = 0;
  Selection(edit, &s, &e);
  CtSelectTextRange(area, false, &start, &end, area->editedText);
  const int32_t at = position >= kAll ? Length(saved) : position;
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetSelection(saved, at, at);
  }
  CtCopyTextRange(area, false, edit, saved, CtTextAttachmentsOf(area->editedText),
                  &Step(area).savedAttachments);
  TbxTextEditDrawOff quiet;
  TbxTextEditSetSelection(edit, s, e);
}

void CtRestoreTextRange(CtArea* area, int32_t n) {
  if (n <= 0) return;
  const TbxTextEdit saved = Saved(area);
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetSelection(saved, 0, n);
  }
  TbxHandle list = CtTextAttachmentsOf(area->editedText);
  CtCopyTextRange(area, false, saved, Edited(area), Step(area).savedAttachments, &list);
  CtSetTextAttachments(area->editedText, list);
}

void CtSwapSavedText(CtArea* area) {
  CtUndoRecord& u = Step(area);
  const TbxTextEdit edit = Edited(area), saved = Saved(area);
  const int32_t n = Length(saved);
  int32_t s = 0, e = 0;
  Selection(edit, &s, &e);
  int32_t start = u.range[kRangeStart];
  int32_t end = u.rangeStored ? u.range[kRangeEnd] : e;
  CtSelectTextRange(area, false, &start, &end, area->editedText);
  if (start < end) {
    CtSaveTextRange(area, start, end, kAll);
    CtDeleteTextSelection(area, area->editedText);
  }
  CtRestoreTextRange(area, n);
  u.rangeStored = 1;
  u.range[kRangeStart] = int16_t(start);
  u.range[kRangeEnd] = int16_t(start + n);
  int32_t from = start, to = start + n;
  CtSelectTextRange(area, false, &from, &to, area->editedText);
  // The saved record now holds only what was just taken out.
  CtDropRangeAttachments(area, 0, n, &u.savedAttachments);
  TbxTextEditDrawOff quiet;
  TbxTextEditSetSelection(saved, 0, n);
  TbxTextEditDelete(saved);
}

void CtBeginTypingStep(CtArea* area) {
  if (!OpenTextStep(area)) return;
  const CtUndoRecord& u = Step(area);
  if (u.textSubKind == kCtTextTyping && !u.rangeStored) return;
  StartReplacing(area, kCtTextTyping);
}

void CtBeginBackspaceStep(CtArea* area) {
  const TbxTextEdit edit = Edited(area);
  if (edit == 0) return;
  int32_t start = 0, end = 0;
  Selection(edit, &start, &end);
  if (start != end) {
    // A selection to delete is a replacement of its own, whatever was typed.
    if (!OpenTextStep(area)) return;
    StartReplacing(area, kCtTextTyping);
    return;
  }
  CtBeginTypingStep(area);
  if (Step(area).kind != kCtUndoTyping || start == 0) return;
  int32_t from = start - 1, to = end;
  if (const TbxHandle list = CtTextAttachmentsOf(area->editedText))
    CtSnapToAttachments(list, &from, &to);
  from = std::max(from, 0);
  CtUndoRecord& u = Step(area);
  if (to > u.range[kRangeStart]) return;  // typed characters: nothing to keep
  u.range[kRangeStart] = int16_t(u.range[kRangeStart] - (to - from));
  CtSaveTextRange(area, from, to, 0);
}

void CtBeginReplaceStep(CtArea* area) {
  if (OpenTextStep(area)) StartReplacing(area, kCtTextReplace);
}

void CtBeginClipboardStep(CtArea* area, uint8_t subKind) {
  if (!OpenTextStep(area)) return;
  Step(area).textSubKind = subKind;
  CtSaveTextSelection(area);
  CtClipboardToSavedText(area);
}

void CtNoteTextSelectionMoved(CtArea* area) {
  CtUndoRecord& u = Step(area);
  if (u.kind != kCtUndoTyping || u.rangeStored || !area->editedText) return;
  if (u.textSubKind != kCtTextTyping && u.textSubKind != kCtTextReplace) return;
  int32_t start = 0, end = 0;
  Selection(Edited(area), &start, &end);
  u.range[kRangeEnd] = int16_t(end);
  u.rangeStored = 1;
}

void CtBeginTextStyleStep(CtArea* area) {
  const TbxTextEdit edit = Edited(area);
  if (edit == 0) return;
  CtBeginUndo(area, kCtUndoTextStyle);
  CtUndoRecord& u = Step(area);
  int32_t start = 0, end = 0;
  Selection(edit, &start, &end);
  u.range[kSelStart] = int16_t(start);
  u.range[kSelEnd] = int16_t(end);
  u.savedStyle = CtPackTextStyles(edit, start, end);
}

void CtUndoTextStyle(CtArea* area) {
  const TbxTextEdit edit = Edited(area);
  CtUndoRecord& u = Step(area);
  if (edit == 0) return;
  const int32_t start = std::min<int32_t>(u.range[kSelStart], Length(edit));
  const int32_t end = std::clamp<int32_t>(u.range[kSelEnd], start, Length(edit));
  const TbxHandle now = CtPackTextStyles(edit, start, end);
  if (!now) return;
  if (!CtApplyTextStyles(edit, start, end, u.savedStyle)) {
    CtDisposeHandle(now);
    return;
  }
  CtDisposeHandle(u.savedStyle);
  u.savedStyle = now;
  CtDropImageCache(area->editedText);
  CtFitTextFrame(area, area->editedText);
}

void CtUndoTextEdit(CtArea* area, bool undoing) {
  CtUndoRecord& u = Step(area);
  if (Edited(area) == 0 || Saved(area) == 0) return;
  switch (u.textSubKind) {
    case kCtTextTyping:
    case kCtTextReplace: CtSwapSavedText(area); break;
    case kCtTextCut:
      if (undoing) {
        UndoCut(area);
        break;
      }
      {
        // Redo cuts the range again, as a fresh step.
        int32_t start = u.range[kSelStart], end = u.range[kSelEnd];
        CtSelectTextRange(area, false, &start, &end, area->editedText);
        CtCutText(area);
      }
      return;
    case kCtTextCopy: ExchangeCopy(area); break;
    default: return;
  }
  CtDropImageCache(area->editedText);
  CtFitTextFrame(area, area->editedText);
}

void CtDisposeTextStep(CtArea* area) {
  CtUndoRecord& u = Step(area);
  if (u.savedText) TbxTextEditDispose(TbxTextEdit(u.savedText.id));
  u.savedText = {};
  CtDisposeAttachmentList(&u.savedAttachments);
  CtDisposeHandle(u.savedStyle);
  u.savedStyle = {};
}
