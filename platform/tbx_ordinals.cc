#include "platform/tbx_ordinals.h"

namespace {

TbxOrdinalCall ordinal373;

}  // namespace

void TbxOrdinal373(int32_t first, int32_t second) {
  ++ordinal373.count;
  ordinal373.first = first;
  ordinal373.second = second;
}

TbxOrdinalCall TbxOrdinal373Calls() { return ordinal373; }

namespace tbx {
void ResetOrdinalCalls() { ordinal373 = TbxOrdinalCall{}; }
}  // namespace tbx
