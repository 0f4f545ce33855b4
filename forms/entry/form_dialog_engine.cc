#include "forms/entry/form_dialog_engine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "forms/context/form_object_iterator.h"
#include "forms/context/form_split_context.h"
#include "forms/context/form_window.h"
#include "forms/controls/form_control.h"
#include "forms/layout/entry_info.h"
#include "forms/objects/form_object.h"
#include "forms/objects/object_lists.h"
#include "forms/records/form_records.h"
#include "gui/split/form_matching.h"
#include "language/forms/form_loader.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "shell/windows/window_table.h"

namespace {

// The forms this engine made: a document value asked for anything else is 0.
std::unordered_set<const void*>& Made() {
  static std::unordered_set<const void*> made;
  return made;
}

// Font fields by kind: number, size, style offsets; false for other kinds.
bool FontFields(uint8_t type, int32_t* number, int32_t* size, int32_t* style) {
  switch (type) {
    case kFormObjField:
      *number = kFieldFontNumber;
      *size = kFieldFontSize;
      *style = kFieldStyle;
      return true;
    case kFormObjText:
    case kFormObjGroupBox:
      *number = kTextFontNumber;
      *size = kTextFontSize;
      *style = kTextStyle;
      return true;
    case kFormObjVariable:
      *number = kVarFontNumber;
      *size = kVarFontSize;
      *style = kVarStyle;
      return true;
    default: return false;
  }
}

void NameAt(TbxHandle record, int32_t at, unsigned char out[32]) {
  std::memset(out, 0, 32);
  if (TbxHandleGetSize(record) < at + 32) return;
  std::memcpy(out, static_cast<const uint8_t*>(TbxHandleDeref(record)) + at, 32);
  out[0] = std::min<uint8_t>(out[0], 31);
}

}  // namespace

void DeclareObjectVariables(saisierec* form) {
  int32_t guard = 0;
  for (VFormObjectIterator it(form->form_record()); it.current() && ++guard < 100000; it.Next()) {
    const TbxHandle h = it.current();
    if (ObjectType(h) != kFormObjVariable || IsPluginAreaObject(h)) continue;
    unsigned char name[32];
    NameAt(h, kVarName, name);
    if (name[0] == 0) continue;
    const int16_t kind = ObjGet8(h, kVarScope) ? kVarInterprocess : kVarProcess;
    // A view of the variable's value: it stays the variable's.
    ValueCell v;
    if (GetVariableValue(form, kind, name, &v, nullptr, nullptr, nullptr)) continue;
    const ValueCell undefined;
    SetVariableValue(form, kind, name, &undefined, nullptr, nullptr);
  }
}

FormDialogEngine* ProgramDialogEngine() {
  static FormDialogEngine engine;
  return &engine;
}

TbxHandle DialogObjectRecord(DialogForm* form, int16_t page, int32_t index) {
  if (!form || page < 1 || index < 0) return TbxHandle{};
  const TbxHandle record = form->form_record();
  const TbxHandle last = FormPageLast(record, page - 1);
  int32_t i = 0;
  for (TbxHandle h = FormPageFirst(record, page - 1); h; h = ObjectNext(h), ++i) {
    if (i == index) return h;
    if (h == last) break;
  }
  return TbxHandle{};
}

DialogForm* FormDialogEngine::NewForm(DialogContext* owner) {
  auto* form = new (std::nothrow) DialogForm(owner);
  if (form) Made().insert(form);
  return form;
}

void FormDialogEngine::DeleteForm(DialogForm* form) {
  Made().erase(form);
  delete form;
}

void FormDialogEngine::HandleEvent(DialogForm* form, ProcessEventRecord* event) {
  if (form) form->HandleEvent(event);
}

bool FormDialogEngine::LoadFormByNumber(DialogForm* form, int16_t formNumber, int16_t codeNumber,
                                        int16_t* resFile) {
  int16_t result = 0;
  if (!form->LoadFormByNumber(formNumber, codeNumber, &result) && !form->form_record())
    return false;
  if (form->form_record()) DeclareObjectVariables(form);
  const TbxHandle resource = TbxResourceGet(kFormResourceType, formNumber);
  const int16_t file = resource ? TbxResourceGetFile(resource) : int16_t(0);
  if (file > 0 && resFile) *resFile = file;
  return bool(form->form_record());
}

void FormDialogEngine::SetWindow(DialogForm* form, TbxNativeWindow window) {
  form->SetWindow(window ? new (std::nothrow) VFormWindow(nullptr, window) : nullptr);
  // A form of fixed size keeps its window within its sizes.
  TbxPoint least{}, greatest{};
  if (window && form->ComputeWindowSize(&least, &greatest))
    WindowSetFixedFormSize(window, least, greatest);
}

