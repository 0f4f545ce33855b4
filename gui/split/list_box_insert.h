// Inserting a column into the list boxes of a form (language command 829):
// every list box of the form that the designation matches gets a column
// bound to the request's variable, with its header bound to the other.
//
// The list boxes lie above this layer: the grid's form list boxes implement
// ListBoxColumnInserter, and the form's objects are walked through the
// form's FormSplitContext, so that nothing here includes the forms or the
// grid.  An object that matches the designation but is no list box (a
// button of the same name) gets nothing.
#pragma once

#include <cstdint>

#include "commands/builtin/command_neighbours.h"
#include "gui/split/form_split_iface.h"

class ListBoxColumnInserter {
 public:
  // Inserts the request's column at its position (the list box keeps the
  // position within its columns), the designation that found it passed on.
  virtual void InsertColumnByDesignation(const ListBoxColumnRequest& request,
                                         const FormObjectRefBase* designation) = 0;

 protected:
  ~ListBoxColumnInserter() = default;
};

// Visits every object of form, over all its pages, that designation
// matches, and has each list box among them insert the column.  Nothing
// without a form or a designation.  May yield: no.
void ListBoxInsertColumn(FormSplitContext* form, const FormObjectRefBase* designation,
                         const ListBoxColumnRequest& request);
