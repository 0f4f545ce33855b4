#include "forms/controls/list_object.h"

#include <algorithm>
#include <new>
#include <string>

#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "commands/lists/hlist_display.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_interaction.h"
#include "drawing/appearance/vi_obj.h"
#include "drawing/painters/vpainter.h"
#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "forms/layout/entry_info.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "processes/process_table.h"
#include "platform/tbx_windows.h"

namespace {

constexpr int32_t kVarListScrollBar = 108;
constexpr int16_t kClickEvent = 4, kDoubleClickEvent = 13, kDataChangeEvent = 20;
constexpr int16_t kSelectionEvent = 31, kExpandEvent = 43, kCollapseEvent = 44;
constexpr uint8_t kTab = 9, kReturn = 13, kEnter = 3;
constexpr uint8_t kGoToPage = 15;
// A row's text may take its width less this before a tip shows it whole.
constexpr int32_t kTipMargin = 5;
constexpr int32_t kIndentPerLevel = 10;
// The entry information's editable-items and multiple-selection bytes.
constexpr int32_t kEntryEditableItems = 35;
constexpr int32_t kEntryMultipleSelection = 36;

TbxEvent ToTbxEvent(const ProcessEventRecord& e) {
  TbxEvent t{};
  t.what = e.kind;
  t.message = e.message;
  t.when = e.when;
  t.where = e.where;
  t.modifiers = e.modifiers;
  return t;
}

// A list's form object is the VFormObject_List that attached itself.
int32_t ObjectLanguage(void* formObject) {
  return static_cast<VFormObject_List*>(formObject)->LanguageId();
}

void EditorChanged(void* formObject, bool /*open*/) {
  static_cast<VFormObject_List*>(formObject)->InvalidateIfShown(false);
}

}  // namespace

void InstallListObjectServices() {
  HListFormObjectServices services;
  services.language = &ObjectLanguage;
  services.editor_changed = &EditorChanged;
  SetHListFormObjectServices(services);
}

void RemoveListObjectServices() { SetHListFormObjectServices(HListFormObjectServices{}); }

VFormObject_List::VFormObject_List(VFormContext* context, TbxHandle record, int16_t page)
    : VFormObject_Control(context, record, page) {}

VFormObject_List::~VFormObject_List() {
  // The list made from the choice list goes with the object that made it.
  if (HListRec* made = HListFromId(choiceList_)) {
    if (HListDispose(made) != nullptr) TbxPtrDispose(made);
  }
  ValueCell v;
  if (PeekVariableValue(&v, nullptr) && (v.type == kValLong || v.type == kValReal)) {
    const int32_t ref = v.type == kValLong ? CellLong(v) : int32_t(CellReal(v));
    if (HListRec* list = HListFromId(uint32_t(ref))) HListTakeFormObject(list, this);
  }
}

VFormObject* MakeListObject(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_List(context, record, page);
}

HListRec* VFormObject_List::List() {
  ValueCell v;
  if (!PeekVariableValue(&v, nullptr)) return nullptr;
  int32_t ref = 0;
  if (v.type == kValLong) ref = CellLong(v);
  else if (v.type == kValReal) ref = int32_t(CellReal(v));
  if (ref == 0) return nullptr;
  // A variable that names another list now: the old one lets this object go.
  const uint32_t bound = uint32_t(ObjGet32(record_, kVarLink));
  if (bound != 0 && bound != uint32_t(ref))
    if (HListRec* old = HListFromId(bound)) HListTakeFormObject(old, this);
  HListRec* list = HListFromId(uint32_t(ref));
  if (!list) return nullptr;
  if (list->formObject != this) HListAttachFormObject(list, this);
  return list;
}

void VFormObject_List::Bind(HListRec* list) {
  TbxRect r;
  GetDisplayRect(&r);
  list->frameRect = list->boundsRect = r;
  list->fontNumber = ObjGet16(record_, kVarFontNumber);
  list->fontSize = ObjGet16(record_, kVarFontSize) > 0 ? ObjGet16(record_, kVarFontSize) : 12;
  list->foreColor = ObjGet32(record_, kVarForeColor);
  list->backColor = ObjGet32(record_, kVarBackColor);
  const TbxHandle info = GetEntryInfo(false);
  list->editable = info ? ObjGet8(info, kEntryEditableItems) : 0;
  list->multipleAllowed = info ? ObjGet8(info, kEntryMultipleSelection) : 0;
  const TbxControl bar = TbxControl(ObjGet32(record_, kVarListScrollBar));
  const TbxPort saved = TbxPortGet();
  if (context_->window()) TbxPortSet(TbxWindowGetPort(context_->window()->GetPort()));
  HListLayout(list, int32_t(record_.id), bar, nullptr, 0, nullptr, false);
  TbxPortSet(saved);
  ObjPut32(record_, kVarListScrollBar, int32_t(list->scrollBar));
  ObjPut32(record_, kVarLink, int32_t(list->id));
  if (StandardAction() == kGoToPage && list->selected > 0) context_->SetCurrentPage(list->selected);
}

