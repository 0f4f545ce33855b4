#include "forms/context/form_context.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "drawing/styles/style_sheets.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/select/table_context.h"
#include "forms/context/form_object_iterator.h"
#include "forms/context/form_window.h"
#include "forms/context/object_factory.h"
#include "forms/controls/form_control.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/object_lists.h"
#include "forms/objects/plugin_area.h"
#include "forms/records/shortcuts.h"
#include "language/forms/form_list.h"
#include "language/forms/form_loader.h"
#include "language/variables/language_task.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "processes/process_table.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "shell/debug/debug_log.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/window_table.h"

namespace {

// Byte 12 of a record buffer: its field-modified bitmap, bit 0 the record's
// own bit (new or changed).
constexpr int32_t kRecordOwnModifiedByte = 12;

std::unordered_set<const void*>& LiveContexts() {
  static std::unordered_set<const void*> contexts;
  return contexts;
}

constexpr int32_t kDescFormListId = 4;
constexpr TbxResType kFormListType = TbxFourCC("TFQz");
constexpr int32_t kFormGroupSize = 3000;

bool RectEmpty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

int16_t DescriptorTableNumber(TbxHandle descriptor) {
  if (!descriptor || !TbxHandleIsValid(descriptor)) return 0;
  const uint8_t state = TbxHandleGetState(descriptor);
  TbxHandleLock(descriptor);
  const int16_t n = DescriptorView(descriptor).TableNumber();
  TbxHandleSetState(descriptor, state);
  return n;
}

}  // namespace

TbxHandle FormListOf(TbxHandle descriptor) {
  if (!descriptor || gDatabaseFiles.structureRef == 0) return TbxHandle{};
  const int16_t id = ObjGet16(descriptor, kDescFormListId);
  const int16_t before = PseudoCurResFile();
  PseudoSetCurResFile(gDatabaseFiles.structureRef);
  const TbxHandle list = PseudoGetResource(kFormListType, id, true);
  if (before != 0) PseudoSetCurResFile(before);
  return list;
}

int16_t EntryIndexOf(const FormEntryRef& ref) {
  const int32_t count = FormListEntryCount(ref.list);
  for (int32_t i = 1; i <= count; ++i) {
    const uint8_t* entry = FormListEntry(ref.list, i);
    int16_t id = 0;
    if (entry) std::memcpy(&id, entry + kFormEntryNumber, 2);
    if (entry && id == ref.id) return int16_t(i);
  }
  return 0;
}

bool IsLiveFormContext(const void* context) { return LiveContexts().count(context) != 0; }

VFormContext::VFormContext(TbxHandle tableDescriptor, uint8_t mode)
    : tableDescriptor_(tableDescriptor), mode_(mode) {
  Init();
}

VFormContext::VFormContext(TbxHandle tableDescriptor, VFormContext* parent)
    : parent_(parent), tableDescriptor_(tableDescriptor), mode_(1) {
  Init();
}

void VFormContext::Init() {
  LiveContexts().insert(this);
  process_ = GetCurrentProcessNum();
  if (!tableDescriptor_ && EngineTableCount() > 0) tableDescriptor_ = EngineTableDescriptor(1);
  if (tableDescriptor_ && EngineTableCount() > 0) tableContext_ = NewTableContext(tableDescriptor_);
  tableNumber_ = DescriptorTableNumber(tableDescriptor_);
  objectsRegion_ = TbxRegion();
}

VFormContext::~VFormContext() {
  SetScroller(nullptr);  // its bars go before the window
  formMethod_.Dispose();
  tableMethod_.Dispose();
  DisposeForm();
  delete window_;
  window_ = nullptr;
  if (tableContext_) tableContext_->Release();
  LiveContexts().erase(this);
}

void VFormContext::DisposeForm() {
  if (!form_) return;
  // Page lists chained behind page 0 are cut first, so that each record is
  // freed once, with its own page.
  if (TbxHandleIsValid(form_)) GetPageObjectList(form_, 0);
  for (VFormObjectIterator it(form_); it.current(); it.Next())
    delete FormObjectOfRecord(it.current());
  if (TbxHandleIsValid(form_)) ObjectTreeDispose(form_);
  form_ = TbxHandle{};
  pageList_ = TbxHandle{};
}

saisierec* VFormContext::GetEntryContext() {
  return parent_ ? parent_->GetEntryContext() : nullptr;
}

