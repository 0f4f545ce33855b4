#include "language/dialogs/dialog_ids.h"

#include <vector>

namespace {

constexpr uint32_t kMaxSlots = 0xFFFF;
constexpr uint16_t kMaxGeneration = 0x7FFF;

struct Slot {
  DialogContext* context = nullptr;
  uint16_t generation = 1;
};

// Index 0 is never used, so slot numbers start at 1.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);
  return slots;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}

uint32_t IdOf(uint32_t slot, uint16_t generation) { return uint32_t(generation) << 16 | slot; }

}  // namespace

uint32_t DialogIdRegister(DialogContext* context) {
  if (context == nullptr) return 0;
  std::vector<Slot>& slots = Slots();
  uint32_t slot = 0;
  if (!FreeSlots().empty()) {
    slot = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    if (slots.size() > kMaxSlots) return 0;
    slots.emplace_back();
    slot = uint32_t(slots.size() - 1);
  }
  slots[slot].context = context;
  return IdOf(slot, slots[slot].generation);
}

DialogContext* DialogIdResolve(uint32_t id) {
  const uint32_t slot = id & 0xFFFF;
  const std::vector<Slot>& slots = Slots();
  if (slot == 0 || slot >= slots.size()) return nullptr;
  const Slot& s = slots[slot];
  return s.context != nullptr && IdOf(slot, s.generation) == id ? s.context : nullptr;
}

void DialogIdRelease(uint32_t id) {
  if (DialogIdResolve(id) == nullptr) return;
  Slot& s = Slots()[id & 0xFFFF];
  s.context = nullptr;
  s.generation = s.generation >= kMaxGeneration ? 1 : uint16_t(s.generation + 1);
  FreeSlots().push_back(id & 0xFFFF);
}
