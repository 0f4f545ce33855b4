// The chart module's entry, CtMain, through which the host reaches it.
//
//   selector -1   initialise: the globals' handle goes to *dataSlot; the
//                 answer is CtInit's (0, 3 host too old, 4 too little memory)
//   selector -2   shut down: every area closed, the globals freed, *dataSlot
//                 cleared
//   selector 1    an area event of a host form: block is a CtAreaEventBlock
//   2 to 32767    a routine: block is its CtRoutineParams, the answer in
//                 *result; ignored until an initialisation succeeded
//   -6 to -4      linked-picture requests: answered with none here (*result 0)
//   other         nothing
// A call with an empty data slot (before initialisation, after shutdown, or
// a slot that names no live handle) other than -1 is refused: it does
// nothing and answers -1.  Calls may nest: after a nested call the area
// current before it is current again.
//
// May yield: as the routine or area event run does (host methods and
// dialogs run in the host).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

int32_t CtMain(int32_t selector, void* block, TbxHandle* dataSlot, int32_t* result);

// The steps of initialisation and shutdown (CtMain -1 and -2).
int16_t CtInit();
void CtDeinit();
// Resets the area list, the current and default areas, the palette and the
// module clipboard (an initialisation step).
void CtResetModuleState();

constexpr int16_t kCtInitHostTooOld = 3;
constexpr int16_t kCtInitLowMemory = 4;
