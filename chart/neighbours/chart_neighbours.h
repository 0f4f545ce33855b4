// What the chart module takes from the subsystems beneath it, under the
// names its code calls: the reals of stored documents, the port's visible
// bounds, print records, handle members, the empty routines it installs as
// do-nothing entries, and the invalidation of a port's rectangle.
//
// Most of them are the lower layers' own routines, declared where they live
// and only gathered here; the few defined here are the chart's views of
// them.  None of them reaches the engine: the chart links no engine header.
#pragma once

#include <cstdint>

#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"
#include "processes/semaphores.h"                      // EmptyHandler2
#include "resources/runtime/clipboard_glue_drawing.h"  // GetPortVisRgnBounds, PortVisRgnBounds
#include "resources/runtime/reals.h"                   // Extended80ToDouble, DoubleToExtended80
#include "resources/runtime/record_helpers.h"          // ReleaseHandleMember, NewZeroedPrintRecord
#include "shell/serial/serial_ports.h"                 // AfficheConfigN

// The engine's empty start hook, which the chart's initialisation calls
// once.  It has no effect and the chart relies on none: it is kept here,
// beside the chart, since the chart may not reach the engine.
void EmptyEngineHook();

// A new print record (120 bytes) of the platform's default page set-up: the
// zeroed record, which the chart's page rectangles read as 72 dots per inch
// on the default page.  Null when memory is short.
TbxHandle NewPrintRecord();
// A new handle holding a copy of the print record; null when record is no
// handle or the copy cannot be made.
TbxHandle PrintRecordCopy(TbxHandle record);

// Makes port current, adds rect (port coordinates) to the update region of
// the port's window, makes the previous port current again; answers 0.
// Nothing but the answer for a null rect or a port without a window.
int32_t PortInvalRect(int32_t ignored, TbxPort port, const TbxRect* rect);
