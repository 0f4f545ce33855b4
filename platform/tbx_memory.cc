// Memory of the platform layer: the master-pointer table behind TbxHandle, fixed
// blocks, the byte accounting, the shortage path through the grow-zone routine
// and the test controls (limit, injected failures).
//
// Handle id (32 bits, never 0):
//   bits 0-23   slot index + 1 in the master-pointer table (so the low bits of a
//               live id are never 0)
//   bits 24-31  generation of the slot, raised when its handle is disposed, so a
//               disposed id stays dead when the slot is reused (until the
//               generation wraps after 256 reuses of that one slot)
//
// Fixed block: a 16-byte header holding the logical size (int64) precedes the
// caller's bytes, so TbxPtrDispose keeps the accounting exact and the caller's
// address keeps malloc's 16-byte alignment.
//
// The grow-zone routine may allocate, resize and dispose handles, so no slot
// reference is held across a call to it: every retry looks the handle up again.
#include "platform/tbx_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kIndexMask = 0x00FFFFFF;
constexpr int kGenerationShift = 24;
// Slot indexes 0 .. kMaxSlots - 1, so that index + 1 never passes
// kTbxForeignHandleFirst: ids above it are left to other handle owners.
constexpr uint32_t kMaxSlots = kTbxForeignHandleFirst;
constexpr uint32_t kFirstTableSlots = 1024;

// Growth beyond the capacity adds half the capacity, at least this much, so a
// run of small appends reallocates only O(log n) times.
constexpr int64_t kMinSpare = 16;
// Shrinking an unlocked handle gives the block back only when it is at least
// this large and the new size needs less than a quarter of it.
constexpr int32_t kReleaseMinimum = 4096;

constexpr size_t kPtrHeader = 16;
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

struct Slot {
  char* data;        // null when capacity is 0
  int32_t size;      // logical size; while free: index of the next free slot, -1 ends
  int32_t capacity;  // bytes obtained for data; size <= capacity
  uint32_t id;       // the live handle's id; while free: the next generation << 24
  uint8_t state;     // kTbxHandle* bits
};

struct Memory {
  Slot* slots = nullptr;
  uint32_t slotCount = 0;     // slots in use or on the free list
  uint32_t slotCapacity = 0;  // slots the table has room for
  int32_t freeHead = -1;

  int64_t liveHandles = 0;
  int64_t inUse = 0;  // logical bytes of live handles and fixed blocks
  int64_t limit = 0;  // 0: none

  int64_t allocations = 0;
  int64_t failAt = 0;  // the request number to fail; 0: none
  bool failPersistent = false;

  TbxGrowZoneProc growZone = nullptr;
  bool inGrowZone = false;
  // The handle whose resize (or duplication) asked the routine for memory.
  TbxHandle growZoneHandle;

  OSErr lastError = kNoErr;
};

Memory g;

// The slot of a live handle, or null.  A zero id or one with zero low bits
// gives index 0xFFFFFFFF, which no table reaches.
inline Slot* Find(TbxHandle h) {
  const uint32_t index = (h.id & kIndexMask) - 1;
  if (index < g.slotCount && g.slots[index].id == h.id) return &g.slots[index];
  return nullptr;
}

// As Find, leaving kNilHandleErr or kMemWZErr when h is no live handle.
inline Slot* Live(TbxHandle h) {
  if (h.id == 0) {
    g.lastError = kNilHandleErr;
    return nullptr;
  }
  Slot* s = Find(h);
  if (!s) g.lastError = kMemWZErr;
  return s;
}

inline int32_t IndexOf(const Slot* s) { return int32_t(s - g.slots); }

// Counts one allocation request; false when an injected failure takes it.
bool CountRequest() {
  ++g.allocations;
  if (g.failAt == 0 || g.allocations < g.failAt) return true;
  if (!g.failPersistent) g.failAt = 0;
  return false;
}

bool WithinLimit(int64_t increase) { return g.limit <= 0 || g.inUse + increase <= g.limit; }

