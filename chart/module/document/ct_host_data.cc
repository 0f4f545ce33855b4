#include "chart/module/document/ct_host_data.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_picture_objects.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_style_queries.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/document/ct_text_attachment_list.h"
#include "chart/module/editor/ct_edited_text.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_text_edit.h"

namespace {

enum AttachmentKind { kField, kExpression, kVariable };

struct Attachment {
  int16_t start, length, table, field;
  int16_t referenceLength, formatLength;
  uint8_t dateFormat, timeFormat;
};

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

// The attachment's fields; false for a block that does not hold its texts.
bool Read(TbxHandle a, Attachment* out) {
  const int32_t size = CtHandleSize(a);
  if (size < kCtAttachTexts) return false;
  const uint8_t* b = Bytes(a);
  *out = {CtLoad<int16_t>(b, kCtAttachStart),
          CtLoad<int16_t>(b, kCtAttachLength),
          CtLoad<int16_t>(b, kCtAttachTable),
          CtLoad<int16_t>(b, kCtAttachField),
          CtLoad<int16_t>(b, kCtAttachReferenceLength),
          CtLoad<int16_t>(b, kCtAttachFormatLength),
          b[kCtAttachDateFormat],
          b[kCtAttachTimeFormat]};
  return out->referenceLength >= 0 && out->formatLength >= 0 &&
         kCtAttachTexts + out->referenceLength + out->formatLength <= size;
}

AttachmentKind KindOf(const Attachment& a) {
  if (a.table >= 1) return kField;
  return a.field < 0 ? kExpression : kVariable;
}

std::string Reference(TbxHandle h, const Attachment& a) {
  return std::string(reinterpret_cast<const char*>(Bytes(h) + kCtAttachTexts),
                     size_t(a.referenceLength));
}

void Format(TbxHandle h, const Attachment& a, uint8_t out[256]) {
  const int32_t n = std::min<int32_t>(a.formatLength, 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, Bytes(h) + kCtAttachTexts + a.referenceLength, size_t(n));
}

TbxHandle HandleOf(const std::string& text) {
  TbxHandle h = CtNewHandle(int32_t(text.size()));
  if (h && !text.empty()) std::memcpy(CtHandleData(h), text.data(), text.size());
  return h;
}

// The expression's source, read back from its tokens by the host.
std::string ExpressionSource(TbxHandle attachment, const Attachment& a) {
  const std::string tokens = Reference(attachment, a);
  TbxHandle code = HandleOf(tokens);
  if (!code) return {};
  TbxHandle record{};
  std::string text;
  if (CtHostTokensToText(code, &record) == 0 && record) {
    text = TbxTextEditText(TbxTextEdit(record.id));
    TbxTextEditDispose(TbxTextEdit(record.id));
  }
  CtDisposeHandle(code);
  return text;
}

bool ValuesAllowed(const CtArea* area) { return area->editor.valuesAllowed != 0; }

// Replaces the attachment's characters in the text by text, keeping the
// text within its limit, and moves the attachments after it.
void ReplaceText(TbxTextEdit edit, TbxHandle list, int32_t index, std::string text) {
  const int32_t count = CtLoad<int16_t>(Bytes(list), 0);
  const TbxHandle a = CtLoad<TbxHandle>(Bytes(list), 2 + 4 * index);
  Attachment at{};
  if (!Read(a, &at)) return;
  const int32_t length = int32_t(TbxTextEditText(edit).size());
  const int32_t start = at.start - 1, end = start + at.length;
  if (start < 0 || end > length) return;
  const int32_t room = kCtMaxText - (length - at.length);
  if (int32_t(text.size()) > room) text.resize(size_t(std::max(room, 0)));
  TbxTextEditSetSelection(edit, start, end);
  if (end > start) TbxTextEditDelete(edit);
  if (!text.empty()) TbxTextEditInsert(text.data(), int32_t(text.size()), edit);
  const int32_t delta = int32_t(text.size()) - at.length;
  CtStore<int16_t>(Bytes(a), kCtAttachLength, int16_t(text.size()));
  for (int32_t k = index + 1; k < count; ++k) {
    const TbxHandle later = CtLoad<TbxHandle>(Bytes(list), 2 + 4 * k);
    if (CtHandleSize(later) < kCtAttachTexts) continue;
    CtStore<int16_t>(Bytes(later), kCtAttachStart,
                     int16_t(CtLoad<int16_t>(Bytes(later), kCtAttachStart) + delta));
  }
}

bool HoldsHostData(TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind == kCtText && CtObjectHandleField(o, kCtTextAttachments)) return true;
    if (kind == kCtPicture && CtLoad<int16_t>(CtHandleData(o), kCtPictureTable) > 0 &&
        CtLoad<int16_t>(CtHandleData(o), kCtPictureField) > 0)
      return true;
    if (kind == kCtGroup && HoldsHostData(CtObjectHandleField(o, kCtGroupMembers))) return true;
  }
  return false;
}

}  // namespace

