#include "forms/context/subform_context.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/relations.h"
#include "engine/select/table_context.h"
#include "engine/zone/cache_handle_scope.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "language/forms/form_list.h"
#include "language/forms/object_records.h"

namespace {

constexpr int16_t kEventDisplayRow = 8;
constexpr int32_t kRecordModifiedByte = 12;
// The chain words of a subrecord buffer: the chain of all subrecords, then
// the current sub-selection.
constexpr int32_t kNextAllWord = 0, kNextSelectedWord = 1;

// Sets or clears bit 0 of the record's first modified byte (its own bit).
void SetOwnModifiedBit(TbxHandle record, bool on) {
  const CachePeek peek(record);
  uint8_t* p = peek.data();
  if (!p || peek.size() <= kRecordModifiedByte) return;
  p[kRecordModifiedByte] = uint8_t(on ? p[kRecordModifiedByte] | 1u : p[kRecordModifiedByte] & ~1u);
}

// In the chain starting at head (linked through word), the link naming
// from is made to name to; false when from is not in the chain past head.
bool Relink(TbxHandle head, int32_t word, TbxHandle from, TbxHandle to) {
  for (int32_t i = 0; head.id && i < kSubrecordWalkLimit; ++i) {
    const TbxHandle next{uint32_t(CacheWordAt(head, word))};
    if (next == from) {
      CacheSetWordAt(head, word, int32_t(to.id));
      return true;
    }
    head = next;
  }
  return false;
}

}  // namespace

// ---- the row source ------------------------------------------------------------

void VDrawListFormIterator_Subform::LoadRow(int32_t row) {
  VDBTableContext* table = list_->table_context();
  if (!table) return;
  if (!table->LoadRecordAt(row, 1)) table->ReleaseCurrent(false);
  if (const TbxHandle record = table->GetCurrentRecord()) {
    RecordClearFieldFlags(record);
    if (saisierec* entry = list_->GetEntryContext()) entry->ClearFieldFlags(record);
  }
}

void VDrawListFormIterator_Subform::UnloadRow(int32_t /*row*/) {
  if (source_ >= 0) return;  // subrecords stay in their parent's buffer
  if (VDBTableContext* table = list_->table_context()) table->ReleaseCurrent(true);
}

void VDrawListFormIterator_Subform::RaiseRowEvent() {
  // The row's methods see the row's table as the default one.
  saisierec* entry = list_->GetEntryContext();
  if (entry) entry->BeginRecordScope(list_->table_number());
  list_->RunTableMethod(kEventDisplayRow);
  if (IsRecordEventEnabled(list_->form_record(), kEventDisplayRow, nullptr))
    list_->RunFormMethod(kEventDisplayRow, nullptr);
  if (entry) entry->EndRecordScope(false);
}

// ---- making the context ------------------------------------------------------------

sousrec* sousrec::Create(saisierec* entry, TbxHandle objectRecord) {
  if (!entry || !objectRecord || ObjectType(objectRecord) != kFormObjSubform ||
      TbxHandleGetSize(objectRecord) < kSubformInputForm + 32)
    return nullptr;
  const int16_t source = ObjGet16(objectRecord, kSubformSource);
  TbxHandle descriptor;
  if (source > 0) {
    const TbxHandle parentDescriptor = entry->table_descriptor();
    if (!parentDescriptor) return nullptr;
    const DescriptorView view(parentDescriptor);
    if (source > view.FieldCount() || view.FieldType(source) != kFieldSubtable) return nullptr;
    descriptor = EngineSubtableDescriptor(view.SubtableId(source));
  } else if (source < 0) {
    const TableListEntry* table = EngineTable(int16_t(-source));
    if (!table || !UserHasAccess(table->accessGroups[0])) return nullptr;
    descriptor = EngineTableDescriptor(int16_t(-source));
  }
  if (!descriptor) return nullptr;
  unsigned char name[32];
  std::memcpy(name, static_cast<const uint8_t*>(TbxHandleDeref(objectRecord)) + kSubformListForm,
              32);
  name[0] = std::min<uint8_t>(name[0], 31);
  FormEntryRef ref;
  ref.list = FormListOf(descriptor);
  if (!ref.list || name[0] == 0) return nullptr;
  const uint8_t* found = FormListEntry(ref.list, FindFormEntryByName(name, 0, ref.list));
  if (!found) return nullptr;
  std::memcpy(&ref.id, found + kFormEntryNumber, 2);
  std::memcpy(ref.name, found, 32);
  ref.loadMethods = true;
  auto* context = new (std::nothrow) sousrec(entry, objectRecord, descriptor);
  if (context && !context->LoadForm(ref)) {
    delete context;
    return nullptr;
  }
  return context;
}