// Memory ran short by `wanted` bytes.  True when the grow-zone routine freed
// something, so the caller tries again.  A shortage met while the routine runs
// fails at once.
bool AskGrowZone(int64_t wanted, TbxHandle forHandle = TbxHandle{}) {
  if (!g.growZone || g.inGrowZone) return false;
  g.inGrowZone = true;
  g.growZoneHandle = forHandle;
  const int32_t freed = g.growZone(int32_t(std::min<int64_t>(wanted, kInt32Max)));
  g.growZoneHandle = TbxHandle{};
  g.inGrowZone = false;
  return freed > 0;
}

bool GrowTable() {
  if (g.slotCapacity >= kMaxSlots) return false;
  const uint32_t want = std::min<uint64_t>(
      kMaxSlots, std::max<uint64_t>(kFirstTableSlots, uint64_t(g.slotCapacity) * 2));
  void* p = std::realloc(static_cast<void*>(g.slots), want * sizeof(Slot));
  if (!p) return false;
  g.slots = static_cast<Slot*>(p);
  g.slotCapacity = want;
  return true;
}

// Makes sure the free list is not empty; false when the table is full or cannot grow.
bool HaveFreeSlot() {
  if (g.freeHead >= 0) return true;
  if (g.slotCount == g.slotCapacity && !GrowTable()) return false;
  g.slots[g.slotCount] = Slot{nullptr, -1, 0, 0, 0};
  g.freeHead = int32_t(g.slotCount++);
  return true;
}

// Takes the head of the free list for a new handle.  Requires HaveFreeSlot().
TbxHandle Claim(char* data, int32_t size) {
  const int32_t index = g.freeHead;
  Slot& s = g.slots[index];
  g.freeHead = s.size;
  s.data = data;
  s.size = size;
  s.capacity = size;
  s.id = (s.id & ~kIndexMask) | uint32_t(index + 1);
  s.state = 0;
  ++g.liveHandles;
  g.inUse += size;
  return TbxHandle{s.id};
}

// A new handle of `size` zero bytes, or, when source is given, a copy of the
// source's data.  The source is looked up again after each grow-zone call, since
// the routine may resize or dispose it.
TbxHandle NewHandle(int32_t size, TbxHandle source) {
  if (!CountRequest()) {
    g.lastError = kMemFullErr;
    return TbxHandle{};
  }
  for (;;) {
    const Slot* from = nullptr;
    if (source) {
      from = Find(source);
      if (!from) {
        g.lastError = kMemWZErr;
        return TbxHandle{};
      }
      size = from->size;
    }
    if (WithinLimit(size)) {
      char* data = nullptr;
      if (size > 0) {
        data = static_cast<char*>(from ? std::malloc(size_t(size)) : std::calloc(1, size_t(size)));
      }
      if ((data || size == 0) && HaveFreeSlot()) {
        // HaveFreeSlot may move the table, so the source is found again.
        if (from && size > 0) std::memcpy(data, Find(source)->data, size_t(size));
        g.lastError = kNoErr;
        return Claim(data, size);
      }
      std::free(data);
    }
    if (!AskGrowZone(size, source)) {
      g.lastError = kMemFullErr;
      return TbxHandle{};
    }
  }
}

// The capacity to obtain when a handle of `capacity` must hold `need` bytes.
int32_t GrownCapacity(int32_t capacity, int32_t need) {
  int64_t c = int64_t(capacity) + std::max<int64_t>(capacity / 2, kMinSpare);
  c = std::max<int64_t>(c, need);
  c = (c + 15) & ~int64_t(15);
  return int32_t(std::min<int64_t>(c, kInt32Max));
}

// Moves an unlocked handle's data to a block of at least `need` bytes.  False
// when none can be had; the data is then where it was.
bool Reallocate(Slot& s, int32_t need) {
  int32_t capacity = GrownCapacity(s.capacity, need);
  void* p = std::realloc(s.data, size_t(capacity));
  if (!p && capacity > need) {
    capacity = need;
    p = std::realloc(s.data, size_t(capacity));
  }
  if (!p) return false;
  s.data = static_cast<char*>(p);
  s.capacity = capacity;
  return true;
}

