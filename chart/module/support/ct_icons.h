// Icons of the module's resource file drawn into the current port.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// A negative id plots colour icon -id ('cicn') into rect, scaled to it;
// a positive id the one-bit 'ICON'.  Nothing when the icon is missing or
// damaged.
void CtPlotIcon(const TbxRect& rect, int16_t id);
// The 16 x 16 'SICN' id (its first icon) copied into rect's top-left, at
// most icon-sized, in transfer mode; a negative id plots colour icon -id
// there.  Nothing when the icon is missing or damaged.
void CtPlotSmallIcon(const TbxRect& rect, int16_t id, int16_t mode);
