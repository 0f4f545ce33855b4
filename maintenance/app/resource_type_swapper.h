// The byte swapping of the resource types the utility owns, for resources
// read from or written to a file of the other byte order: a template of
// "ByteSwap.txt" by type, 'SYNT' by hand.  Registered with the resource
// layer at start (InstallMaintenanceServices).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// direction: 1 from the file into memory, 0 from memory to the file.  0, or
// the template's code (SwapErrorFlag set when the data ran short); a type
// outside the table is left as it is.
int16_t SwapResourceByType(uint8_t direction, TbxResType type, int32_t size, void* data);
// The template of a type, 0 for none (and for 'SYNT', swapped by hand).
int32_t ResourceTypeTemplate(TbxResType type);