void Shrink(Slot& s, int32_t size) {
  g.inUse -= s.size - size;
  s.size = size;
  // A locked block may not move, and realloc may move even when shrinking.
  if (s.state & kTbxHandleLocked) return;
  if (s.capacity < kReleaseMinimum || size >= s.capacity / 4) return;
  if (size == 0) {
    std::free(s.data);
    s.data = nullptr;
    s.capacity = 0;
  } else if (void* p = std::realloc(s.data, size_t(size))) {
    s.data = static_cast<char*>(p);
    s.capacity = size;
  }  // else the larger block simply stays
}

// Grows the logical size within the capacity.  The bytes past the old size may
// hold what a shrink left there, so they are cleared.
inline void Extend(Slot& s, int32_t size) {
  std::memset(s.data + s.size, 0, size_t(size - s.size));
  g.inUse += size - s.size;
  s.size = size;
}

enum class GrowResult { kDone, kCannotMove, kShort };

GrowResult Grow(Slot& s, int32_t size) {
  if (size > s.capacity && (s.state & kTbxHandleLocked)) return GrowResult::kCannotMove;
  if (!WithinLimit(int64_t(size) - s.size)) return GrowResult::kShort;
  if (size > s.capacity && !Reallocate(s, size)) return GrowResult::kShort;
  Extend(s, size);
  return GrowResult::kDone;
}

// Everything but the common case of TbxHandleSetSize: shrinking, bad sizes,
// growth past the capacity, a limit or an injected failure pending.
[[gnu::noinline]] void SetSizeSlow(TbxHandle h, Slot* s, int32_t size) {
  if (size < 0) {
    g.lastError = kParamErr;
    return;
  }
  if (size <= s->size) {
    Shrink(*s, size);
    g.lastError = kNoErr;
    return;
  }
  if (!CountRequest()) {
    g.lastError = kMemFullErr;
    return;
  }
  for (;;) {
    const int64_t increase = int64_t(size) - s->size;
    switch (Grow(*s, size)) {
      case GrowResult::kDone: g.lastError = kNoErr; return;
      case GrowResult::kCannotMove: g.lastError = kMemFullErr; return;
      case GrowResult::kShort: break;
    }
    if (!AskGrowZone(increase, h)) {
      g.lastError = kMemFullErr;
      return;
    }
    // The routine may have moved the table, or resized or disposed this handle.
    s = Live(h);
    if (!s) return;
    if (size <= s->size) {
      Shrink(*s, size);
      g.lastError = kNoErr;
      return;
    }
  }
}

void* NewPtr(int32_t size) {
  if (size < 0) {
    g.lastError = kParamErr;
    return nullptr;
  }
  if (!CountRequest()) {
    g.lastError = kMemFullErr;
    return nullptr;
  }
  for (;;) {
    if (WithinLimit(size)) {
      if (char* p = static_cast<char*>(std::calloc(1, kPtrHeader + size_t(size)))) {
        const int64_t logical = size;
        std::memcpy(p, &logical, sizeof logical);
        g.inUse += size;
        g.lastError = kNoErr;
        return p + kPtrHeader;
      }
    }
    if (!AskGrowZone(size)) {
      g.lastError = kMemFullErr;
      return nullptr;
    }
  }
}

}  // namespace

TbxHandle TbxHandleNew(int32_t size) {
  if (size < 0) {
    g.lastError = kParamErr;
    return TbxHandle{};
  }
  return NewHandle(size, TbxHandle{});
}

TbxHandle TbxHandleAllocate(int32_t size) { return TbxHandleNew(size); }

void TbxHandleDispose(TbxHandle h) {
  Slot* s = Live(h);
  if (!s) return;
  std::free(s->data);
  g.inUse -= s->size;
  --g.liveHandles;
  const uint32_t generation = ((s->id >> kGenerationShift) + 1) & 0xFF;
  *s = Slot{nullptr, g.freeHead, 0, generation << kGenerationShift, 0};
  g.freeHead = IndexOf(s);
  g.lastError = kNoErr;
}

