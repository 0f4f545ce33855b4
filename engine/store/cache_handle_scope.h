// Locks a cache handle (either kind) for a scope and puts its former lock
// state back at the end, so scopes nest and a handle locked by its owner stays
// locked.  data() is null for a dead or null handle.
#pragma once

#include <cstdint>

#include "engine/store/cache_zone.h"

class CacheLocked {
 public:
  explicit CacheLocked(TbxHandle h) : h_(h), state_(CacheHandleGetState(h)) {
    data_ = static_cast<uint8_t*>(CacheHandleLock(h));
  }
  ~CacheLocked() { CacheHandleSetState(h_, state_); }
  CacheLocked(const CacheLocked&) = delete;
  CacheLocked& operator=(const CacheLocked&) = delete;
  uint8_t* data() const { return data_; }

 private:
  TbxHandle h_;
  uint8_t state_;
  uint8_t* data_;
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
