// The keyboard settings between the keyboard manager and the host.
//
// The manager asks the host service entry (kernel/system/host_services.h)
// with the selectors -598 (build the keyboard-mapping record), -599 (free it),
// -591 (build the older settings form) and -592 (write the settings); the
// host serves each by its absolute value with ServeKeyboardHostService.
// Records travel in the parameter block's pointer field as their handle id;
// settings objects as an id of this file's registry (never a raw pointer).
#pragma once

#include <cstdint>

#include "kernel/intl/keyboard_settings.h"
#include "kernel/system/plugin_param_block.h"

// Asks the host for the keyboard-mapping record: *record the record (the
// caller frees it with HostFreeKeyboardRecord) when the result is 0; the
// host's 16-bit result, -1 when no host entry is installed.
int16_t HostLoadKeyboardRecord(TbxHandle* record);
// Hands the record back to the host to be freed.
void HostFreeKeyboardRecord(TbxHandle record);
// The older settings form built by the host (the caller deletes it), or null
// when the host does not serve it.
VKeyboardSettings* HostGetOldKeyboardSettings();
// Hands settings (still the caller's) to the host to be written; the host's
// result, -1 when no host entry is installed.
int16_t HostSaveKeyboardSettings(const VKeyboardSettingsV2& settings);

// The host's side: serves selectors 598, 599, 591 and 592 (either sign) from
// the keyboard-mapping file and answers true with block->result 0; any other
// selector is not served (false, block->result -1).
bool ServeKeyboardHostService(int16_t service, PluginParamBlock* block);