void TbxHandleSetSize(TbxHandle h, int32_t size) {
  Slot* s = Live(h);
  if (!s) return;
  // Appends land here: growth within the capacity, nothing to check against.
  if (size > s->size && size <= s->capacity && g.limit <= 0 && g.failAt == 0) {
    ++g.allocations;
    Extend(*s, size);
    g.lastError = kNoErr;
    return;
  }
  SetSizeSlow(h, s, size);
}

int32_t TbxHandleGetSize(TbxHandle h) {
  const Slot* s = Live(h);
  if (!s) return g.lastError;
  g.lastError = kNoErr;
  return s->size;
}

void TbxHandleLock(TbxHandle h) {
  if (Slot* s = Live(h)) {
    s->state |= kTbxHandleLocked;
    g.lastError = kNoErr;
  }
}

void TbxHandleUnlock(TbxHandle h) {
  if (Slot* s = Live(h)) {
    s->state &= uint8_t(~kTbxHandleLocked);
    g.lastError = kNoErr;
  }
}

uint8_t TbxHandleGetState(TbxHandle h) {
  const Slot* s = Live(h);
  if (!s) return 0;
  g.lastError = kNoErr;
  return s->state;
}

void TbxHandleSetState(TbxHandle h, uint8_t state) {
  if (Slot* s = Live(h)) {
    s->state = state;
    g.lastError = kNoErr;
  }
}

void* TbxHandleDeref(TbxHandle h) {
  const Slot* s = Live(h);
  if (!s) return nullptr;
  g.lastError = kNoErr;
  return s->size > 0 ? s->data : nullptr;
}

void* TbxHandleView(TbxHandle h, int32_t* size) {
  const Slot* s = Live(h);
  if (!s) {
    *size = g.lastError;
    return nullptr;
  }
  g.lastError = kNoErr;
  *size = s->size;
  return s->size > 0 ? s->data : nullptr;
}

TbxHandle TbxHandleDuplicate(TbxHandle h) {
  if (!Live(h)) return TbxHandle{};
  return NewHandle(0, h);
}

bool TbxHandleIsValid(TbxHandle h) {
  if (!Live(h)) return false;
  g.lastError = kNoErr;
  return true;
}

OSErr TbxMemoryError() { return g.lastError; }

void TbxMemoryMove(const void* source, void* destination, int32_t count) {
  if (count > 0) std::memmove(destination, source, size_t(count));
  g.lastError = kNoErr;
}

TbxHandle TbxGrowZoneHandle() { return g.growZoneHandle; }

TbxGrowZoneProc TbxGrowZoneSet(TbxGrowZoneProc routine) {
  const TbxGrowZoneProc previous = g.growZone;
  g.growZone = routine;
  g.lastError = kNoErr;
  return previous;
}

int32_t TbxMemoryCompact(int32_t /*wanted*/) {
  g.lastError = kNoErr;
  if (g.limit <= 0) return kInt32Max;
  return int32_t(std::clamp<int64_t>(g.limit - g.inUse, 0, kInt32Max));
}

void* TbxPtrNew(int32_t size) { return NewPtr(size); }

void* TbxPtrAllocate(int32_t size) { return NewPtr(size); }

void TbxPtrDispose(void* p) {
  g.lastError = kNoErr;
  if (!p) return;
  char* block = static_cast<char*>(p) - kPtrHeader;
  int64_t logical;
  std::memcpy(&logical, block, sizeof logical);
  g.inUse -= logical;
  std::free(block);
}

namespace tbx {

int64_t MemoryInUse() { return g.inUse; }

int64_t LiveHandleCount() { return g.liveHandles; }

void SetMemoryLimit(int64_t bytes) { g.limit = std::max<int64_t>(bytes, 0); }

int64_t AllocationCount() { return g.allocations; }

void FailAllocation(int64_t n, bool persistent) {
  g.failAt = n > 0 ? g.allocations + n : 0;
  g.failPersistent = n > 0 && persistent;
}

void ResetMemoryControls() {
  g.limit = 0;
  g.failAt = 0;
  g.failPersistent = false;
  g.growZone = nullptr;
}

}  // namespace tbx
