// The chart routines: numbers 2 to 121 and 500 that the host's language
// calls through CtMain, their table and the dispatcher that runs them.
//
// A routine gets its parameters as an array of pointers to the caller's
// storage (CtRoutineParams); an area routine's first pointer addresses a
// 32-bit area reference (an area handle's id, -1 the default area).  The
// answer goes to the 32-bit result slot.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

using CtRoutineParams = void**;

// An area handler runs with its area known and current; a direct handler
// gets the default area and checks its parameters itself.  Both answer a
// CtError code.
using CtAreaHandler = int16_t (*)(CtArea* area, int32_t* result, CtRoutineParams params);
using CtDirectHandler = int16_t (*)(CtArea* defaultArea, int32_t* result, CtRoutineParams params);

struct CtRoutineEntry {
  CtDirectHandler direct = nullptr;
  CtAreaHandler area = nullptr;
};

constexpr int16_t kCtLastErrorRoutine = 13;

// The handlers of a routine number; both empty for an unknown number, for
// 13 (served before the table) and for a routine whose handler is not part
// of the program.
CtRoutineEntry CtRoutineTable(int16_t routine);

// Runs one routine; the answer is in *result and the parameters, its code in
// lastError and the running process's entry of the error table.  A failed
// routine runs the error method when one is named.  May yield: as the
// handler does (an error method runs in the host).
void CtCallRoutine(int16_t routine, CtRoutineParams params, int32_t* result);
