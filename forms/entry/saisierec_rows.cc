// The data entry's side of list rows: a subform's row edited through its
// input form, the record scope of a row's display event, and which list or
// subform the entered object belongs to.
#include <algorithm>
#include <cstring>
#include <memory>

#include "forms/context/subform_context.h"
#include "forms/entry/record_form.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/subform_object.h"
#include "language/forms/object_records.h"
#include "language/tokens/tokenizer.h"
#include "platform/tbx_memory.h"

namespace {

// The input form name of a subform object record (length-prefixed, at most
// 31 characters); empty when the record is too short to hold it.
void InputFormName(TbxHandle objectRecord, unsigned char out[32]) {
  std::memset(out, 0, 32);
  if (!objectRecord || TbxHandleGetSize(objectRecord) < kSubformInputForm + 32) return;
  std::memcpy(out, static_cast<const uint8_t*>(TbxHandleDeref(objectRecord)) + kSubformInputForm,
              32);
  out[0] = std::min<uint8_t>(out[0], 31);
}

// Clears the pointer to the open subrecord entry on every way out.
struct OpenSubrecordEntry {
  saisierec*& entry;
  sousrec*& list;
  ~OpenSubrecordEntry() {
    entry = nullptr;
    list = nullptr;
  }
};

}  // namespace

bool saisierec::CreateForRecord(saisierec* entry, sousrec* list, VFormObject* subform, bool isNew,
                                bool modify, int16_t option) {
  if (!entry || !list) return false;
  unsigned char name[32];
  InputFormName(list->object_record(), name);
  FormEntryRef ref;
  auto child = std::make_unique<saisierec>(nullptr, list->table_descriptor());
  if (!FindTableInputForm(list->table_descriptor(), name, true, &ref) || !child->LoadForm(ref)) {
    list->EndRowEdit(false);  // nothing was entered: the row is as it was
    return false;
  }
  child->modify = modify ? 1 : 0;
  child->open_option = option;
  bool accepted = false;
  {
    entry->subrecordEntry_ = child.get();
    entry->subrecordList_ = list;
    const OpenSubrecordEntry open{entry->subrecordEntry_, entry->subrecordList_};
    // A record that cannot be stored opens its form again, to be mended
    // or cancelled, rather than being dropped.
    do {
      accepted = RunEntryInWindow(child.get(), ref.name);
    } while (accepted && !list->SaveEditedRow());
  }
  list->EndRowEdit(accepted);
  if (isNew && accepted) list->RequestScrollToRow(list->RecordCount(), false);
  entry->redraw[0] = 1;
  if (subform) subform->InvalidateIfShown(true);
  return accepted;
}

bool saisierec::AcceptSubrecordEntry() {
  if (!subrecordEntry_) return true;
  if (!subrecordEntry_->AcceptCurrentEntry(false)) return false;
  if (subrecordList_ && !subrecordList_->SaveEditedRow()) return false;
  if (subrecordList_) subrecordList_->EndRowEdit(true);
  return true;
}

void saisierec::ContinueWithRow(bool /*isNew*/) {
  if (!subrecordEntry_) return;
  subrecordEntry_->ShowPageObjects();
  subrecordEntry_->RedrawRoot();
}

void saisierec::BeginRecordScope(int16_t table) {
  scopeTables_.push_back(RunningDefaultTable());
  if (table > 0) SetRunningDefaultTable(table);
}

void saisierec::EndRecordScope(bool clearFlags) {
  if (scopeTables_.empty()) return;
  SetRunningDefaultTable(scopeTables_.back());
  scopeTables_.pop_back();
  if (clearFlags) ClearFieldFlags(CurrentRecord());
}

VFormContext* saisierec::GetCurrentSubform() const {
  if (!current_) return nullptr;
  if (auto* subform = dynamic_cast<VFormObject_Subform*>(current_)) return subform->list();
  return dynamic_cast<sousrec*>(current_->context());
}

VFormListContext* saisierec::GetCurrentListContext() const {
  return current_ ? dynamic_cast<VFormListContext*>(current_->context()) : nullptr;
}