namespace {

// What an attachment names: the field reference, the expression's source or
// the variable's name.
std::string Body(TbxHandle attachment, const Attachment& a) {
  switch (KindOf(a)) {
    case kField: {
      uint8_t text[256];
      CtFieldReferenceText(a.table, a.field, text);
      return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    case kExpression: return ExpressionSource(attachment, a);
    case kVariable: return Reference(attachment, a).substr(0, 255);
  }
  return {};
}

}  // namespace

namespace {

// The text an attachment shows.  Expressions and variables of a document
// from outside show their reference until values are allowed; fields
// always follow the area.
std::string ShownText(CtArea* area, TbxHandle a, const Attachment& at) {
  const bool value = area->settings.showValues && (KindOf(at) == kField || ValuesAllowed(area));
  TbxHandle text = value ? CtAttachmentValueText(area, a) : CtAttachmentNameText(area, a);
  std::string s;
  if (text) s.assign(static_cast<const char*>(CtHandleData(text)), size_t(CtHandleSize(text)));
  CtDisposeHandle(text);
  return s;
}

int32_t AttachmentCount(TbxHandle list) {
  if (CtHandleSize(list) < 2) return 0;
  return std::max<int32_t>(
      0, std::min<int32_t>(CtLoad<int16_t>(Bytes(list), 0), (CtHandleSize(list) - 2) / 4));
}

TbxHandle AttachmentAt(TbxHandle list, int32_t i) {
  return CtLoad<TbxHandle>(Bytes(list), 2 + 4 * i);
}

// True when the attachment's characters meet the selection; a caret meets
// the attachment it stands in.
bool MeetsSelection(const Attachment& a, int32_t selStart, int32_t selEnd) {
  const int32_t start = a.start - 1, end = start + a.length;
  if (selStart == selEnd) return start <= selStart && selStart < end;
  return start < selEnd && selStart < end;
}

// Gives the attachment its format bytes and text; the block grows or
// shrinks by the change of the format's length.
bool SetFormat(TbxHandle a, uint8_t dateFormat, uint8_t timeFormat, const uint8_t* format) {
  Attachment at{};
  if (!Read(a, &at)) return false;
  const int32_t length = format != nullptr ? format[0] : 0;
  if (CtResizeHandleZeroed(a, kCtAttachTexts + at.referenceLength + length) != 0) return false;
  uint8_t* b = Bytes(a);
  b[kCtAttachDateFormat] = dateFormat;
  b[kCtAttachTimeFormat] = timeFormat;
  CtStore<int16_t>(b, kCtAttachFormatLength, int16_t(length));
  if (length > 0) std::memcpy(b + kCtAttachTexts + at.referenceLength, format + 1, size_t(length));
  return true;
}

}  // namespace

TbxHandle CtAttachmentNameText(CtArea* /*area*/, TbxHandle attachment) {
  Attachment a{};
  if (!Read(attachment, &a)) return {};
  const std::string body = Body(attachment, a);
  uint8_t format[256];
  Format(attachment, a, format);
  const CtGlobals* g = gCtGlobals;
  std::string text;
  if (g != nullptr && g->charListC) text += char(g->charListC);
  text += body;
  if (format[0] != 0)
    text += ";" + std::string(reinterpret_cast<const char*>(format + 1), format[0]);
  if (g != nullptr && g->charListD) text += char(g->charListD);
  if (text.size() > 255) text.resize(255);
  return HandleOf(text);
}

TbxHandle CtAttachmentValueText(CtArea* /*area*/, TbxHandle attachment) {
  Attachment a{};
  if (!Read(attachment, &a)) return HandleOf(" ");
  CtTypedValue value{};
  int16_t e = -1;
  switch (KindOf(a)) {
    case kField: e = CtHostGetFieldValue(a.table, a.field, &value); break;
    case kExpression: {
      TbxHandle code = HandleOf(Reference(attachment, a));
      if (code) e = CtHostVariableValue(code, &value);
      CtDisposeHandle(code);
      break;
    }
    case kVariable: {
      const std::string name = Reference(attachment, a);
      e = CtHostEvaluate(name.data(), int32_t(name.size()), &value);
      break;
    }
  }
  TbxHandle text{};
  if (e == 0) {
    uint8_t format[256];
    Format(attachment, a, format);
    if (CtFormatValue(&value, a.dateFormat, a.timeFormat, format[0] ? format : nullptr, &text) != 0)
      text = {};
  }
  if (!text || CtHandleSize(text) == 0) {
    CtDisposeHandle(text);
    return HandleOf(" ");
  }
  return text;
}

std::string CtAttachmentShownText(CtArea* area, TbxHandle attachment) {
  Attachment at{};
  return Read(attachment, &at) ? ShownText(area, attachment, at) : std::string();
}

bool CtRefreshTextObject(CtArea* area, bool /*redraw*/, TbxHandle object) {
  const TbxHandle list = CtObjectHandleField(object, kCtTextAttachments);
  if (CtHandleSize(list) < 2) return false;
  const int32_t count =
      std::min<int32_t>(CtLoad<int16_t>(Bytes(list), 0), (CtHandleSize(list) - 2) / 4);
  if (count <= 0) return false;
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit);
  CtDropImageCache(object);
  {
    TbxTextEditDrawOff quiet;
    int32_t selStart = 0, selEnd = 0;
    TbxTextEditGetSelection(edit, &selStart, &selEnd);
    for (int32_t i = 0; i < count; ++i) {
      const TbxHandle a = CtLoad<TbxHandle>(Bytes(list), 2 + 4 * i);
      Attachment at{};
      if (!Read(a, &at)) continue;
      ReplaceText(edit, list, i, ShownText(area, a, at));
    }
    TbxTextEditSetSelection(edit, 0, 0);
    TbxTextEditRecalc(edit);
  }
  CtObjectOf(object)->flags |= kCtChanged;
  return true;
}

