#include "engine/context/lock_areas.h"

#include <cstdlib>
#include <cstring>

EngineLockArea gLockFreedAddresses;
EngineLockArea gLockRecordCache[3];
EngineLockArea gLockIndexCache[2];
EngineLockArea gLockIndexPageTable;
EngineLockArea gLockAddressTable[2];
EngineLockArea gLockAddressPage;
EngineLockArea gLockIndexAddress[4];
EngineLockArea gLockSegmentAllocation;
EngineLockArea gLockBitmapPage;

namespace {

constexpr int32_t kPageBits = 0x40000;

void Grow(EngineLockArea& area, int32_t bits) {
  bits += 1;  // tables and indexes count from 1
  if (bits <= area.bitCount) return;
  const size_t oldBytes = size_t(area.bitCount + 7) / 8;
  const size_t newBytes = size_t(bits + 7) / 8;
  auto* p = static_cast<uint8_t*>(std::realloc(area.bits, newBytes));
  if (!p) return;  // the area keeps its old size; bits beyond it are not locked
  std::memset(p + oldBytes, 0, newBytes - oldBytes);
  area.bits = p;
  area.bitCount = bits;
}

void Free(EngineLockArea& area) {
  std::free(area.bits);
  area = EngineLockArea{};
}

template <typename F>
void ForEach(F f) {
  f(gLockFreedAddresses);
  for (auto& a : gLockRecordCache) f(a);
  for (auto& a : gLockIndexCache) f(a);
  f(gLockIndexPageTable);
  for (auto& a : gLockAddressTable) f(a);
  f(gLockAddressPage);
  for (auto& a : gLockIndexAddress) f(a);
  f(gLockSegmentAllocation);
  f(gLockBitmapPage);
}

}  // namespace

void EngineSizeLockAreas(int32_t tables, int32_t indexes, int32_t segments) {
  Grow(gLockFreedAddresses, tables);
  Grow(gLockRecordCache[0], tables);
  Grow(gLockRecordCache[1], 256);
  Grow(gLockRecordCache[2], 256);
  Grow(gLockIndexCache[0], indexes);
  Grow(gLockIndexCache[1], 512);
  Grow(gLockIndexPageTable, 1);
  for (auto& a : gLockAddressTable) Grow(a, tables);
  Grow(gLockAddressPage, kPageBits);
  Grow(gLockIndexAddress[0], indexes);
  Grow(gLockIndexAddress[1], kPageBits);
  Grow(gLockIndexAddress[2], indexes);
  Grow(gLockIndexAddress[3], indexes);
  Grow(gLockSegmentAllocation, segments);
  Grow(gLockBitmapPage, kPageBits);
}

void EngineFreeLockAreas() { ForEach(Free); }
