// Command 40: runs a form by its name.  Given a table first, or with the
// process's default table, the table's input form for its current record;
// inside a dialog context the form of that name runs as a dialog instead.
// OK is 1 when the form was accepted.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdRunForm(CommandFrame* f, int16_t);  // 40