bool CtRefreshFieldPicture(CtArea* area, TbxHandle object, bool /*redraw*/) {
  const int16_t table = CtLoad<int16_t>(CtHandleData(object), kCtPictureTable);
  const int16_t field = CtLoad<int16_t>(CtHandleData(object), kCtPictureField);
  if (table <= 0 || field <= 0) return false;
  TbxHandle held{}, copy{};
  if (CtHostGetFieldHandle(table, field, &held) == 0 && CtHandleSize(held) >= 17) {
    // The field's own handle: a copy without the stamp and any document.
    copy = CtNewHandle(CtHandleSize(held) - 6);
    if (copy) {
      std::memcpy(CtHandleData(copy), CtHandleData(held), size_t(CtHandleSize(copy)));
      CtRemoveEmbeddedDocument(copy);
    }
  }
  CtReplacePicture(area, object, copy, false);
  CtObjectOf(object)->flags |= kCtChanged;
  return true;
}

bool CtRefreshList(CtArea* area, bool redraw, TbxHandle list) {
  bool changed = false;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    switch (CtObjectKindOf(o)) {
      case kCtText: changed |= CtRefreshTextObject(area, redraw, o); break;
      case kCtPicture: changed |= CtRefreshFieldPicture(area, o, redraw); break;
      case kCtGroup:
        if (CtRefreshList(area, redraw, CtObjectHandleField(o, kCtGroupMembers))) {
          CtObjectOf(o)->flags |= kCtChanged;
          CtUpdateBounds(area, o);
          changed = true;
        }
        break;
      default: break;
    }
  }
  return changed;
}

