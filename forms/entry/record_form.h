// Record input forms: a table's input form run for one record in a window
// of its own until a button accepts or cancels it (or nobody is left to
// answer), and the edit of a subform's row through the subform's input
// form, which ends by keeping or putting back what the row held.
#pragma once

#include <cstdint>

#include "forms/context/form_context.h"
#include "platform/tbx_types.h"

class saisierec;
class sousrec;

// The entry of the table form named name in the table's form list (for an
// empty name, or none of that name when fallback is set, the list's
// default input form, else its first); false when the list holds none.
bool FindTableInputForm(TbxHandle descriptor, TbxConstPString name, bool fallback,
                        FormEntryRef* out);

// Where the window of a record's input form opens: at the form's size,
// centred on the screen.
TbxRect RecordFormWindowRect(TbxHandle form);

// Runs an entry context whose form is loaded: a window at the form's size
// is opened for it, the load event sent, its events handled until the form
// closes, the close event sent and the window closed.  The loop also ends,
// as cancelled, when the program quits or the input has run out with no
// event left to handle, so nobody waits on a form no one can answer.
// True when the form closed accepted.  May yield: yes.
bool RunEntryInWindow(saisierec* entry, TbxConstPString title);

// The table's input form of that name for the table's current record;
// true when it was accepted.  False at once for a table out of range, one
// whose load group the user is not in, or a form that does not load.  The
// record is not saved here: what was entered stays in its buffer for the
// caller.  May yield: yes.
bool RunRecordForm(int16_t table, TbxConstPString formName);
