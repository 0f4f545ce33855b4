// Finding the objects of the current form that a command designates (by a
// pointer to the variable or field they show, or by a name that may be a
// pattern) and applying an operation to each.
#pragma once

#include <cstdint>

#include "gui/split/form_split_iface.h"

using FormMatchRoutine = void (*)(void* entry, int32_t position, bool onCurrentPage,
                                  void* argument1, void* argument2, void* argument3);

// Calls routine for every object of the form, over all its pages, that the
// designation matches.  The name is cut to 31 characters.  Nothing happens
// without a context.  May yield: as the routine.
void ForEachMatchingFormObject(FormSplitContext* context, const ValueCell* pointer,
                               TbxConstPString name, FormMatchRoutine routine, void* argument1,
                               void* argument2, void* argument3);

// Runs the object commands' moving routine over the matches with a changed
// flag that starts false; a shown form whose objects changed has its visible
// rectangle invalidated.
void ApplyToMatchingFormObjects(FormSplitContext* context, const ValueCell* pointer,
                                TbxConstPString name, const int32_t* values, bool* changedOut);

// The union of the matches' definition rectangles; the empty rectangle
// (0, 0, 0, 0) when nothing matched.
void GetMatchingObjectsBounds(FormSplitContext* context, const ValueCell* pointer,
                              TbxConstPString name, TbxRect* rectOut);