bool CtRefreshHostData(CtArea* area, bool redraw, TbxHandle list) {
  return HoldsHostData(list) && CtRefreshList(area, redraw, list);
}

namespace {

// Detaches attachments first..last (0-based) of the object: while
// references are shown each becomes its plain name (shown values stay as
// they are), then they leave the list; an emptied list goes.
void DetachRange(CtArea* area, TbxHandle object, int32_t first, int32_t last) {
  TbxHandle list = CtObjectHandleField(object, kCtTextAttachments);
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit);
  CtDropImageCache(object);
  int32_t selStart = 0, selEnd = 0;
  TbxTextEditGetSelection(edit, &selStart, &selEnd);
  {
    TbxTextEditDrawOff quiet;
    for (int32_t i = first; i <= last && area->settings.showValues == 0; ++i) {
      const TbxHandle a = AttachmentAt(list, i);
      Attachment at{};
      if (Read(a, &at)) ReplaceText(edit, list, i, Body(a, at));
    }
    TbxTextEditSetSelection(edit, selStart, selEnd);
    TbxTextEditRecalc(edit);
  }
  CtRemoveAttachments(area, first + 1, last + 1, list);
  if (CtListCount(list) == 0) CtDisposeAttachmentList(&list);
  CtSetObjectHandleField(object, kCtTextAttachments, list);
  CtObjectOf(object)->flags |= kCtChanged;
}

// The text being edited loses the attachments its selection meets (a
// caret: the one it stands in), through the edited-text path.
bool DetachEditedSelection(CtArea* area, TbxHandle object) {
  const TbxHandle list = CtObjectHandleField(object, kCtTextAttachments);
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit);
  if (!list || edit == 0) return false;
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  int32_t first = -1, last = -1;
  for (int32_t i = 0; i < AttachmentCount(list); ++i) {
    Attachment at{};
    if (!Read(AttachmentAt(list, i), &at) || !MeetsSelection(at, start, end)) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return false;
  CtApplyToEditedText(area, object, [&](TbxHandle o) { DetachRange(area, o, first, last); });
  return true;
}

}  // namespace

bool CtDetachTextObject(CtArea* area, bool /*redraw*/, TbxHandle object) {
  const TbxHandle list = CtObjectHandleField(object, kCtTextAttachments);
  if (!list) return false;
  const int32_t count = AttachmentCount(list);
  DetachRange(area, object, 0, count - 1);
  if (const auto edit = CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit)) {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetSelection(edit, 0, 0);
  }
  // A list whose count was damaged goes whole.
  if (TbxHandle rest = CtObjectHandleField(object, kCtTextAttachments)) {
    CtDisposeAttachmentList(&rest);
    CtSetObjectHandleField(object, kCtTextAttachments, TbxHandle{});
  }
  return true;
}

bool CtDetachPicture(CtArea* area, TbxHandle object) {
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return false;
  if (o->linkLength != 0) {
    CtClearObjectLink(area, object);
  } else if (CtLoad<int16_t>(CtHandleData(object), kCtPictureTable) > 0 &&
             CtLoad<int16_t>(CtHandleData(object), kCtPictureField) > 0) {
    CtStore<int16_t>(Bytes(object), kCtPictureTable, 0);
    CtStore<int16_t>(Bytes(object), kCtPictureField, 0);
  } else {
    return false;
  }
  CtObjectOf(object)->flags |= kCtChanged;
  return true;
}

