// The size of the engine's cache zone from the structure's 'mem!' settings,
// and the zone's allocation at start-up.
//
// 'mem!' resources of the structure file, each a 32-bit value (default when
// absent):
//   id -8  1 = size the cache from the machine's memory, 0 = fixed   (1)
//   id -7  the fixed size in bytes                                    (0x1000000, 16 MB)
//   id -2  the largest size                                           (0x6400000, 100 MB)
//   id -3  the smallest size                                          (0x1000000, 16 MB)
//   id -5  memory kept for the system                                 (0x8000000, 128 MB)
//   id -6  percentage of the rest given to the cache; low 16 bits     (50)
// Sizes are read as unsigned; a result beyond 0x7FFFFFFF bytes is cut to it.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr TbxResType kCacheSettingsType = TbxFourCC("mem!");
enum : int16_t {
  kMemIdAutomatic = -8,
  kMemIdFixedSize = -7,
  kMemIdLargest = -2,
  kMemIdSmallest = -3,
  kMemIdReserve = -5,
  kMemIdPercent = -6,
};
constexpr uint32_t kCacheDefaultFixed = 0x1000000;
constexpr uint32_t kCacheDefaultLargest = 0x6400000;
constexpr uint32_t kCacheDefaultSmallest = 0x1000000;
constexpr uint32_t kCacheDefaultReserve = 0x8000000;
constexpr uint32_t kCacheDefaultPercent = 50;
// Physical memory counts up to this many bytes.
constexpr uint64_t kCachePhysicalMemoryCap = 0x7D000000;
// The least cache CacheAllocate accepts when it is not given one.
constexpr int32_t kCacheLowestDefault = 0x400000;

// The cache size: the fixed size when not automatic, else ComputeCacheSize
// over the machine's physical memory (TbxPhysicalMemoryBytes).
int32_t CacheSizeSetting();
// The engine's name for the same.
inline int32_t CacheZoneSizeFromSettings() { return CacheSizeSetting(); }
// largest == smallest: smallest.  Else percent x ((physical - reserve) / 100)
// when reserve < physical (physical capped at kCachePhysicalMemoryCap), else
// smallest; then at most largest; then at least smallest.
int32_t ComputeCacheSize(uint32_t largest, uint32_t smallest, uint32_t reserve, uint32_t percent,
                         uint64_t physical);

// Makes the cache zone (CacheZoneCreate: rounded up to the page size, retried
// one page smaller down to lowest, flush amount set).  The size obtained, 0
// when nothing could be had.
int32_t AllocateCacheMemory(int32_t size, int32_t lowest);
// Releases the previous zone, then allocates CacheSizeSetting bytes, accepting
// down to lowest (kCacheLowestDefault unless useGivenLowest).  True when the
// size obtained reaches lowest.
bool CacheAllocate(bool useGivenLowest, int32_t lowest);
// Bytes of the zone the last allocation obtained (0 none).
int32_t CacheObtainedBytes();
// Start-up: the cache wanted is 'mem!' -3 when automatic, else 'mem!' -7; the
// zone may shrink down to 4 MB.  True when at least that much was had, or
// when the smaller cache was accepted (CacheAlertDialog).  With nothing at
// all, 'STR#' 91 item 123 is shown and the answer is false.
bool CacheStart();
// Releases the cache zone when there is one.
void ReleaseCacheMemory();

// The dialogs CacheStart shows, installed by the dialog layer.
struct CacheStartHooks {
  // "CacheAlert" with the sizes in MB; true unless cancelled.  Absent: the
  // smaller cache is accepted (it only makes the engine slower).
  bool (*cache_alert)(int32_t wantedMB, int32_t obtainedMB) = nullptr;
  // Shows a message and waits until it is closed.  Absent: nothing is shown.
  void (*alert_attention)(TbxConstPString message) = nullptr;
};
void SetCacheStartHooks(const CacheStartHooks& hooks);
// The "CacheAlert" decision (the hook, else true).
bool CacheAlertDialog(int32_t wantedMB, int32_t obtainedMB);
