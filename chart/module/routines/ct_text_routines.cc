#include "chart/module/routines/ct_text_routines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/document/ct_text_references.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_resources.h"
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

// ---- References --------------------------------------------------------------

namespace {

constexpr int16_t kFormatNames = 14511, kFormatCount = 29;
constexpr int16_t kErrPictureField = 54;

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

// A reference's format: the display format a number or name chooses (its
// name as the text), else the text as given with neither a date nor a
// time format.
struct Format {
  uint8_t text[256] = {0};
  uint8_t dateFormat = 0, timeFormat = 0;
};

int16_t FormatNumber(const uint8_t* given) {
  const int n = given[0];
  if (n >= 1 && n <= 2 &&
      std::all_of(given + 1, given + 1 + n, [](uint8_t c) { return c >= '0' && c <= '9'; })) {
    const int16_t v = int16_t(n == 1 ? given[1] - '0' : (given[1] - '0') * 10 + given[2] - '0');
    if (v >= 1 && v <= kFormatCount) return v;
  }
  for (int16_t i = 1; i <= kFormatCount; ++i) {
    uint8_t item[256] = {0};
    TbxStringListGetItem(item, kFormatNames, i);
    if (item[0] == n && std::memcmp(item + 1, given + 1, size_t(n)) == 0 && n > 0) return i;
  }
  return 0;
}

Format ReadFormat(const void* param) {
  Format f;
  CtReadPString(param, f.text);
  const int16_t n = FormatNumber(f.text);
  if (n == 0) return f;
  TbxStringListGetItem(f.text, kFormatNames, n);
  if (n >= 19 && n <= 24) f.dateFormat = uint8_t(n - 18);
  if (n >= 25) f.timeFormat = uint8_t(n - 24);
  return f;
}

// A new attachment for the table and field (0 and 0 for a variable) with
// its reference text and format.
int16_t NewAttachment(int16_t table, int16_t field, const uint8_t* reference, const Format& f,
                      TbxHandle* out) {
  if (const int16_t e = CtNewAttachment(table, field, reference[0], f.text[0], out)) return e;
  uint8_t* b = Bytes(*out);
  std::memcpy(b + kCtAttachTexts, reference + 1, reference[0]);
  std::memcpy(b + kCtAttachTexts + reference[0], f.text + 1, f.text[0]);
  b[kCtAttachDateFormat] = f.dateFormat;
  b[kCtAttachTimeFormat] = f.timeFormat;
  return 0;
}

// The range of the text is replaced by the attachment's text (its value
// or its name, as the area shows references), which the attachment then
// covers among the text's others; the document is changed.
int16_t InsertReference(CtArea* area, TbxHandle text, int16_t start, int16_t end,
                        TbxHandle attachment) {
  const int32_t length = int32_t(TbxTextEditText(EditOf(text)).size());
  const int32_t from = std::min<int32_t>(start, length), to = std::min<int32_t>(end, length);
  // A text that would pass its limit keeps what it has.
  if (!CtPlaceAttachment(area, false, from, to, attachment, text)) return kCtErrBadDocument;
  CtMarkChanged(area);
  return 0;
}

int16_t ReferenceTarget(CtArea* area, CtRoutineParams params, TbxHandle* text) {
  const int16_t start = CtReadInteger(params[2]), end = CtReadInteger(params[3]);
  if (start < 0 || start > end) return kErrBadRange;
  return TextToEdit(area, CtReadLong(params[1]), text);
}

}  // namespace

int16_t CtInsertFieldReference(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  TbxHandle text{};
  if (const int16_t e = ReferenceTarget(area, params, &text)) return e;
  const int16_t table = CtReadInteger(params[4]), field = CtReadInteger(params[5]);
  if (table < 1) return kCtErrBadTable;
  if (field < 1) return kCtErrBadField;
  int16_t type = 0;
  if (const int16_t e = CtHostFieldType(table, field, &type)) return e;
  if (type == 3 || type == 30) return kErrPictureField;
  const Format format = ReadFormat(params[6]);
  TbxHandle attachment{};
  const uint8_t none[1] = {0};
  if (const int16_t e = NewAttachment(table, field, none, format, &attachment)) return e;
  return InsertReference(area, text, CtReadInteger(params[2]), CtReadInteger(params[3]),
                         attachment);
}

int16_t CtInsertVariableReference(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  TbxHandle text{};
  if (const int16_t e = ReferenceTarget(area, params, &text)) return e;
  uint8_t name[256] = {0};
  CtReadPString(params[4], name);
  const Format format = ReadFormat(params[5]);
  TbxHandle attachment{};
  if (const int16_t e = NewAttachment(0, 0, name, format, &attachment)) return e;
  return InsertReference(area, text, CtReadInteger(params[2]), CtReadInteger(params[3]),
                         attachment);
}
