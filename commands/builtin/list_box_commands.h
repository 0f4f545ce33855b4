// The language's list box commands: each designates list boxes of the
// caller's form as the form object commands do (an object name after the
// name marker, or a variable), reads its numbers and asks the list box grid
// (its neighbour interface) to act on every designated list box; a get
// command answers for the first.  Without a form or a list box nothing
// happens and results are 0.
#pragma once

#include <cstdint>

struct CommandFrame;

// 830, 831, 833-837, 841, 842, 844, 912-915, 917 and 971 (the selector is
// unused: the frame's number tells them apart).
void CmdListBox(CommandFrame* f, int16_t);
// 829: position, column name, column variable, header name, header variable.
void CmdListBoxInsertColumn(CommandFrame* f, int16_t);
// 832: the list box's column names, header names, column and header
// variables, the columns' visibility and the row variables into six
// variables; OK 1 when a list box answered.
void CmdListBoxArrays(CommandFrame* f, int16_t);
