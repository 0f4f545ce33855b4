// The host service entry as the framework reaches it.
//
// The framework keeps the entry it was started with (VFrameworkInit) and calls
// it with negative service numbers and a zero-filled parameter block; the host
// uses the absolute value.  The command library serves the entry; until it is
// installed, every call below answers as "not served".
#pragma once

#include <cstdint>

#include "kernel/system/plugin_param_block.h"
#include "platform/tbx_types.h"

using HostServiceEntry = void (*)(int16_t service, PluginParamBlock* block);

void SetHostServiceEntry(HostServiceEntry entry);
HostServiceEntry GetHostServiceEntry();
// Calls the entry with the service number, when one is installed; false when not.
bool CallHostService(int16_t service, PluginParamBlock* block);

// Reads text (Mac Roman, at most 81 characters used) as a time through the host
// (service 61, type 11): seconds since midnight, 0 when the host does not serve it.
int32_t HostTextToTime(TbxConstPString text);
// Formats a real through a format text (at most 80 characters) through the host
// (service 47, type 1) into out (a 256-byte buffer); false when not served
// (out is then empty).
bool HostFormatReal(double value, TbxConstPString format, TbxPString out);
// The century window: the pivot year and the base century; pivot 30 and base
// century 19 when the host does not serve it.
void HostGetCenturyWindow(int32_t* pivotYear, int32_t* baseCentury);
