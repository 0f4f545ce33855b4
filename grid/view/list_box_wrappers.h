// The list box operations the language's list box commands reach through
// the command library's neighbour interface: each visits every list box of
// the caller's form that the designation names (a get operation answers
// for the first; 0 when none matches).
// GUI thread only.  May yield: the methods a list box runs may.
#pragma once

#include <cstdint>

#include "commands/builtin/command_neighbours.h"

// operation is the command number; values carry its numbers in and its
// results out (count of them); the answer is the command's result.
//   608 drop column          717 best size (out w, h)   830 delete columns (first, count)
//   831 column count         833/834 column width       835/836 row height
//   837 last row move (out)  844 last column move (out) 841 grid lines (h, v)
//   842 line colour (colour, h, v)   912 select row (row, mode)   913 insert row
//   914 delete row           915 selection size         916 sort (column, direction pairs)
//   917 property (code)      971 current cell (out column, row)
int32_t ListBoxCall(MethodExecContext* context, const FormObjectDesignation& which,
                    int16_t operation, int32_t* values, int16_t count);

// Command 829: a column bound to the request's variable, with its header
// bound to the other, inserted into every designated list box.
void ListBoxInsertColumn(MethodExecContext* context, const FormObjectDesignation& which,
                         const ListBoxColumnRequest& request);

// Command 832: the six arrays of the first list box that the designation
// names itself (VFormGrid::GetArraysByRef); false when none answered.
bool ListBoxGetArrays(MethodExecContext* context, const FormObjectDesignation& which,
                      ValueCell* arrays);
