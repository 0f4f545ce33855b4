#include "chart/module/routines/ct_text_routines.h"

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int16_t kErrNoEditedText = 46, kErrBadRange = 58;
constexpr int32_t kEditedText = -3;

TbxTextEdit EditOf(TbxHandle text) {
  return text ? CtLoad<TbxTextEdit>(CtHandleData(text), kCtTextEdit) : TbxTextEdit{0};
}

// The text object a routine works on: the edited one for -3, else the text
// the reference names, which then becomes the one being edited.
int16_t TextToEdit(CtArea* area, int32_t reference, TbxHandle* out) {
  if (reference == kEditedText) {
    if (!area->editedText) return kErrNoEditedText;
    *out = area->editedText;
    return 0;
  }
  TbxHandle text{};
  if (const int16_t e = CtFindObject(area, kCtText, reference, &text)) return e;
  if (text != area->editedText) {
    CtCommitPendingUndo(area);
    CtDeselectAll(area);
    if (area->editedText) CtEndTextEdit(area, area->editedText);
    CtSetObjectSelected(area, true, text);
    CtRebuildSelection(area);
    CtBeginTextEdit(area, text);
  }
  *out = text;
  return 0;
}

}  // namespace

int16_t CtGetTextSelection(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteInteger(params[1], int16_t(kCtUndefined));
  CtWriteInteger(params[2], int16_t(kCtUndefined));
  const TbxTextEdit edit = EditOf(area->editedText);
  if (edit == 0) return kErrNoEditedText;
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  CtWriteInteger(params[1], int16_t(start));
  CtWriteInteger(params[2], int16_t(end));
  return 0;
}

int16_t CtSetTextSelection(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const int16_t start = CtReadInteger(params[2]), end = CtReadInteger(params[3]);
  if (start < 0 || start > end) return kErrBadRange;
  TbxHandle text{};
  if (const int16_t e = TextToEdit(area, CtReadLong(params[1]), &text)) return e;
  const TbxTextEdit edit = EditOf(text);
  if (edit == 0) return kErrNoEditedText;
  TbxTextEditSetSelection(edit, start, end);
  return 0;
}
