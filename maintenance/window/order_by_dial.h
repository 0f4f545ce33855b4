// The Order By dialog ("Order By") of a table sort: the table's fields on
// one side, the criteria being built on the other, each with its arrow
// (ascending or descending).  The criteria live in the engine's model of the
// dialog, which takes the table's list and gives it back.
#pragma once

#include <cstdint>

// Runs the dialog on the table's criteria (of the running process); true
// when accepted (the sort runs), false when cancelled.
bool RunOrderByDialog(int16_t table);