bool FormDialogEngine::FormInfo(DialogForm* form, DialogFormInfo* out) {
  const TbxHandle record = form ? form->form_record() : TbxHandle{};
  if (!record) return false;
  *out = DialogFormInfo{};
  out->pageSet = ObjectType(record) == kFormObjPageSet ? 1 : 0;
  out->pageCount = int16_t(FormPageCount(record) + 1);
  // The size the form's settings give: a size, or margins around its
  // objects or around its reference object, within its limits.
  ComputeFormRecordSize(record, &out->width, &out->height);
  out->designedWidth = ObjGet8(record, 112);
  out->designedHeight = ObjGet8(record, 113);
  for (int16_t page = 0; page <= FormPageCount(record); ++page) {
    const TbxHandle first = FormPageFirst(record, page);
    out->objectsRight = std::max(out->objectsRight, ObjectListRight(first));
    out->objectsBottom = std::max(out->objectsBottom, ObjectListBottom(first));
    GetPageObjectList(record, form->current_page());
  }
  // A page's list walked above may run into the current page's: the current
  // page's list is made again.
  GetPageObjectList(record, form->current_page());
  return true;
}

int32_t FormDialogEngine::ObjectCount(DialogForm* form, int16_t page) {
  int32_t n = 0;
  while (DialogObjectRecord(form, page, n)) ++n;
  return n;
}

bool FormDialogEngine::GetObject(DialogForm* form, int16_t page, int32_t index,
                                 DialogFormObject* out) {
  const TbxHandle h = DialogObjectRecord(form, page, index);
  if (!h) return false;
  *out = DialogFormObject{};
  out->type = ObjectType(h);
  out->displayType = VariableSubKind(h);
  out->rect = ObjectRect(h);
  ObjectName(h, out->objectName);
  if (out->type == kFormObjVariable) NameAt(h, kVarName, out->variableName);
  if (out->type == kFormObjListBox) NameAt(h, kGridVariableName, out->variableName);
  int32_t number = 0, size = 0, style = 0;
  if (FontFields(out->type, &number, &size, &style)) {
    out->fontNumber = ObjGet16(h, number);
    out->fontSize = ObjGet16(h, size);
    out->style = ObjGet8(h, style);
  }
  return true;
}

void FormDialogEngine::SetObjectFont(DialogForm* form, int16_t page, int32_t index,
                                     int16_t fontNumber, int16_t fontSize, uint8_t style) {
  const TbxHandle h = DialogObjectRecord(form, page, index);
  int32_t number = 0, size = 0, styleAt = 0;
  if (!h || !FontFields(ObjectType(h), &number, &size, &styleAt)) return;
  ObjPut16(h, number, fontNumber);
  ObjPut16(h, size, fontSize);
  ObjPutBytes(h, styleAt, &style, 1);
  if (VFormObject* o = FormObjectOfRecord(h)) o->MarkForRedraw(false);
}

void* FormDialogEngine::LiveObject(DialogForm* form, int16_t page, int32_t index) {
  return FormObjectOfRecord(DialogObjectRecord(form, page, index));
}

void FormDialogEngine::SetObjectEnterable(DialogForm* form, int16_t page, int32_t index,
                                          bool enterable) {
  if (VFormObject* o = FormObjectOfRecord(DialogObjectRecord(form, page, index)))
    o->SetEnterable(enterable);
}

void FormDialogEngine::SetObjectHidden(DialogForm* form, int16_t page, int32_t index, bool hidden) {
  if (VFormObject* o = FormObjectOfRecord(DialogObjectRecord(form, page, index)))
    o->SetHidden(hidden, false, 0);
}

void FormDialogEngine::SetObjectText(DialogForm* form, int16_t page, int32_t index,
                                     DialogObjectText kind, TbxConstPString text) {
  const TbxHandle h = DialogObjectRecord(form, page, index);
  if (!h || !text) return;
  if (kind != DialogObjectText::kText) {
    // A variable object's title is its format text (a bevel button's is the
    // part before its parameters, which its own SetFormatText keeps).
    VFormObject* object = FormObjectOfRecord(h);
    if (!object || ObjectType(h) != kFormObjVariable) return;
    object->SetFormatText(text);
    object->MarkForRedraw(false);
    return;
  }
  if (ObjectType(h) != kFormObjText && ObjectType(h) != kFormObjGroupBox) return;
  // The text a static text or group box shows: its text handle's bytes.
  TbxHandle shown = ObjGetHandle(h, kTextHandle);
  if (shown && !TbxHandleIsValid(shown)) shown = TbxHandle{};
  if (!shown) {
    shown = TbxHandleNew(0);
    if (!shown) return;
    ObjPutHandle(h, kTextHandle, shown);
  }
  TbxHandleSetSize(shown, text[0]);
  if (TbxHandleGetSize(shown) != text[0]) return;
  std::memcpy(TbxHandleDeref(shown), text + 1, text[0]);
  if (VFormObject* o = FormObjectOfRecord(h)) o->MarkForRedraw(false);
}

void FormDialogEngine::SetObjectValue(DialogForm* form, int16_t page, int32_t index,
                                      int32_t value) {
  auto* control =
      dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(DialogObjectRecord(form, page, index)));
  if (!control) return;
  control->SetLongValue(value);
  control->InvalidateIfShown(false);
}

void FormDialogEngine::SetObjectShorts(DialogForm* form, int16_t page, int32_t index, int16_t,
                                       int16_t) {
  if (VFormObject* o = FormObjectOfRecord(DialogObjectRecord(form, page, index)))
    o->MarkForRedraw(false);
}

