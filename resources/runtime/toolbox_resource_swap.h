// Byte order of the porting layer's own resource types (its records of the 'X'
// types, character tables and character-set conversion tables), by fixed
// layouts; the resource swapper of the platform's resource files hands those
// types here when a resource file of the other byte order is read or written.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Swaps the resource data of type in place by the type's layout (see the
// table in toolbox_resource_swap.cc); types without a layout are left alone.
// direction 0: the data is in native order (being prepared for writing), so
// each count and width field is read before it is swapped; any other
// direction: it is read after.  A field that does not lie wholly inside the
// size bytes is skipped, and count loops end at the end of the data, so a
// damaged count never reaches past it.  Nothing for size <= 0 or null data.
void SwapToolboxResource(int16_t direction, TbxResType type, int32_t size, void* data);
