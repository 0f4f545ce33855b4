// What the dialog services report to the framework's dialogs while they run
// them: the event router a step or a filter turn names (203, 385) and the
// event filter a modeless dialog installs (358).  Both routines travel as
// ids of the host object registry (kinds kDialogEventRouter and
// kDialogEventFilter); an id that resolves to nothing is never called.
//
// The router hears of the form's object events as they are raised, by
// their form event code (4 a click, 13 a double click, 14 and 15 leaving and
// entering, 17 and 28 before and after a keystroke, 20 a data change, 31 a
// selection change, ...), with the object's name and the event being turned.
#pragma once

#include <cstdint>

#include "kernel/system/plugin_param_block.h"
#include "language/dialogs/dialog_object_events.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"
#include "processes/process_events.h"

struct DialogContext;

using HostDialogEventRouter = void (*)(uint32_t dialog, const TbxEvent* event, TbxConstPString name,
                                       int16_t number);
using HostDialogEventFilter = uint8_t (*)(uint32_t dialog, int32_t value);

// For the length of a scope, the router routerId names hears of the
// dialog's object events (nothing for id 0).
class RoutedDialogTurn {
 public:
  RoutedDialogTurn(DialogContext* context, uint32_t routerId);
  RoutedDialogTurn(const RoutedDialogTurn&) = delete;
  RoutedDialogTurn& operator=(const RoutedDialogTurn&) = delete;

 private:
  DialogObjectEventScope scope_;
};
// The event the installed filter is being called for (the filter turn, 385,
// runs the dialog on it); null outside a filter call.
ProcessEventRecord* FilteredDialogEvent();
// 358: paramB the filter, paramC the dialog's signature, paramD the value the
// filter gets back; the dialog joins the registered dialogs, whose events
// come to the filter.  An unknown filter id answers -1.
void ServeInstallEventFilter(PluginParamBlock* block);
// Takes the dialog's filter away (its context is going or closing).
void ForgetEventFilter(uint32_t dialog);
