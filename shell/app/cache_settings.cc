#include "shell/app/cache_settings.h"

#include <algorithm>

#include "engine/zone/cache_zone.h"
#include "platform/tbx_system.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kNoCacheList = 91;
constexpr int16_t kNoCacheItem = 123;
constexpr int32_t kMegabyte = 0x100000;

CacheStartHooks start_hooks;
int32_t obtained_bytes = 0;

uint32_t Setting(int16_t id, uint32_t deflt) {
  return static_cast<uint32_t>(ResGetLong(kCacheSettingsType, id, static_cast<int32_t>(deflt)));
}

int32_t ToSize(uint64_t bytes) {
  return static_cast<int32_t>(std::min<uint64_t>(bytes, INT32_MAX));
}

}  // namespace

int32_t ComputeCacheSize(uint32_t largest, uint32_t smallest, uint32_t reserve, uint32_t percent,
                         uint64_t physical) {
  if (largest == smallest) return ToSize(smallest);
  physical = std::min(physical, kCachePhysicalMemoryCap);
  // The hundredth is taken first, as the stored sizes were computed that way.
  uint64_t size = reserve < physical ? uint64_t(percent) * ((physical - reserve) / 100) : smallest;
  size = std::min<uint64_t>(size, largest);
  size = std::max<uint64_t>(size, smallest);
  return ToSize(size);
}

int32_t CacheSizeSetting() {
  if (Setting(kMemIdAutomatic, 1) == 0) return ToSize(Setting(kMemIdFixedSize, kCacheDefaultFixed));
  const uint32_t largest = Setting(kMemIdLargest, kCacheDefaultLargest);
  const uint32_t smallest = Setting(kMemIdSmallest, kCacheDefaultSmallest);
  const uint32_t reserve = Setting(kMemIdReserve, kCacheDefaultReserve);
  const uint32_t percent = Setting(kMemIdPercent, kCacheDefaultPercent) & 0xFFFF;
  return ComputeCacheSize(largest, smallest, reserve, percent, TbxPhysicalMemoryBytes());
}

int32_t AllocateCacheMemory(int32_t size, int32_t lowest) {
  obtained_bytes = CacheZoneCreate(size, lowest);
  return obtained_bytes;
}

bool CacheAllocate(bool useGivenLowest, int32_t lowest) {
  ReleaseCacheMemory();
  const int32_t size = CacheSizeSetting();
  const int32_t floor = useGivenLowest ? lowest : kCacheLowestDefault;
  // A size below the floor is asked for as it is.
  const int32_t got = AllocateCacheMemory(size, std::min(floor, size));
  return got > 0 && got >= lowest;
}

int32_t CacheObtainedBytes() { return obtained_bytes; }

bool CacheStart() {
  const bool automatic = Setting(kMemIdAutomatic, 1) != 0;
  const int32_t wanted = automatic ? ToSize(Setting(kMemIdSmallest, kCacheDefaultSmallest))
                                   : ToSize(Setting(kMemIdFixedSize, kCacheDefaultFixed));
  if (CacheAllocate(false, wanted)) return true;
  if (obtained_bytes > 0) return CacheAlertDialog(wanted / kMegabyte, obtained_bytes / kMegabyte);
  if (start_hooks.alert_attention != nullptr) {
    unsigned char message[256];
    GetIndString(message, kNoCacheList, kNoCacheItem);
    start_hooks.alert_attention(message);
  }
  return false;
}

void ReleaseCacheMemory() {
  if (CacheZoneExists()) CacheZoneDispose();
  obtained_bytes = 0;
}

void SetCacheStartHooks(const CacheStartHooks& hooks) { start_hooks = hooks; }

bool CacheAlertDialog(int32_t wantedMB, int32_t obtainedMB) {
  return start_hooks.cache_alert == nullptr || start_hooks.cache_alert(wantedMB, obtainedMB);
}