void VFormObject_List::FillFromChoiceList() {
  const TbxHandle info = GetEntryInfo(false);
  const int16_t number = info ? EntryGet16(info, kEntryChoiceList) : 0;
  if (number == 0 || number == -1) return;
  ValueCell v;
  const bool undefined = !PeekVariableValue(&v, nullptr) || v.type == kValUndefined;
  if (!undefined && GetCurrentProcessNum() == FrontProcessNum(false)) return;
  if (choiceList_ != 0 && HListFromId(choiceList_)) return;
  auto* list = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
  if (!list) return;
  HListInit(list, false, 255);
  list->sublistsIndependent = 1;
  // A choice list that cannot be read leaves the list empty.
  LoadChoiceList(number, list, true);
  choiceList_ = list->id;
  SetLongValue(int32_t(list->id));
}

void VFormObject_List::Show() {
  InitialiseValue(false);
  FillFromChoiceList();
  if (HListRec* list = List()) Bind(list);
}

void VFormObject_List::Hide() {
  if (HListRec* list = List()) {
    list->scrollBar = 0;
    HListTakeFormObject(list, this);
  }
  if (const TbxControl bar = TbxControl(ObjGet32(record_, kVarListScrollBar))) {
    TbxControlDispose(bar);
    ObjPut32(record_, kVarListScrollBar, 0);
  }
}

void VFormObject_List::BoundsChanged(const TbxRect& /*old*/, const TbxRect& /*now*/) {
  if (!IsVisibleOnPage()) return;
  if (HListRec* list = List()) {
    Bind(list);
    HListClampScroll(list);
  }
}

bool VFormObject_List::RefreshValue() {
  ValueCell v;
  if (!PeekVariableValue(&v, nullptr) || !HasValueChanged(true)) return false;
  if (HListRec* list = List()) {
    if (StandardAction() == kGoToPage && list->selected > 0)
      context_->SetCurrentPage(list->selected);
    if (list->dirty) HListBuildVisibleArray(list);
    Bind(list);
  }
  InvalidateIfShown(true);
  return true;
}

void VFormObject_List::DrawFrame() {
  const bool current = IsCurrent();
  if (GetBorderStyle() == 0 && !current) return;
  TbxRect r;
  GetDisplayRect(&r);
  HListRec* list = List();
  const bool focus = current && FormContextIsActive(context_) && !(list && HListIsEditing(list));
  VScreenPainter painter(TbxPortGet());
  VIObj frame(kVIFrameOnly, VRect(r.left, r.top, r.right - r.left, r.bottom - r.top), "");
  frame.DrawFrame(&painter, focus);
}

void VFormObject_List::Draw(bool /*force*/) {
  if (IsHidden()) return;
  if (HListRec* list = List()) {
    list->enabled = FormContextIsActive(context_) ? 1 : 0;
    HListDraw(list);
    if (list->scrollBar) TbxControlDrawInCurrentPort(list->scrollBar);
  }
  DrawFrame();
}

void VFormObject_List::SetActive(bool active, bool forced) {
  if (IsCurrent()) InvalidateIfShown(false);
  HListRec* list = List();
  if (list && list->scrollBar && (active || forced))
    TbxControlHilite(list->scrollBar, active ? 0 : 255);
}

void VFormObject_List::SelectItem(int32_t item) {
  HListRec* list = List();
  if (!list) return;
  HListEnsureBuilt(list);
  const int32_t row = item <= 0 ? (list->selected > 0 ? list->selected : 1) : item;
  const TbxHandle target = HListGetItem(list, row);
  if (!target) return;
  if (row != list->selected) HListSelectItem(list, target, true, 0);
  InvalidateIfShown(false);
  HListBeginEdit(list);
}

void VFormObject_List::GetNavigationKeys(FormKeySet* out) {
  *out = FormKeySet{};
  out->Set(kTab);
  HListRec* list = List();
  if (list && HListIsEditing(list)) return;
  out->Set(kReturn);
  out->Set(kEnter);
}

void VFormObject_List::SelectAll() {
  HListRec* list = List();
  if (!list) return;
  // While a row is edited, its text is what select-all takes.
  if (HListIsEditing(list)) return;
  if (!HListAllowsMultiSelection(list)) return;
  list->inMultiple = 1;
  HListSelectAll(list);
  InvalidateIfShown(false);
}

void VFormObject_List::RaiseListEvents(HListRec* list, bool clicked, bool twice) {
  saisierec* entry = context_->GetEntryContext();
  if (!entry) return;
  const TbxHandle record = record_;
  if (list->collapsedByUser) RaiseClickEvent(entry, record, kCollapseEvent);
  if (list->expandedByUser) RaiseClickEvent(entry, record, kExpandEvent);
  if (list->selectionChangedByUser) RaiseClickEvent(entry, record, kSelectionEvent);
  list->collapsedByUser = list->expandedByUser = list->selectionChangedByUser = 0;
  if (!clicked) return;
  // A row's text committed during the click is a data change.
  if (list->lastEditedRow != 0) {
    list->lastEditedRow = 0;
    RaiseClickEvent(entry, record, kDataChangeEvent);
  } else {
    RaiseClickEvent(entry, record, twice ? kDoubleClickEvent : kClickEvent);
  }
}

