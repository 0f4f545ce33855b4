#include "forms/start/record_dispose_hooks.h"

#include "commands/lists/hlist.h"
#include "forms/objects/form_object.h"
#include "forms/objects/object_lists.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"

namespace {

// The link field's value in a new record: no group, no link, no list.
constexpr int32_t kNoLink = -2;

}  // namespace

void DisposeAttachedFormObject(TbxHandle record) {
  // The live object clears byte 4 of its record when it goes, so a form
  // context that deleted its objects first leaves nothing here.
  delete FormObjectOfRecord(record);
}

void DisposeTextInputList(TbxHandle record) {
  const int32_t id = ObjGet32(record, kVarLink);
  if (id == kNoLink || id == 0) return;
  HListRec* list = HListFromId(uint32_t(id));
  if (list == nullptr) return;
  // Lists are records of the platform's fixed blocks (the list commands'
  // kind); the chain forgets the list before its block goes.
  if (HListDispose(list) != nullptr) TbxPtrDispose(list);
  ObjPut32(record, kVarLink, kNoLink);
}

void InstallFormRecordDisposeHooks() {
  FormRecordDisposeHooks hooks;
  hooks.is_text_input = &IsTextInputObject;
  hooks.dispose_text_input = &DisposeTextInputList;
  hooks.dispose_attached = &DisposeAttachedFormObject;
  SetFormRecordDisposeHooks(hooks);
}

void RemoveFormRecordDisposeHooks() { SetFormRecordDisposeHooks(FormRecordDisposeHooks{}); }
