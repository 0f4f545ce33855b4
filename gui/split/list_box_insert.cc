#include "gui/split/list_box_insert.h"

namespace {

struct InsertWalk {
  const FormObjectRefBase* designation;
  const ListBoxColumnRequest* request;
};

bool InsertIntoListBox(const FormObjectVisit& v, void* arg) {
  const auto* walk = static_cast<const InsertWalk*>(arg);
  if (v.object == nullptr || !v.object->MatchesDesignation(walk->designation)) return true;
  // Only the list boxes implement the insertion: other objects of the same
  // designation are passed over.
  if (auto* listBox = dynamic_cast<ListBoxColumnInserter*>(v.object))
    listBox->InsertColumnByDesignation(*walk->request, walk->designation);
  return true;
}

}  // namespace

void ListBoxInsertColumn(FormSplitContext* form, const FormObjectRefBase* designation,
                         const ListBoxColumnRequest& request) {
  if (form == nullptr || designation == nullptr) return;
  InsertWalk walk{designation, &request};
  form->WalkAllObjects(&InsertIntoListBox, &walk);
}