void VFormObject_List::Click(const FormClick& click) {
  HListRec* list = List();
  saisierec* entry = context_->GetEntryContext();
  const bool twice = click.clicks > 1;
  if (entry) entry->double_click = twice ? 1 : 0;
  if (!list) return;
  const TbxPort saved = TbxPortGet();
  if (context_->window()) TbxPortSet(TbxWindowGetPort(context_->window()->GetPort()));
  if (list->scrollBar && TbxControlTestPart(list->scrollBar, click.where) != 0) {
    HListTrackScrollBar(list->scrollBar, list, click.where,
                        TbxControlTestPart(list->scrollBar, click.where));
    TbxPortSet(saved);
    return;
  }
  list->changedByUser = 0;
  list->lastEditedRow = 0;
  // A click outside the editor ends the edit: the change comes first.
  TbxRect editor;
  if (HListIsEditing(list) && HListEditorRect(list, &editor)) {
    const bool inside = click.where.v >= editor.top - 2 && click.where.v < editor.bottom + 2 &&
                        click.where.h >= editor.left - 2 && click.where.h < editor.right + 2;
    if (!inside && entry) {
      HListCommitEdit(list);
      RaiseClickEvent(entry, record_, kDataChangeEvent);
    }
  }
  // The list takes the point in its window's coordinates.
  TbxEvent e{};
  e.what = kTbxMouseDown;
  e.when = click.when;
  e.where = click.where;
  e.modifiers = click.modifiers;
  int16_t hit = 0;
  HListHandleEvent(list, e, &hit);
  TbxPortSet(saved);
  // The list has taken the press; one still held drags the list.
  DragWhileHeld(click);
  RaiseListEvents(list, true, twice);
  InvalidateIfShown(false);
}

void VFormObject_List::MouseWheel(const ProcessEventRecord& event) {
  if (HListRec* list = List()) {
    HListScrollLines(list, -int16_t(event.message & 0xFFFF));
    InvalidateIfShown(false);
  }
}

int16_t VFormObject_List::HandleKey(const ProcessEventRecord& event) {
  ScrollIntoView();
  HListRec* list = List();
  if (!list) return 0;
  list->changedByUser = 0;
  list->lastEditedRow = 0;
  const uint8_t c = uint8_t(event.message & 0xFF);
  saisierec* entry = context_->GetEntryContext();
  if ((c == kReturn || c == kEnter) && HListIsEditing(list)) {
    HListCommitEdit(list);
    if (entry) RaiseClickEvent(entry, record_, kDataChangeEvent);
  }
  bool textChanged = false;
  const bool used = HListHandleKey(list, ToTbxEvent(event), &textChanged);
  if (textChanged) {
    const uint8_t on = 1;
    ObjPutBytes(record_, 114, &on, 1);
  }
  if (!used) return 0;
  RaiseListEvents(list, false, false);
  if (entry) RaiseClickEvent(entry, record_, kClickEvent);
  InvalidateIfShown(false);
  return 1;
}

std::string VFormObject_List::RowTipText(TbxPoint where) {
  HListRec* list = List();
  if (!list || HListIsEditing(list) || list->rowHeight <= 0) return std::string();
  const TbxRect& f = list->frameRect;
  if (where.v < f.top || where.v >= f.bottom || where.h < f.left || where.h >= f.right)
    return std::string();
  const int32_t row = (where.v - f.top) / list->rowHeight + list->firstRow + 1;
  if (row >= 32767 || row > list->count) return std::string();
  const TbxHandle item = HListGetItem(list, row);
  if (!item) return std::string();
  // An item's handle may end within its text: only what it holds is read.
  if (TbxHandleGetSize(item) < kHListItemFields + 1) return std::string();
  const HListItem* it = static_cast<const HListItem*>(TbxHandleDeref(item));
  if (it->text[0] == 0 || it->drawCallback != 0) return std::string();
  if (TbxHandleGetSize(item) < kHListItemFields + 1 + it->text[0]) return std::string();
  const std::string text(reinterpret_cast<const char*>(it->text + 1), it->text[0]);
  const int32_t width =
      TbxTextWidthOf(list->fontNumber, list->fontSize, it->style, text.data(),
                     int32_t(text.size())) +
      (list->hasHierarchy ? kIndentPerLevel * it->level + list->expandColumnWidth : 0) +
      (it->icon ? list->rowHeight + 3 : 0);
  const int32_t rowWidth = (f.right - f.left) - (list->scrollBar ? 16 : 0);
  return width > rowWidth - kTipMargin ? text : std::string();
}

void VFormObject_List::ShowTip() {
  TbxPoint m;
  TbxMouseGetLocal(&m);
  lastTip_ = RowTipText(m);
}
