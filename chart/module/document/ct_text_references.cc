#include "chart/module/document/ct_text_references.h"

#include <cstring>
#include <string>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/document/ct_text_attachment_list.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/module/editor/ct_edited_text.h"
#include "chart/module/editor/ct_text_undo.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_sound.h"

namespace {

constexpr int32_t kMaxReference = 253;
constexpr int16_t kBooleanType = 6;
constexpr int16_t kBooleanFormatId = 14500;  // 'STR ': the yes/no format
constexpr int16_t kAddedEvent = 5;

// The default format of boolean fields (empty when the resource is missing).
std::string BooleanFormat() {
  const TbxHandle text = TbxResourceGet(TbxFourCC("STR "), kBooleanFormatId);
  const int32_t size = text ? TbxHandleGetSize(text) : 0;
  const auto* bytes = static_cast<const uint8_t*>(size > 0 ? TbxHandleDeref(text) : nullptr);
  std::string format;
  if (bytes != nullptr && size >= 1 + bytes[0])
    format.assign(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  if (text) TbxResourceRelease(text);
  return format;
}

// Selects the range and inserts the attachment with its text there.
bool Insert(CtArea* area, bool draw, int32_t start, int32_t end, TbxHandle attachment,
            const std::string& text, TbxHandle object) {
  CtSelectTextRange(area, draw, &start, &end, object);
  return CtInsertAttachmentText(area, draw, attachment, text.data(), int32_t(text.size()), object);
}

}  // namespace

int16_t CtAttachmentFromText(TbxHandle text, TbxHandle* attachment) {
  *attachment = {};
  const int32_t length = CtHandleSize(text);
  if (length < 0) return kParamErr;
  uint8_t reference[256];
  reference[0] = uint8_t(std::min(length, 255));
  if (reference[0] > 0) std::memcpy(reference + 1, CtHandleData(text), reference[0]);
  int16_t table = 0, field = 0;
  if (length <= 255 && CtHostParseFieldReference(reference, &table, &field) == 0 && table > 0 &&
      field > 0)
    return CtNewAttachment(table, field, 0, 0, attachment);
  return CtNewExpressionAttachment(text, attachment);
}

bool CtPlaceAttachment(CtArea* area, bool undoable, int32_t start, int32_t end,
                       TbxHandle attachment, TbxHandle object) {
  if (!attachment || CtTextRecordOf(object) == 0) {
    CtDisposeHandle(attachment);
    return false;
  }
  const std::string text = CtAttachmentShownText(area, attachment);
  bool placed = false;
  if (object == area->editedText) {
    if (undoable) {
      // The step keeps the characters the attachment is about to replace.
      CtSelectTextRange(area, true, &start, &end, object);
      CtBeginReplaceStep(area);
    }
    CtApplyToEditedText(area, object, [&](TbxHandle o) {
      placed = Insert(area, true, start, end, attachment, text, o);
    });
  } else {
    CtInvalidateObject(area, object);
    CtDropImageCache(object);
    CtApplyToEditedText(area, object, [&](TbxHandle o) {
      placed = Insert(area, false, start, end, attachment, text, o);
    });
    CtInvalidateObject(area, object);
  }
  if (placed) CtMarkObjectChanged(area, object);
  return placed;
}

bool CtMakeReferenceFromSelection(CtArea* area, int16_t* error) {
  *error = 0;
  const TbxTextEdit edit = CtTextRecordOf(area->editedText);
  int32_t start = 0, end = 0;
  if (edit != 0) TbxTextEditGetSelection(edit, &start, &end);
  int32_t first = 0, last = 0;
  CtAttachmentsInRange(start, end, CtTextAttachmentsOf(area->editedText), &first, &last);
  if (edit == 0 || end - start < 1 || end - start > kMaxReference || first != 0) {
    TbxBeep(2);
    return false;
  }
  CtCommitPendingUndo(area);
  const std::string characters = TbxTextEditText(edit).substr(size_t(start), size_t(end - start));
  const TbxHandle text = CtNewHandle(int32_t(characters.size()));
  if (!text) {
    *error = TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(kMemFullErr);
    return true;
  }
  std::memcpy(CtHandleData(text), characters.data(), characters.size());
  TbxHandle attachment{};
  *error = CtAttachmentFromText(text, &attachment);
  CtDisposeHandle(text);
  if (*error != 0) return true;
  if (CtPlaceAttachment(area, true, start, end, attachment, area->editedText)) CtMarkChanged(area);
  return true;
}

int16_t CtInsertFieldReference(CtArea* area, int16_t table, int16_t field, int16_t type) {
  TbxHandle attachment{};
  if (const int16_t e = CtNewAttachment(table, field, 0, 0, &attachment); e != 0) return e;
  if (type == kBooleanType) {
    const std::string format = BooleanFormat();
    CtSetAttachmentFormat(attachment, int32_t(format.size()), format.data());
  }
  if (area->editedText) {
    int32_t start = 0, end = 0;
    TbxTextEditGetSelection(CtTextRecordOf(area->editedText), &start, &end);
    if (CtPlaceAttachment(area, true, start, end, attachment, area->editedText)) {
      CtMarkChanged(area);
      area->editor.pendingEvent = kAddedEvent;
    }
    return 0;
  }
  CtCommitPendingUndo(area);
  const TbxHandle none = CtNewHandle(0);
  TbxHandle object{};
  int16_t e = none ? CtNewTextObjectFromText(area, none, &object) : int16_t(kMemFullErr);
  CtDisposeHandle(none);
  if (e != 0) {
    CtDisposeHandle(attachment);
    return e;
  }
  if (!CtPlaceAttachment(area, false, 0, 0, attachment, object)) {
    CtDisposeObject(area, &object);
    return kMemFullErr;
  }
  e = CtInsertObject(area, true, true, kCtCentreMarker, kCtCentreMarker, &object);
  if (e != 0) return e;
  CtMarkChanged(area);
  area->editor.pendingEvent = kAddedEvent;
  return 0;
}