bool CtDetachList(CtArea* area, TbxHandle list) {
  bool changed = false;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind == kCtPicture) {
      changed |= CtDetachPicture(area, o);
      continue;
    }
    if (CtObjectOf(o)->linkLength != 0) {
      CtClearObjectLink(area, o);
      CtObjectOf(o)->flags |= kCtChanged;
      area->editor.changeFlags |= 1;
      changed = true;
    }
    // A text being edited is detached in its selection only.
    if (kind == kCtText && o == area->editedText) changed |= DetachEditedSelection(area, o);
    else if (kind == kCtText) changed |= CtDetachTextObject(area, false, o);
    if (kind == kCtGroup && CtDetachList(area, CtObjectHandleField(o, kCtGroupMembers))) {
      CtObjectOf(o)->flags |= kCtChanged;
      CtUpdateBounds(area, o);
      changed = true;
    }
  }
  return changed;
}

int16_t CtCollectReferencedFields(CtArea* area, TbxHandle pairs, TbxHandle list) {
  auto add = [&](int16_t table, int16_t field) -> int16_t {
    const int32_t size = CtHandleSize(pairs);
    if (const int16_t e = CtResizeHandleZeroed(pairs, size + 4); e != 0) return e;
    CtStore<int16_t>(Bytes(pairs), size, table);
    CtStore<int16_t>(Bytes(pairs), size + 2, field);
    return 0;
  };
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    int16_t e = 0;
    switch (CtObjectKindOf(o)) {
      case kCtText: {
        const TbxHandle attachments = CtObjectHandleField(o, kCtTextAttachments);
        const int32_t n = CtHandleSize(attachments) >= 2
                              ? std::min<int32_t>(CtLoad<int16_t>(Bytes(attachments), 0),
                                                  (CtHandleSize(attachments) - 2) / 4)
                              : 0;
        for (int32_t k = 0; k < n && e == 0; ++k) {
          Attachment a{};
          if (!Read(CtLoad<TbxHandle>(Bytes(attachments), 2 + 4 * k), &a)) continue;
          if (KindOf(a) == kField) {
            e = add(a.table, a.field);
          } else {
            // Code of the host: the document needs the language as well.
            e = add(-3, 0);
            if (e == 0) e = add(-2, 0);
          }
        }
        break;
      }
      case kCtPicture: {
        const int16_t table = CtLoad<int16_t>(CtHandleData(o), kCtPictureTable);
        const int16_t field = CtLoad<int16_t>(CtHandleData(o), kCtPictureField);
        if (table > 0 && field > 0) e = add(table, field);
        break;
      }
      case kCtGroup:
        e = CtCollectReferencedFields(area, pairs, CtObjectHandleField(o, kCtGroupMembers));
        break;
      default: break;
    }
    if (e != 0) return e;
  }
  return 0;
}

bool CtFormatAttachments(CtArea* area, uint8_t dateFormat, uint8_t timeFormat,
                         const uint8_t* format, bool selectionOnly, bool redraw, TbxHandle object) {
  if (CtObjectKindOf(object) != kCtText) return false;
  const TbxHandle list = CtObjectHandleField(object, kCtTextAttachments);
  const int32_t count = AttachmentCount(list);
  if (count == 0) return false;
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit);
  int32_t selStart = 0, selEnd = 0;
  TbxTextEditGetSelection(edit, &selStart, &selEnd);
  std::vector<int32_t> chosen;
  for (int32_t i = 0; i < count; ++i) {
    Attachment at{};
    if (!Read(AttachmentAt(list, i), &at)) continue;
    if (!selectionOnly || MeetsSelection(at, selStart, selEnd)) chosen.push_back(i);
  }
  if (chosen.empty()) return false;
  if (redraw) CtInvalidateObject(area, object);
  CtDropImageCache(object);
  {
    TbxTextEditDrawOff quiet;
    for (const int32_t i : chosen) {
      const TbxHandle a = AttachmentAt(list, i);
      Attachment at{};
      if (!SetFormat(a, dateFormat, timeFormat, format) || !Read(a, &at)) continue;
      ReplaceText(edit, list, i, ShownText(area, a, at));
    }
    TbxTextEditSetSelection(edit, selStart, selStart);
    TbxTextEditRecalc(edit);
  }
  if (redraw) CtInvalidateObject(area, object);
  CtObjectOf(object)->flags |= kCtChanged;
  area->editor.changeFlags |= 1u << 22;
  return true;
}

