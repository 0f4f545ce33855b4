#include "kernel/system/host_objects.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kMaxSlots = 0xFFFF;
constexpr uint16_t kMaxGeneration = 0x7FFF;

struct Slot {
  void* object = nullptr;
  int32_t size = 0;
  uint16_t generation = 1;
  HostObjectKind kind = HostObjectKind::kNone;
  bool readOnly = false;
};

std::mutex registry_lock;
// Index 0 is never used: slot numbers start at 1 so that no id is 0.
std::vector<Slot> slots(1);
std::vector<uint32_t> free_slots;

uint32_t MakeId(uint32_t slot, uint16_t generation) { return (uint32_t(generation) << 16) | slot; }

// The live slot of id, or null for an unknown or stale one.  Requires the lock.
Slot* LiveSlot(uint32_t id) {
  const uint32_t slot = id & 0xFFFF;
  const uint32_t generation = id >> 16;
  if (slot == 0 || slot >= slots.size()) return nullptr;
  Slot& s = slots[slot];
  if (s.kind == HostObjectKind::kNone || s.generation != generation) return nullptr;
  return &s;
}

// A free slot number, 0 when none can be had.  Requires the lock.
uint32_t TakeSlot() {
  if (!free_slots.empty()) {
    const uint32_t slot = free_slots.back();
    free_slots.pop_back();
    return slot;
  }
  if (slots.size() > kMaxSlots) return 0;
  try {
    slots.emplace_back();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return uint32_t(slots.size() - 1);
}

uint32_t Register(HostObjectKind kind, void* object, int32_t size, bool readOnly) {
  if (object == nullptr || kind == HostObjectKind::kNone || size < 0) return 0;
  const std::lock_guard<std::mutex> hold(registry_lock);
  const uint32_t slot = TakeSlot();
  if (slot == 0) return 0;
  Slot& s = slots[slot];
  s.object = object;
  s.size = size;
  s.kind = kind;
  s.readOnly = readOnly;
  return MakeId(slot, s.generation);
}

// The live slot of id under kind holding minSize bytes, or null.  Requires
// the lock.
const Slot* SlotOf(uint32_t id, HostObjectKind kind, int32_t minSize) {
  const Slot* s = LiveSlot(id);
  return s == nullptr || s->kind != kind || s->size < minSize ? nullptr : s;
}

}  // namespace

uint32_t HostObjectRegister(HostObjectKind kind, void* object, int32_t size) {
  return Register(kind, object, size, false);
}

uint32_t HostObjectRegisterReadOnly(HostObjectKind kind, const void* object, int32_t size) {
  // Never written through: HostObjectResolve refuses the slot.
  return Register(kind, const_cast<void*>(object), size, true);
}

void* HostObjectResolve(uint32_t id, HostObjectKind kind, int32_t minSize) {
  const std::lock_guard<std::mutex> hold(registry_lock);
  const Slot* s = SlotOf(id, kind, minSize);
  return s == nullptr || s->readOnly ? nullptr : s->object;
}

const void* HostObjectResolveRead(uint32_t id, HostObjectKind kind, int32_t minSize) {
  const std::lock_guard<std::mutex> hold(registry_lock);
  const Slot* s = SlotOf(id, kind, minSize);
  return s == nullptr ? nullptr : s->object;
}

int32_t HostObjectSize(uint32_t id, HostObjectKind kind) {
  const std::lock_guard<std::mutex> hold(registry_lock);
  const Slot* s = LiveSlot(id);
  return s == nullptr || s->kind != kind ? -1 : s->size;
}

bool HostObjectRelease(uint32_t id) {
  const std::lock_guard<std::mutex> hold(registry_lock);
  Slot* s = LiveSlot(id);
  if (s == nullptr) return false;
  s->object = nullptr;
  s->size = 0;
  s->kind = HostObjectKind::kNone;
  s->readOnly = false;
  // The next id of this slot differs from every one handed out before it
  // until the generation wraps after 32,767 uses of the slot.
  s->generation = s->generation == kMaxGeneration ? 1 : uint16_t(s->generation + 1);
  try {
    free_slots.push_back(id & 0xFFFF);
  } catch (const std::bad_alloc&) {
    // The slot is lost to reuse; the id is dead all the same.
  }
  return true;
}