sousrec::sousrec(VFormContext* parent, TbxHandle objectRecord, TbxHandle tableDescriptor)
    : VFormListContext(tableDescriptor, parent), objectRecord_(objectRecord) {}

sousrec::~sousrec() {
  if (savedRow_) RecordDispose(tableDescriptor_, savedRow_);
}

int16_t sousrec::source() const {
  return objectRecord_ ? ObjGet16(objectRecord_, kSubformSource) : 0;
}

VDrawListFormIterator* sousrec::NewDrawIterator(int32_t first, int32_t count, bool raiseEvents) {
  return new VDrawListFormIterator_Subform(this, first, count, raiseEvents, source());
}

void sousrec::NormalizeBandLimits(int16_t limits[4]) {
  VFormListContext::NormalizeBandLimits(limits);
  if (objectRecord_ && source() < 0 && !TableAccess(kGroupModify) && !TableAccess(kGroupAdd)) {
    const uint16_t options = uint16_t(ObjGet16(objectRecord_, kSubformOptions));
    ObjPut16(objectRecord_, kSubformOptions, int16_t(options & ~kSubformEnterInList));
    set_enter_in_list(false);
  }
  limits[0] = limits[3];  // no footer band
  // Subforms never nest: those of the list form lose their source.
  for (int32_t page = 0; form_ && page <= FormPageCount(form_); ++page)
    for (TbxHandle h = FormPageFirst(form_, page); h; h = ObjectNext(h))
      if (ObjectType(h) == kFormObjSubform && TbxHandleGetSize(h) >= kSubformSource + 2)
        ObjPut16(h, kSubformSource, 0);
}

// ---- row edits through the input form ---------------------------------------------

bool sousrec::EditRow(int32_t row, bool modify, int16_t option) {
  return EditThroughInputForm(row, false, modify, option);
}

bool sousrec::AddRow(int16_t option) { return EditThroughInputForm(-1, true, true, option); }

bool sousrec::EditThroughInputForm(int32_t row, bool isNew, bool modify, int16_t option) {
  if (!ValidateCurrent(true)) return false;
  if (isNew ? !TableAccess(kGroupAdd) : (modify && !TableAccess(kGroupModify))) return false;
  saisierec* entry = GetEntryContext();
  if (!entry) return false;
  // With a row's entry open already, it takes the next row in its window.
  const bool open = entry->subrecord_entry() != nullptr;
  if (!entry->AcceptCurrentEntry(false)) return false;
  if (open && !entry->AcceptSubrecordEntry()) return false;
  if (!(isNew ? BeginNewRow() : BeginEditRow(row, option))) return false;
  if (open) {
    entry->ContinueWithRow(isNew);
    return true;
  }
  return saisierec::CreateForRecord(entry, this, FormObjectOfRecord(objectRecord_), isNew, modify,
                                    option);
}

