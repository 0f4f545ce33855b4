// What the sort and the query executor ask of the layers above the engine:
// the progress indicator, alerts, the Order By dialog and the values of
// formula criteria.
//
// The engine lies below the maintenance layer (which owns the progress
// indicator) and the language (which evaluates formulas), so those install
// their routines at start-up.  Every routine is optional; an absent one
// answers as a program without them would: no indicator, no stop request, no
// alert, a cancelled dialog, formulas without a value.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct SortKeyValue;

struct EngineWorkServices {
  // Opens a progress level of the given kind (the indicator's kind codes).
  void (*progress_start)(int16_t kind) = nullptr;
  // Shows value out of maximum; may yield to other processes.
  void (*progress_update)(int32_t value, int32_t maximum) = nullptr;
  void (*progress_end)() = nullptr;
  // True when the user asked the running work to stop.
  bool (*stop_requested)() = nullptr;
  // Shows item of string list (an alert with an OK button).
  void (*alert)(int16_t list, int16_t item) = nullptr;
  // Runs the Order By dialog on the table's criteria; true when accepted.
  bool (*order_by_dialog)(int16_t table) = nullptr;
  // The value of a formula for record (the table's current record is that
  // record while it runs); false when it has none.
  bool (*evaluate_formula)(TbxHandle formula, int16_t table, int32_t record,
                           SortKeyValue* out) = nullptr;
};
void SetEngineWorkServices(const EngineWorkServices& services);
const EngineWorkServices& GetEngineWorkServices();

// The calls, each falling back as described above.
void WorkProgressStart(int16_t kind);
void WorkProgressUpdate(int32_t value, int32_t maximum);
void WorkProgressEnd();
bool WorkStopRequested();
void WorkAlert(int16_t list, int16_t item);
