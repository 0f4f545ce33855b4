// The entry context's part in typing: accepting the entered value, the
// rejected-field marker and the undo store.
#include "forms/controls/form_control.h"
#include "forms/entry/saisierec.h"
#include "platform/tbx_memory.h"

saisierec::UndoStore::~UndoStore() {
  if (text) TbxHandleDispose(text);
}

bool saisierec::AcceptCurrentEntry(bool /*flag*/) {
  VFormObject* object = GetCurrentObject();
  return object == nullptr || object->CanLeaveClipped(1);
}

bool saisierec::IsRejectedField(const VFormObject* object) const {
  return object != nullptr && rejected_field && rejected_field == object->record();
}

void* saisierec::GetCurrentTEHandle() const {
  VFormObject* object = GetCurrentObject();
  return object ? object->GetTextEdit() : nullptr;
}

void saisierec::SaveUndoText(TbxHandle text) {
  if (undo_.text && undo_.text != text) TbxHandleDispose(undo_.text);
  undo_.text = text;
}

void saisierec::ClearUndo() {
  SaveUndoText(TbxHandle{});
  undo_flag = 0;
}
