// The language's commands that put records into named sets (273, 561, 902)
// and check that a form of a table exists and may be used by the current
// user (807-810).  A table parameter is a table reference; without one the
// process's default table is used.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct CommandFrame;

// The form check's errors.
constexpr int16_t kFormNotLoaded = -9750;
constexpr int16_t kFormNotAllowed = -9751;
constexpr int16_t kFormNotFound = -9753;

void CmdAddRecordToSet(CommandFrame* f, int16_t);         // 273
void CmdAddCurrentRecordToSet(CommandFrame* f, int16_t);  // 561
void CmdSaveSelectionToSet(CommandFrame* f, int16_t);     // 902
void CmdCheckForm(CommandFrame* f, int16_t);              // 807-810

// The form check: 0, or one of the errors above.  The form's access group
// is the first access word of its entry in the table's form list (0: every
// user).
int16_t CheckTableForm(int16_t table, TbxConstPString name);
