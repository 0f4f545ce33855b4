#include "platform/resource_file_swap.h"

#include <algorithm>
#include <vector>

#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace {

struct SwapRegistration {
  std::vector<TbxResType> types;  // the position is the index passed to the routine
  TbxResourceSwapProc routine = nullptr;
};

SwapRegistration& Registration() {
  static SwapRegistration registration;
  return registration;
}

}  // namespace

namespace tbx {

void RegisterResourceSwap(const TbxResType* types, int16_t count, TbxResourceSwapProc routine) {
  SwapRegistration& r = Registration();
  r.types.clear();
  r.routine = nullptr;
  if (routine == nullptr || types == nullptr || count <= 0) return;
  r.types.assign(types, types + count);
  r.routine = routine;
}

void SwapResourceData(TbxResType type, int16_t direction, void* data, int32_t size) {
  if (!TbxHostIsLittleEndian()) return;  // the files are in host order
  const SwapRegistration& r = Registration();
  if (r.routine == nullptr || size <= 0) return;
  auto it = std::find(r.types.begin(), r.types.end(), type);
  if (it == r.types.end()) return;
  r.routine(int16_t(it - r.types.begin()), direction, size, data);
}

}  // namespace tbx