bool CtFormatListAttachments(CtArea* area, uint8_t dateFormat, uint8_t timeFormat,
                             const uint8_t* format, TbxHandle list) {
  bool changed = false;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    switch (CtObjectKindOf(o)) {
      case kCtText:
        changed |= CtFormatAttachments(area, dateFormat, timeFormat, format, false, true, o);
        break;
      case kCtGroup:
        if (CtFormatListAttachments(area, dateFormat, timeFormat, format,
                                    CtObjectHandleField(o, kCtGroupMembers))) {
          CtInvalidateObject(area, o);
          CtObjectOf(o)->flags |= kCtChanged;
          CtUpdateBounds(area, o);
          CtInvalidateObject(area, o);
          changed = true;
        }
        break;
      default: break;
    }
  }
  return changed;
}

void CtFormatTargetAttachments(CtArea* area, uint8_t dateFormat, uint8_t timeFormat,
                               const uint8_t* format) {
  CtCommitPendingUndo(area);
  bool changed = false;
  if (area->editedText) {
    changed =
        CtFormatAttachments(area, dateFormat, timeFormat, format, true, true, area->editedText);
  } else if (TbxHandle selected = CtSelectedObjects(area, area->objectList)) {
    changed = CtFormatListAttachments(area, dateFormat, timeFormat, format, selected);
    CtDisposeHandle(selected);
  }
  if (!changed) return;
  CtMarkChanged(area);
  CtUpdateSelectionBounds(area);
}

int16_t CtQueryRefText(CtArea* area, TbxPString out) {
  out[0] = 0;
  if (!area->editedText) {
    const TbxHandle members = area->selectionGroup
                                  ? CtObjectHandleField(area->selectionGroup, kCtGroupMembers)
                                  : TbxHandle{};
    return CtQueryAttachmentFormat(area, members, out);
  }
  const TbxHandle list = CtObjectHandleField(area->editedText, kCtTextAttachments);
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(area->editedText), kCtTextEdit);
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(edit, &start, &end);
  bool have = false;
  std::string common;
  for (int32_t i = 0; i < AttachmentCount(list); ++i) {
    const TbxHandle a = AttachmentAt(list, i);
    Attachment at{};
    if (!Read(a, &at) || !MeetsSelection(at, start, end)) continue;
    const std::string f = CtGetAttachmentFormat(a);
    if (have && f != common) return kCtStyleMixed;
    common = f;
    have = true;
  }
  if (!have) return kCtStyleAbsent;
  out[0] = uint8_t(std::min<size_t>(common.size(), 255));
  std::memcpy(out + 1, common.data(), out[0]);
  return kCtStyleCommon;
}

int16_t CtTokenizeFormula(int32_t length, const char* characters, TbxHandle* tokens) {
  *tokens = {};
  if (length < 0) return kParamErr;
  TbxHandle text = CtNewHandle(length);
  if (!text) return TbxMemoryError() ? TbxMemoryError() : int16_t(kMemFullErr);
  if (length > 0) std::memcpy(CtHandleData(text), characters, size_t(length));
  const int16_t e = CtHostTokenize(text, tokens);
  CtDisposeHandle(text);
  if (e != 0) *tokens = {};
  return e;
}

int16_t CtNewExpressionAttachment(TbxHandle text, TbxHandle* attachment) {
  *attachment = {};
  TbxHandle tokens{};
  int16_t e =
      CtTokenizeFormula(CtHandleSize(text), static_cast<const char*>(CtHandleData(text)), &tokens);
  if (e != 0) return e;
  const int32_t size = CtHandleSize(tokens);
  if (size > 0x7fff - kCtAttachTexts) e = kParamErr;
  if (e == 0) e = CtNewAttachment(-3, -1, int16_t(size), 0, attachment);
  if (e == 0 && size > 0)
    std::memcpy(static_cast<uint8_t*>(CtHandleData(*attachment)) + kCtAttachTexts,
                CtHandleData(tokens), size_t(size));
  CtDisposeHandle(tokens);
  return e;
}
