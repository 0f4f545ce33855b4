// The services of the kernel and of the resource and runtime layers that the
// program installs at start-up: the host service entry the framework starts
// with (the keyboard-mapping settings), the text comparison's tables, the
// event logger, the settings store's deleter of shared-memory names, the
// questions of the pseudo resource files, the account records and structure
// saving of the structure resources, the current user's record for the
// resource access helpers, and the progress of the tables' arrangement.
//
// The routines of these layers that ask for windows, dialogs or drawing
// (alert dialogs, window and port glue, print dialogs) are installed by the
// layers that own those; until then they answer as "not available".
#pragma once

#include <cstdint>

#include "kernel/system/host_services.h"
#include "kernel/system/plugin_param_block.h"

// The host service entry passed to VFrameworkInit: serves the keyboard
// selectors 598, 599, 591 and 592 (either sign) with the mapping file in the
// special folder of kind 6, made when missing; any other service is not
// served (block->result -1).
void AppHostServiceEntry(int16_t service, PluginParamBlock* block);

// The host service entry the framework starts with: the one the command
// library installs (its PluginCallback, which hands the keyboard selectors to
// AppHostServiceEntry), else AppHostServiceEntry.  Set before the program's
// start-up; null goes back to AppHostServiceEntry.
void SetFrameworkHostEntry(HostServiceEntry entry);
HostServiceEntry FrameworkHostEntry();

// After VFrameworkInit and with the program's resource file open: loads the
// built-in collation pair ('CLPR' 128) and the script wildcard ('STR#' 106),
// creates the event logger (source: item 5 of 'STR#' 33, message file
// "QzMSG.DLL"), and installs the hooks above.
void InstallRuntimeServices();
// Undoes InstallRuntimeServices (the logger deleted, the hooks removed).
void RemoveRuntimeServices();

// What the opening of a structure sets from it: the table wildcard limited to
// the ends of a value when its 'cmps' -1 is non-zero.  Called with the
// structure file current.
void ReadStructureComparisonSettings();
