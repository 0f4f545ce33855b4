// System queries of the platform layer: the machine's physical memory.
#pragma once

#include <cstdint>

// Bytes of physical memory of the machine (total, not free), from the
// system's page count times the page size; 0 when the system does not tell.
// A test override (tbx::SetPhysicalMemoryOverride) answers in its place.
uint64_t TbxPhysicalMemoryBytes();

namespace tbx {

// Makes TbxPhysicalMemoryBytes answer bytes (tests); 0 restores the machine's
// own figure.
void SetPhysicalMemoryOverride(uint64_t bytes);

}  // namespace tbx
