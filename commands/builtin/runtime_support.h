// Small routines the command library keeps for the host services: the
// system-version test, a port's whole rectangle made to be redrawn, a
// process variable read by name and the window drag of the platform layer.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_types.h"

// True when the platform's system version is 7 or 8.
bool IsSystemVersion7Or8();
// Makes port current and adds its port rectangle to its window's update
// region (nothing for a port without a window).
void InvalPortRect(TbxPort port);
// The running process's variable of kind by name (no owner), as
// GetVariableValueForProcess reads it; false when there is none.
bool GetVariableByName(int16_t kind, TbxConstPString name, ValueCell* out);
// The platform layer's window drag (TbxWindowDrag), as the plug-in
// services call it by the number of its operation.
void PlatformCall254(TbxWindow window, TbxPoint start, const TbxRect& limits);
