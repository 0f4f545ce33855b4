#include "platform/tbx_system.h"

#include <unistd.h>

namespace {

uint64_t memory_override = 0;

}  // namespace

uint64_t TbxPhysicalMemoryBytes() {
  if (memory_override != 0) return memory_override;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

namespace tbx {

void SetPhysicalMemoryOverride(uint64_t bytes) { memory_override = bytes; }

}  // namespace tbx

namespace {
int32_t gRandomSeed = 1;
}  // namespace

int16_t TbxRandom() {
  const int64_t next = (int64_t(gRandomSeed) * 16807) % 2147483647;
  gRandomSeed = int32_t(next);
  const int16_t low = int16_t(uint16_t(next & 0xFFFF));
  return low == INT16_MIN ? int16_t(0) : low;
}

void TbxSetRandomSeed(int32_t seed) {
  seed &= 0x7FFFFFFF;
  gRandomSeed = seed == 0 || seed == 2147483647 ? 1 : seed;
}
