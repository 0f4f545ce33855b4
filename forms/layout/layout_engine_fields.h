// The field names and types a layout read from a structure asks of its
// tables: answered from the tables the engine has loaded, so that a field
// object knows what it shows (its type decides its height rules and
// formats) and its name.
#pragma once

#include "forms/layout/layout_editor.h"

// Gives the editor's fieldType and fieldName the engine's loaded tables.
// Table 1..EngineTableCount() and field 1..its count answer; any other
// pair is unknown (-1, empty name).
void UseEngineTableFields(LayoutEditor& editor);
