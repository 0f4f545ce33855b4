// Locks a cache handle (either kind) for a scope and unlocks it at the end
// unless it was locked already, so scopes nest and a handle locked by its
// owner stays locked.  data() is null for a dead or null handle (a null
// handle is not looked up at all).
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/zone/cache_zone.h"

class CacheLocked {
 public:
  explicit CacheLocked(TbxHandle h) : h_(h) {
    if (!h_.id) return;
    wasLocked_ = CacheHandleIsLocked(h_);
    data_ = static_cast<uint8_t*>(CacheHandleLock(h_));
  }
  ~CacheLocked() {
    if (h_.id && !wasLocked_) CacheHandleUnlock(h_);
  }
  CacheLocked(const CacheLocked&) = delete;
  CacheLocked& operator=(const CacheLocked&) = delete;
  uint8_t* data() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  TbxHandle h_;
  bool wasLocked_ = false;
  uint8_t* data_ = nullptr;
};

// A handle's data for a few reads or writes with no other cache call in
// between: one lookup, no locking (see CacheHandlePeek).
class CachePeek {
 public:
  explicit CachePeek(TbxHandle h) { data_ = static_cast<uint8_t*>(CacheHandlePeek(h, &size_)); }
  uint8_t* data() const { return data_; }
  int32_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  int32_t size_ = 0;
};

// Value i of a handle of 32-bit values, read or written with one lookup (a
// peek); 0, or nothing written, outside the handle.
inline int32_t CacheWordAt(TbxHandle h, int32_t i) {
  if (!h.id || i < 0) return 0;
  const CachePeek p(h);
  int32_t v = 0;
  if (p.data() && p.size() >= (i + 1) * 4) std::memcpy(&v, p.data() + 4 * i, 4);
  return v;
}
inline void CacheSetWordAt(TbxHandle h, int32_t i, int32_t v) {
  if (!h.id || i < 0) return;
  const CachePeek p(h);
  if (p.data() && p.size() >= (i + 1) * 4) std::memcpy(p.data() + 4 * i, &v, 4);
}
// Slot i of a level of a two-level handle table (the record and index page
// caches): a handle id in a 32-bit value.
inline TbxHandle CacheSlotAt(TbxHandle level, int32_t i) {
  return TbxHandle{uint32_t(CacheWordAt(level, i))};
}
inline void CacheSetSlotAt(TbxHandle level, int32_t i, TbxHandle v) {
  CacheSetWordAt(level, i, int32_t(v.id));
}
// True when the level holds no handle in its first `slots` slots (also when
// it is missing or shorter than that).
inline bool CacheSlotsEmpty(TbxHandle level, int32_t slots) {
  const CachePeek p(level);
  if (!p.data() || p.size() < slots * 4) return true;
  for (int32_t i = 0; i < slots; ++i) {
    uint32_t id;
    std::memcpy(&id, p.data() + 4 * i, 4);
    if (id) return false;
  }
  return true;
}
// The number of whole 32-bit values the handle holds.
inline int32_t CacheWordCount(TbxHandle h) {
  if (!h.id) return 0;
  const CachePeek p(h);
  return p.size() > 0 ? p.size() / 4 : 0;
}
