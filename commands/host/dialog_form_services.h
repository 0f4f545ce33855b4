// The dialog services on a dialog's data-entry record and its window:
//   237 the last object event: the object's name (the rest of the record is
//       for drops between dialogs, which do not happen here: 0 and empty)
//   394, 395 the record's width, height made resizable (paramB not 0) or
//       fixed; 396 its width and height limits; 397 its window resized and
//       the form fitted to it (event 35)
//   329 the display format of the objects bound to a variable
//   408 the window table's type tags: every window following type paramA
//       follows paramB, its own kept aside (flagA 0), or gets its own back
//       (flagA 1)
//   409 the form hook: a value and, with it, the routine the form is to call
// A reference that names no open dialog answers -1 and does nothing.
#pragma once

#include <cstdint>
#include <span>

#include "commands/host/host_service_table.h"

std::span<const HostServiceRow> DialogFormServiceRows();

// 409's record of a dialog: the value and routine stored (0 for none).
struct DialogFormHook {
  int32_t value = 0;
  int32_t routine = 0;
};
DialogFormHook DialogFormHookOf(uint32_t dialog);
