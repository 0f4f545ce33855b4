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