VFormContext* VFormContext::Root() {
  VFormContext* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

TbxHandle VFormContext::CurrentRecord() {
  return tableContext_ ? tableContext_->GetCurrentRecord() : TbxHandle{};
}

// ---- geometry (the visible part, scrolling and drawing: form_geometry.cc) ----

int32_t VFormContext::GetContentWidth() {
  TbxRect r;
  GetVisibleRect(&r, true, false);
  return r.right - r.left;
}

int32_t VFormContext::GetContentHeight() {
  TbxRect r;
  GetVisibleRect(&r, false, true);
  return r.bottom - r.top;
}

bool VFormContext::UsesValueCache() { return parent_ ? parent_->UsesValueCache() : false; }

void VFormContext::NormalizeBandLimits(int16_t limits[4]) {
  int16_t& footer = limits[0];
  int16_t& header = limits[1];
  int16_t& detail = limits[2];
  int16_t& breakLimit = limits[3];
  header = std::max<int16_t>(header, 0);
  if (detail < header) detail = int16_t(header + 1);
  breakLimit = std::max(breakLimit, detail);
  footer = std::max(footer, breakLimit);
}

// ---- loading ----

int16_t VFormContext::CreateFormObjects(TbxHandle form) {
  const int16_t pages = FormPageCount(form);
  for (int16_t page = 0; page <= pages; ++page) {
    const TbxHandle last = FormPageLast(form, page);
    int32_t guard = 0;
    for (TbxHandle h = FormPageFirst(form, page); h; h = ObjectNext(h)) {
      VFormObject* object = MakeFormObject(this, h, page);
      ObjPut32(h, kObjLive, object ? int32_t(object->id()) : 0);
      // A damaged chain that loops is walked no further than a form can hold.
      if (h == last || ++guard > (1 << 20)) break;
    }
  }
  return pages;
}

bool VFormContext::AdoptFormRecord(TbxHandle form) {
  if (form_) return FinishLoad();
  if (!form) return false;
  if (ObjectType(form) != kFormObjPageSet) {
    ObjectTreeDispose(form);
    return false;
  }
  CreateFormObjects(form);
  form_ = form;
  return FinishLoad();
}

bool VFormContext::FinishLoad() {
  if (form_) {
    if (currentPage_ == 0) currentPage_ = 1;
    pageList_ = GetPageObjectList(form_, currentPage_);
  }
  NormalizeBandLimits(bandLimits_);
  return bool(pageList_);
}

bool VFormContext::LoadForm(FormEntryRef ref) {
  if (!form_) {
    const int16_t index = EntryIndexOf(ref);
    if (index == 0) return false;
    const uint8_t* entry = FormListEntry(ref.list, index);
    if (!entry) return false;
    uint8_t copy[kFormEntryBytes] = {};
    std::memcpy(copy, entry, kFormEntrySize);
    std::memcpy(&formId_, copy + kFormEntryNumber, 2);
    int16_t method = 0;
    std::memcpy(&method, copy + kFormEntryMethod, 2);
    formMethod_.number = method;
    std::memcpy(formName_, ref.name, 32);
    formName_[0] = std::min<uint8_t>(formName_[0], 31);
    TbxHandle form;
    if (LoadFormRecord(formId_, nullptr, true, &form) != 0 || !form) return false;
    if (ObjectType(form) != kFormObjPageSet) {
      ObjectTreeDispose(form);
      return false;
    }
    CreateFormObjects(form);
    form_ = form;
    if (ref.loadMethods) {
      tableMethod_.Load(tableNumber_);
      formMethod_.Load(method);
    }
    if (mode_ != 0) {
      std::memcpy(listValues_, copy + kFormEntryListValues, 4);
      std::memcpy(listSettings_, copy + kFormEntrySettings, kListSettingsBytes);
      std::memcpy(bandLimits_, listSettings_, sizeof bandLimits_);
    }
  }
  return FinishLoad();
}

bool VFormContext::LoadFormByNumber(int16_t formNumber, int16_t methodNumber, int16_t* result) {
  if (result) *result = 0;
  if (!form_) {
    formId_ = 0;
    tableNumber_ = 0;
    formMethod_.number = methodNumber;
    const StyleSheetState previous = LoadStyleSheets(formNumber / kFormGroupSize * kFormGroupSize);
    TbxHandle form;
    const OSErr code = LoadFormRecord(formNumber, nullptr, true, &form);
    if (result) *result = code;
    if (code == 0 && form) {
      if (ObjectType(form) == kFormObjPageSet) {
        CreateFormObjects(form);
        form_ = form;
      } else {
        ObjectTreeDispose(form);
      }
    }
    SetStyleSheetResource(previous);
    if (!formMethod_.Load(methodNumber)) formMethod_.number = 0;
  }
  return FinishLoad();
}

// ---- pages and objects ----

void VFormContext::SetCurrentPage(int32_t page) {
  if (page == currentPage_) return;
  currentPage_ = page;
  pageList_ = form_ ? GetPageObjectList(form_, page) : TbxHandle{};
}

bool VFormContext::GetFormEntry(uint8_t out[kFormEntryBytes]) {
  std::memset(out, 0, kFormEntryBytes);
  const TbxHandle list = FormListOf(tableDescriptor_);
  for (int32_t i = FormListEntryCount(list); i >= 1; --i) {
    const uint8_t* entry = FormListEntry(list, i);
    int16_t id = 0;
    if (entry) std::memcpy(&id, entry + kFormEntryNumber, 2);
    if (entry && id == formId_) {
      std::memcpy(out, entry, kFormEntrySize);
      return true;
    }
  }
  return false;
}

VFormObject* VFormContext::LiveObjectOf(TbxHandle record) { return FormObjectOfRecord(record); }

TbxHandle VFormContext::NextRecord(TbxHandle record, bool wrap) {
  if (!record) return pageList_;
  const TbxHandle next = ObjectNext(record);
  return next ? next : (wrap ? pageList_ : TbxHandle{});
}

TbxHandle VFormContext::PreviousRecord(TbxHandle record, bool wrap) {
  TbxHandle previous, last;
  for (TbxHandle h = pageList_; h; h = ObjectNext(h)) {
    if (h == record && previous) return previous;
    previous = h;
    last = h;
    if (h == record) break;
  }
  if (!record || wrap) {
    for (TbxHandle h = pageList_; h; h = ObjectNext(h)) last = h;
    return last;
  }
  return TbxHandle{};
}

TbxHandle VFormContext::NextFocusRecord(TbxHandle record) {
  TbxHandle h = record;
  for (int32_t n = 0; n < (1 << 20); ++n) {
    h = NextRecord(h, true);
    if (!h) return TbxHandle{};
    if (ObjectAcceptsFocus(h, 2)) return h;
    if (h == record || (!record && ObjectNext(h) == TbxHandle{})) {
      if (!record) return TbxHandle{};
      break;
    }
  }
  return TbxHandle{};
}

TbxHandle VFormContext::PreviousFocusRecord(TbxHandle record) {
  TbxHandle h = record;
  for (int32_t n = 0; n < (1 << 20); ++n) {
    h = PreviousRecord(h, true);
    if (!h) return TbxHandle{};
    if (ObjectAcceptsFocus(h, 2)) return h;
    if (h == record || (!record && h == pageList_)) break;
  }
  return TbxHandle{};
}

VFormObject* VFormContext::FindShortcutObject(const ProcessEventRecord& event, bool acceptDefault) {
  if (event.kind != kEventKeyDown && event.kind != kEventAutoKey) return nullptr;
  const uint8_t character = uint8_t(event.message & 0xFF);
  const uint8_t keyCode = uint8_t((event.message >> 8) & 0xFF);
  for (TbxHandle h = pageList_; h; h = ObjectNext(h)) {
    if (ObjectType(h) != kFormObjVariable) continue;
    VFormObject* object = FormObjectOfRecord(h);
    if (!object) continue;
    if (acceptDefault) {
      if (ObjGet8(h, kVarSubKind) == kVarKindDefaultButton) return object;
      continue;
    }
    if (!ShortcutMatches(h, character, keyCode, event.modifiers)) continue;
    auto* control = dynamic_cast<VFormObject_Control*>(object);
    if (control && control->LacksValue()) continue;
    return object;
  }
  return nullptr;
}

VFormObject* VFormContext::FindObjectAt(TbxPoint point, bool activeOnly) {
  VFormObject* found = nullptr;
  ObjectRecordHead head;
  for (TbxHandle h = pageList_; h && ReadObjectRecordHead(h, &head); h = head.next) {
    // The definition rectangle in window coordinates decides first; only a
    // line (widened to its pen) and a record under the point ask its object.
    if (head.type != kFormObjLine) {
      TbxRect r;
      ConvertRect(&r, head.rect);
      if (point.v < r.top || point.v >= r.bottom || point.h < r.left || point.h >= r.right)
        continue;
    }
    VFormObject* object = FormObjectOfRecord(h);
    if (!object || !object->HitTest(point, false)) continue;
    if (activeOnly && !object->IsActiveOnRowBase(-1)) continue;
    found = object;
  }
  return found;
}

bool VFormContext::GetSubtableInfo(TbxHandle* relationStates, int16_t* field) {
  *relationStates = TbxHandle{};
  *field = 0;
  return tableContext_ && tableContext_->GetSubtableInfo(relationStates, field);
}

bool VFormContext::IsMirrored() { return false; }

void VFormContext::SendEventToObjects(int16_t code, int32_t filter) {
  for (TbxHandle h = pageList_; h && !FormFlags().stop; h = ObjectNext(h)) {
    VFormObject* object = FormObjectOfRecord(h);
    if (object && object->MatchesFilter(filter)) object->RunObjectMethod(code);
  }
}

void VFormContext::RunEventOnForm(int16_t code, bool skipFormMethods) {
  FormFlags().stop = false;
  if (!pageList_ || !IsRecordEventEnabled(form_, code, nullptr)) return;
  for (VFormObjectIterator it(form_); it.current() && !FormFlags().stop; it.Next()) {
    VFormObject* object = FormObjectOfRecord(it.current());
    if (!object) continue;
    if (ObjectType(it.current()) == kFormObjSubform)
      RunEventOnSubform(it.current(), code, skipFormMethods);
    else object->RunObjectMethod(code);
  }
  if (GetEntryMember() == nullptr) {
    if (const TbxHandle record = CurrentRecord()) RecordClearFieldFlags(record);
  }
  if (!skipFormMethods && GetEntryMember() == nullptr && mode_ == 0) RunTableMethod(code);
  RunFormMethod(code, nullptr);
}

bool VFormContext::IsOwnOrAncestorTable(TbxHandle descriptor) {
  for (VFormContext* c = this; c; c = c->parent_)
    if (c->tableDescriptor_ == descriptor) return true;
  return false;
}

void VFormContext::RunEventOnSubform(TbxHandle record, int16_t code, bool skipFormMethods) {
  if (!tableDescriptor_ || !TbxHandleIsValid(tableDescriptor_)) return;
  const int16_t field = ObjGet16(record, kSubformField);
  const uint8_t state = TbxHandleGetState(tableDescriptor_);
  TbxHandleLock(tableDescriptor_);
  const DescriptorView view(tableDescriptor_);
  const bool isSubtable =
      field >= 1 && field <= view.FieldCount() && view.FieldType(field) == kFieldSubtable;
  const int16_t subId = isSubtable ? view.SubtableId(field) : 0;
  TbxHandleSetState(tableDescriptor_, state);
  if (!isSubtable) return;
  const TbxHandle sub = EngineSubtableDescriptor(subId);
  // A damaged structure may name the form's own table or an ancestor's as
  // the subtable: entering it would recurse without end.
  if (!sub || IsOwnOrAncestorTable(sub)) return;
  unsigned char name[32] = {};
  if (TbxHandleGetSize(record) >= kSubformFormName + 32)
    std::memcpy(name, static_cast<const uint8_t*>(TbxHandleDeref(record)) + kSubformFormName, 32);
  name[0] = std::min<uint8_t>(name[0], 31);
  FormEntryRef ref;
  ref.list = FormListOf(sub);
  const int16_t index = FindFormEntryByName(name, 1, ref.list);
  const uint8_t* entry = FormListEntry(ref.list, index);
  if (!entry) return;
  std::memcpy(&ref.id, entry + kFormEntryNumber, 2);
  std::memcpy(ref.name, entry, 32);
  ref.loadMethods = true;
  VFormContext child(sub, this);
  if (!child.LoadForm(ref) || !child.tableContext_) return;
  const int32_t count = child.tableContext_->GetRecordCount();
  for (int32_t n = 0; n < count && !FormFlags().stop; ++n) {
    if (!child.tableContext_->LoadRecordAt(n, 0)) continue;
    child.RunEventOnForm(code, skipFormMethods);
  }
  child.tableContext_->SetCurrentPosition(-1);
}

void VFormContext::RunFormMethod(int16_t event, int32_t* result) {
  if (result) *result = 0;
  if (formMethod_.number == 0) return;
  if (FormFlags().reloadMethods && GetEntryMember() == nullptr) formMethod_.Dispose();
  formMethod_.Load(formMethod_.number);
  const bool logging = DebugLogEnabled();
  if (logging) DebugLogForm(this, event);
  RunFormMethodCode(formMethod_, this, nullptr, event, result);
  if (logging) DebugLogEndForm();
}

void VFormContext::RunTableMethod(int16_t event) {
  if (!FormFlags().tableMethods || tableNumber_ == 0 || GetEntryMember() != nullptr) return;
  tableMethod_.Load(tableNumber_);
  RunFormMethodCode(tableMethod_, this, nullptr, event, nullptr);
}

void VFormContext::UpdateMarkedObjects() {
  if (boundsReentry_ > 0) return;
  ++boundsReentry_;
  for (VFormObjectIterator it(form_); it.current(); it.Next())
    if (VFormObject* object = FormObjectOfRecord(it.current())) object->UpdateIfMarked();
  if (layoutChanges_ != layoutChangesSeen_) layoutChangesSeen_ = layoutChanges_;
  --boundsReentry_;
}

void VFormContext::BroadcastRecordState() {
  bool on = false;
  if (mode_ == 0 && GetEntryMember() == nullptr) {
    const TbxHandle record = CurrentRecord();
    on = record && (ObjGet8(record, kRecordOwnModifiedByte) & 1) != 0;
  }
  for (VFormObjectIterator it(form_); it.current(); it.Next())
    if (VFormObject* object = FormObjectOfRecord(it.current())) object->SetRecordState(on);
}

// ---- variables ----

VQzVariables* VFormContext::GetVariableScope(int16_t scope) {
  LanguageTaskState* task = CurrentLanguageTask();
  switch (scope) {
    case 0: return task->localVariables;
    case 1:
      if (saisierec* entry = GetEntryContext())
        if (VQzVariables* own = entry->DialogVariables()) return own;
      return task->currentVariables;
    case 2: return InterprocessVariables();
    default: return nullptr;
  }
}

// ---- window ----

void VFormContext::SetWindow(VFormWindow* window) {
  if (window_ && window_ != window) delete window_;
  window_ = window;
  if (window_) window_->SetFormContext(this);
}

void VFormContext::InvalRect(const TbxRect& rect) {
  if (RectEmpty(rect)) return;
  if (VFormWindow* w = FindFormWindow(this)) WindowInvalRect(w->GetHWND(), rect);
}

void VFormContext::InvalRegion(const TbxRegion& region) {
  if (region.Empty()) return;
  if (VFormWindow* w = FindFormWindow(this)) WindowInvalRegion(w->GetHWND(), region);
}

VFormContext::WindowHandlers VFormContext::SetWindowHandlers(WindowHandlers value) {
  WindowHandlers old;
  if (!window_) return old;
  WindowSetHandlers(window_->GetHWND(), value.handler, value.argument, &old.handler, &old.argument);
  return old;
}

void VFormContext::NotifyPluginAreas(int16_t kind) {
  for (VFormObjectIterator it(form_); it.current(); it.Next())
    if (auto* area = dynamic_cast<VFormObject_Plugin*>(FormObjectOfRecord(it.current())))
      area->BeginArea(kind);
}

void VFormContext::NotifyPluginAreas2(int16_t kind) {
  for (VFormObjectIterator it(form_); it.current(); it.Next())
    if (auto* area = dynamic_cast<VFormObject_Plugin*>(FormObjectOfRecord(it.current())))
      area->EndArea(kind);
}

bool VFormContext::IsWindowShown() { return window_ && WindowIsShown(window_->GetHWND()); }

bool VFormContext::RedrawRoot() {
  VFormContext* root = Root();
  if (!root->window_) return false;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowPort(root->window_->GetPort()));
  WindowBeginDrawing(root->window_->GetHWND());
  root->Draw(nullptr);
  WindowEndDrawing(root->window_->GetHWND());
  if (TbxPortExists(saved)) TbxPortSet(saved);
  return true;
}

VFormWindow* FindFormWindow(VFormContext* context) {
  for (VFormContext* c = context; c; c = c->parent())
    if (c->window()) return c->window();
  return nullptr;
}

bool FormContextIsActive(VFormContext* context) {
  if (!context) return false;
  VFormContext* root = context->Root();
  if (!root->window()) return true;
  if (FormFlags().suspend) return false;
  if (root->IsWindowShown()) return true;
  return root->active_when_hidden() != 0;
}

bool ObjectAcceptsFocus(TbxHandle record, int16_t mode) {
  VFormObject* object = FormObjectOfRecord(record);
  return object && object->AcceptsFocus(mode, -1);
}