bool sousrec::BeginEditRow(int32_t row, int16_t /*option*/) {
  if (!tableContext_ || !tableContext_->LoadRecordAt(row, 1)) return false;
  if (IsSubtableContext()) {
    if (savedRow_) RecordDispose(tableDescriptor_, savedRow_);
    savedRow_ = TbxHandle{};
    editedRow_ = tableContext_->GetCurrentRecord();
    if (RecordCopyBuffer(tableDescriptor_, editedRow_, &savedRow_, true, true) != 0)
      savedRow_ = TbxHandle{};
    SetOwnModifiedBit(editedRow_, false);
    SetOwnModifiedBit(savedRow_, false);
  }
  return true;
}

bool sousrec::BeginNewRow() {
  if (!tableContext_) return false;
  if (IsSubtableContext()) {
    if (!tableContext_->NewRecord()) return false;
    editedRow_ = tableContext_->GetCurrentRecord();
    return true;
  }
  // A related table's new record is only loaded here, with its related
  // values: it is saved when its input form is accepted, so a cancelled
  // addition leaves no empty record behind.
  GotoRecord(tableNumber_, kNewRecord, true, nullptr);
  editedRow_ = tableContext_->GetCurrentRecord();
  if (!editedRow_) return false;
  FillRelatedFieldValues(tableNumber_);
  SetOwnModifiedBit(editedRow_, true);
  return true;
}

bool sousrec::SaveEditedRow() { return IsSubtableContext() || SaveEnteredRow(); }

void sousrec::EndRowEdit(bool accepted) {
  if (IsSubtableContext()) {
    if (accepted) DiscardSavedRow();
    else RestoreSavedRow();
  } else if (tableContext_) {
    if (accepted) SaveEnteredRow();
    tableContext_->ReleaseCurrent(true);
  }
  editedRow_ = TbxHandle{};
  SyncWithTable();
  InvalRect(GetDetailRect());
}

void sousrec::DiscardSavedRow() {
  if (savedRow_) RecordDispose(tableDescriptor_, savedRow_);
  savedRow_ = TbxHandle{};
}

void sousrec::RestoreSavedRow() {
  TbxHandle states;
  int16_t field = 0;
  const TbxHandle copy = savedRow_;
  savedRow_ = TbxHandle{};
  if (!copy) return;
  const bool current = tableContext_ && tableContext_->GetSubtableInfo(&states, &field) &&
                       editedRow_ && RelationCurrentSubrecord(states, field) == editedRow_;
  VFormContext* owner = parent_;
  const TbxHandle parentDescriptor = owner ? owner->table_descriptor() : TbxHandle{};
  const TbxHandle parentRecord = owner ? owner->CurrentRecord() : TbxHandle{};
  if (!current || !parentRecord) {
    RecordDispose(tableDescriptor_, copy);
    return;
  }
  // The copy takes the edited subrecord's place in both chains.
  FieldValueCell all;
  RecordGetFieldValue(parentDescriptor, parentRecord, field, &all);
  if (all.handle == editedRow_) {
    all.handle = copy;
    RecordSetFieldValue(parentDescriptor, parentRecord, field, all);
  } else {
    Relink(all.handle, kNextAllWord, editedRow_, copy);
  }
  const TbxHandle selected = RecordGetSubtable(parentDescriptor, parentRecord, field);
  if (selected == editedRow_) RecordSetFieldHandle(parentDescriptor, parentRecord, field, copy);
  else Relink(selected, kNextSelectedWord, editedRow_, copy);
  CacheSetWordAt(copy, kNextAllWord, CacheWordAt(editedRow_, kNextAllWord));
  CacheSetWordAt(copy, kNextSelectedWord, CacheWordAt(editedRow_, kNextSelectedWord));
  CacheSetWordAt(editedRow_, kNextAllWord, 0);
  CacheSetWordAt(editedRow_, kNextSelectedWord, 0);
  RecordDispose(tableDescriptor_, editedRow_);
  editedRow_ = TbxHandle{};
  RelationSetCurrentSubrecord(states, field, copy);
  RelationAddToCounter(states, field, 1, 1);
}
