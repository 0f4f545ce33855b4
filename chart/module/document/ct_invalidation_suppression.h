// Invalidation suppressed while a freshly loaded document is laid out: the
// platform's rectangle and region invalidation entries are replaced by the
// program's empty routine, so that laying out the new view adds nothing to
// the window's update region (the caller redraws the area once afterwards),
// and are put back when the layout is done.
#pragma once

#include "chart/module/document/ct_area.h"
#include "platform/tbx_dispatch.h"

// The two entries replaced, kept for the restore.
struct CtSavedInvalidation {
  TbxDispatchRoutine rect = nullptr;
  TbxDispatchRoutine region = nullptr;
};

// Saves the invalidation entries into *saved and installs the empty
// routine in both.  Pairs nest: an inner pair saves and restores the empty
// routine, the outer one the entries it found.
void CtSuppressInvalidation(CtArea* area, CtSavedInvalidation* saved);
// Puts the saved entries back.
void CtRestoreInvalidation(CtArea* area, const CtSavedInvalidation& saved);
