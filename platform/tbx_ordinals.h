// Porting-layer calls that their callers know only by number and whose
// effect this system does not have: each call is recorded (a count and its
// last arguments) so that tests can see it was made, and does nothing else.
#pragma once

#include <cstdint>

struct TbxOrdinalCall {
  int32_t count = 0;
  int32_t first = 0, second = 0;
};

// Ordinal 373, with its two arguments.
void TbxOrdinal373(int32_t first, int32_t second);
TbxOrdinalCall TbxOrdinal373Calls();

namespace tbx {
void ResetOrdinalCalls();
}  // namespace tbx
