// Command 298's way into the module: each of its calls hands a fixed block
// of its own (pointers to slots holding the chart reference, then that
// selector's values: the settings sequence of routines 64, 92, 93, 87, 86,
// 41, 113, 32 and 95), which is turned here into the routine's own block
// of pointers (area reference, object reference, parameters) before CtMain
// runs it.  The chart reference names the chart's area; the chart is the
// document's first object.  Values a routine gives back go back into the
// command's slots.  May yield: as the routines do.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

int32_t CtMainSettings(int16_t selector, void* block, TbxHandle* dataSlot, int32_t* result);
