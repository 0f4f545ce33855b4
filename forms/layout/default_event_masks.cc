#include "forms/layout/default_event_masks.h"

#include <initializer_list>

namespace {

void Set(uint32_t out[2], std::initializer_list<int> events) {
  for (int e : events) out[e / 32] |= 1u << (e % 32);
}

}  // namespace

void DefaultEventMask(int32_t subKind, uint32_t out[2]) {
  out[0] = out[1] = 0;
  Set(out, {1});
  switch (subKind) {
    case 0:
    case 1:
    case 25: Set(out, {14, 15, 17, 20, 28}); break;
    case 6:
    case 23: Set(out, {4, 13, 31}); break;
    case 10:
    case 11: Set(out, {4, 13}); break;
    case 18:
    case 19:
    case 20: Set(out, {4, 38, 39}); break;
    case 12:
    case 13:
    case 14: Set(out, {4, 20}); break;
    default: Set(out, {4}); break;
  }
}
