// Writing the engine's copy of a field list back to the open structure.
#pragma once

#include <cstdint>

#include "platform/tbx_memory.h"

// Copies the loaded descriptor (a table's or a subtable's, as the engine
// holds it) over the structure's 'FIQz' resource of that id and writes it.
// 0, or the pseudo layer's code (nothing written then).
int16_t WriteFieldListToStructure(TbxHandle descriptor, int16_t descriptorId);

// The same for a table's own list and every subtable list below it (the
// index layer's "field marks changed" routine).
void WriteTableFieldsToStructure(int16_t table);
