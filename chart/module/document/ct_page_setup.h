// The page commands of a chart area's File menu: page set-up on the area's
// print record (the document follows a new page size), printing with the
// job dialog, and the print merge over a table the user chooses in
// "ct_MergeSelection".  Each needs the area's print record (59 without
// one); a cancelled dialog gives 20.  May yield: in the dialogs and while
// printing.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// The style dialog between the host's print begin and end notices; when
// accepted the area is redrawn, the margins recomputed and, when the page
// size changed, the document made one page of the new size (at most the
// largest document the zoom allows).
int16_t CtPageSetup(CtArea* area);
// The page margins of the print record (top, left, bottom, right pixels).
void CtSetPageMargins(CtArea* area);
// The job dialog, then the document printed with its progress dialog.
int16_t CtPrintCommand(CtArea* area);
// The table chosen in "ct_MergeSelection", the job dialog, then the
// document printed once per record of the table's selection.
int16_t CtPrintMergeCommand(CtArea* area);
// The merge dialog: true with the table chosen when accepted.
bool CtMergeSelectionDialog(CtArea* area, int16_t* table);
// Item 13 of 'STR#' 14512 with "^0" replaced by count (the merge dialog's
// message).
void CtMergeMessage(int32_t count, TbxPString out);
