#include "forms/entry/standard_actions.h"

#include <algorithm>

#include "forms/context/form_context.h"
#include "forms/controls/form_control.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"

namespace {

enum class ActionKind : uint8_t {
  kNothing,  // no meaning here: done, not refused
  kAccept,   // closes the form, accepted
  kCancel,   // closes the form, cancelled
  kRecord,   // acts on the record in entry: refused without one
  kPage,     // a page move
  kEdit,     // an edit command on the entered object
};

struct ActionEntry {
  ActionKind kind;
  bool raisesFirst;  // the click event is raised before the action
};

constexpr ActionEntry kNoAction{ActionKind::kNothing, false};

ActionEntry EntryOf(int16_t action) {
  switch (action) {
    case kActionAccept: return {ActionKind::kAccept, false};
    case kActionCancel: return {ActionKind::kCancel, false};
    case kActionNextRecord:
    case kActionPreviousRecord:
    case kActionFirstRecord:
    case kActionLastRecord:
    case kActionDeleteRecord: return {ActionKind::kRecord, false};
    case kActionNextPage:
    case kActionPreviousPage:
    case kActionFirstPage:
    case kActionLastPage: return {ActionKind::kPage, true};
    case kActionCut:
    case kActionCopy:
    case kActionPaste: return {ActionKind::kEdit, true};
    case kActionGotoPage: return {ActionKind::kPage, false};
    case kActionClear:
    case kActionSelectAll:
    case kActionUndo: return {ActionKind::kEdit, false};
    case 28:
    case 29:
    case 30:
    case 33: return {ActionKind::kNothing, true};
    default: return kNoAction;
  }
}

// The page an action moves to, 0 for none.
int32_t TargetPage(int16_t action, VFormContext* form, TbxHandle record) {
  const int32_t count = FormPageCount(form->form_record());
  const int32_t page = form->current_page();
  switch (action) {
    case kActionNextPage: return page < count ? page + 1 : 0;
    case kActionPreviousPage: return page > 1 ? page - 1 : 0;
    case kActionFirstPage: return count >= 1 ? 1 : 0;
    case kActionLastPage: return count;
    case kActionGotoPage: {
      auto* control = dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(record));
      const int32_t wanted = control ? control->GetValueAsLong() : 0;
      return wanted >= 1 && wanted <= count ? wanted : 0;
    }
    default: return 0;
  }
}

bool MovePage(int16_t action, VFormContext* form, TbxHandle record) {
  const int32_t page = TargetPage(action, form, record);
  if (page == 0 || page == form->current_page()) return true;
  form->SetCurrentPage(page);
  TbxRect visible;
  form->GetVisibleRect(&visible, true, true);
  form->InvalRect(visible);
  return true;
}

void EditCommand(int16_t action, saisierec* entry) {
  VFormObject* object = entry->GetCurrentObject();
  if (!object) return;
  switch (action) {
    case kActionCut: object->Cut(); break;
    case kActionCopy: object->Copy(); break;
    case kActionPaste: object->Paste(); break;
    case kActionClear: object->Clear(); break;
    case kActionSelectAll: object->SelectAll(); break;
    case kActionUndo: object->Undo(); break;
    default: break;
  }
}

}  // namespace

bool StandardActionRaisesFirst(int16_t action) { return EntryOf(action).raisesFirst; }

bool PerformStandardAction(int16_t action, saisierec* entry, TbxHandle record,
                           VFormContext* subform) {
  if (!entry || action < 1 || action > kLastStandardAction) return true;
  switch (EntryOf(action).kind) {
    case ActionKind::kAccept:
      // What was typed into the entered object is checked and stored first.
      if (!entry->AcceptCurrentEntry(false)) return false;
      entry->accepted = 1;
      entry->fields.closed = 1;
      return true;
    case ActionKind::kCancel:
      entry->fields.closed = 1;
      entry->fields.cancelled = 1;
      return true;
    case ActionKind::kRecord: {
      // The record actions need a record in entry: a table context with a
      // current record.
      VFormContext* form = subform ? subform : entry;
      return form->table_context() != nullptr && form->CurrentRecord();
    }
    case ActionKind::kPage: return MovePage(action, subform ? subform : entry, record);
    case ActionKind::kEdit: EditCommand(action, entry); return true;
    case ActionKind::kNothing: return true;
  }
  return true;
}
