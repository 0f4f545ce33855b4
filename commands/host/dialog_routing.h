// What the dialog services report to the framework's dialogs while they run
// them: the event router a step or a filter turn names (203, 385) and the
// event filter a modeless dialog installs (358).  Both routines travel as
// ids of the host object registry (kinds kDialogEventRouter and
// kDialogEventFilter); an id that resolves to nothing is never called.
//
// The router hears of the form's events by number: 4 a click (mouse-down),
// 17 a key; the name is the object whose action ended the event, "" for
// none.
#pragma once

#include <cstdint>

#include "kernel/system/plugin_param_block.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"
#include "processes/process_events.h"

struct DialogContext;

using HostDialogEventRouter = void (*)(uint32_t dialog, const TbxEvent* event, TbxConstPString name,
                                       int16_t number);
using HostDialogEventFilter = uint8_t (*)(uint32_t dialog, int32_t value);

// Calls the router routerId names with the event the step handled.
void RouteDialogEvent(uint32_t routerId, uint32_t dialog, const ProcessEventRecord& event,
                      TbxConstPString hitName);
// The event the installed filter is being called for (the filter turn, 385,
// runs the dialog on it); null outside a filter call.
ProcessEventRecord* FilteredDialogEvent();
// 358: paramB the filter, paramC the dialog's signature, paramD the value the
// filter gets back; the dialog joins the registered dialogs, whose events
// come to the filter.  An unknown filter id answers -1.
void ServeInstallEventFilter(PluginParamBlock* block);
// Takes the dialog's filter away (its context is going or closing).
void ForgetEventFilter(uint32_t dialog);