void FormDialogEngine::SetObjectColors(DialogForm* form, int16_t page, int32_t index,
                                       const uint8_t[12], bool) {
  if (VFormObject* o = FormObjectOfRecord(DialogObjectRecord(form, page, index)))
    o->MarkForRedraw(false);
}

void FormDialogEngine::SetObjectInfoText(DialogForm* form, int16_t page, int32_t index,
                                         TbxConstPString) {
  if (VFormObject* o = FormObjectOfRecord(DialogObjectRecord(form, page, index)))
    o->MarkForRedraw(false);
}

void FormDialogEngine::SetObjectFormat(DialogForm* form, int16_t page, int32_t index,
                                       TbxConstPString format) {
  if (VFormObject* o = FormObjectOfRecord(DialogObjectRecord(form, page, index))) {
    o->SetFormatText(format);
    o->MarkForRedraw(false);
  }
}

void FormDialogEngine::SetObjectBound(DialogForm* form, int16_t page, int32_t index, bool first,
                                      const uint8_t cell[12]) {
  VFormObject* o = FormObjectOfRecord(DialogObjectRecord(form, page, index));
  if (o == nullptr) return;
  const TbxHandle info = o->GetEntryInfo(true);
  const int32_t at = first ? kEntryUpper : kEntryLower;
  if (!info || TbxHandleGetSize(info) < at + 12) return;
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(info)) + at, cell, 12);
}

void FormDialogEngine::SetListObjectValue(DialogForm* form, int16_t page, int32_t index,
                                          int32_t value) {
  // An area's record value is its form-object reference, by which the host
  // finds the area again (its drag-and-drop properties).
  const TbxHandle record = DialogObjectRecord(form, page, index);
  if (IsPluginAreaObject(record)) ObjPut32(record, kVarAreaReference, value);
  if (VFormObject* o = FormObjectOfRecord(record)) o->MarkForRedraw(false);
}

void FormDialogEngine::ApplyToMatchingFormObjects(DialogForm* form, TbxConstPString objectName,
                                                  int32_t value) {
  if (!form || !objectName) return;
  // Every object of every page the name designates takes the value.
  VFormSplitContext split(form);
  ForEachMatchingFormObject(
      &split, nullptr, objectName,
      [](void* entry, int32_t, bool, void* argument, void*, void*) {
        if (auto* control = dynamic_cast<VFormObject_Control*>(static_cast<VFormObject*>(entry)))
          control->SetLongValue(*static_cast<int32_t*>(argument));
      },
      &value, nullptr, nullptr);
}

int16_t FormDialogEngine::CurrentPage(DialogForm* form) { return int16_t(form->current_page()); }

void FormDialogEngine::CurrentObjectName(DialogForm* form, unsigned char out[32]) {
  std::memset(out, 0, 32);
  if (VFormObject* o = form->GetCurrentObject()) ObjectName(o->record(), out);
}

void FormDialogEngine::SetSelection(DialogForm* form, int32_t start, int32_t end) {
  if (VFormObject* o = form->GetCurrentObject()) o->SetSelection(start, end);
}

TbxHandle FormDialogEngine::CurrentText(DialogForm* form) {
  VFormObject* o = form->GetCurrentObject();
  unsigned char text[256] = {};
  if (!o || !o->GetEditText(text) || text[0] == 0) return TbxHandle{};
  const TbxHandle h = TbxHandleNew(text[0]);
  if (h) std::memcpy(TbxHandleDeref(h), text + 1, text[0]);
  return h;
}

void FormDialogEngine::FormPairInfo(DialogForm*, DialogFormPair* out) { *out = DialogFormPair{}; }

bool FormDialogEngine::ObjectBounds(const void* object, TbxRect* out) {
  // Only a live object the forms made is answered: the address is looked up
  // among them, never read before.
  VFormObject* live = VFormObject::FindLive(object);
  if (!live) return false;
  live->GetDisplayRect(out);
  return true;
}

int32_t FormDialogEngine::DocumentValue(const void* document) {
  if (!document || Made().count(document) == 0) return 0;
  const auto* form = static_cast<const DialogForm*>(document);
  return form->fields.dialogLink != 0 ? int32_t(form->fields.dialogLink) : 0;
}

void FormDialogEngine::SetSizeFixed(DialogForm* form, bool width, bool fixed) {
  if (form) form->SetSizeFixed(width, fixed);
}

void FormDialogEngine::SizeLimits(DialogForm* form, int16_t width[2], int16_t height[2]) {
  if (!form) return;
  form->GetWidthLimits(&width[0], &width[1]);
  form->GetHeightLimits(&height[0], &height[1]);
}

void FormDialogEngine::FitToWindow(DialogForm* form) {
  if (!form) return;
  form->AdjustToWindow(true);
  ProcessEventRecord resize;
  resize.kind = kFormEventFitWindow;
  form->HandleEvent(&resize);
}

VQzVariables* FormDialogEngine::GetVariableScope(DialogForm* form, int16_t kind) {
  return form ? form->GetVariableScope(kind) : nullptr;
}
