// Fuzz target: animated cursor bytes ('acur').  The frames taken must be
// the ones the bytes hold: the count at the front, four bytes each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/tbx_cursors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int16_t> ids;
  if (!TbxAnimatedCursorDecode(data, size, &ids)) {
    if (!ids.empty()) std::abort();
    return 0;
  }
  if (ids.empty() || 4 + 4 * ids.size() > size) std::abort();
  return 0;
}
