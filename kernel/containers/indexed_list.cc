#include "kernel/containers/indexed_list.h"

#include <cstring>
#include <utility>

#include "kernel/containers/memory_mgr.h"

// One level of the tree: 256 slots and the number of them in use.  At the
// bottom level (shift 0) the slots hold objects, above it child nodes.
struct VIndexedList::Node {
  void* slots[256];
  int32_t used;
};

namespace {

constexpr int32_t kMaxIndex = 0x7FFFFFFF;
constexpr int kMaxLevels = 4;

uint32_t SlotOf(uint32_t key, int16_t shift) { return (key >> shift) & 0xFF; }

// The re-indexing rules: the new index of an object, 0 to take it out.
int64_t KeepIndex(int32_t index, int32_t, int32_t) { return index; }

int64_t OpenGap(int32_t index, int32_t position, int32_t count) {
  return index < position ? index : int64_t{index} + count;
}

int64_t CloseRange(int32_t index, int32_t position, int32_t count) {
  if (index < position) return index;
  if (index < int64_t{position} + count) return 0;
  return int64_t{index} - count;
}

// The smallest top shift whose capacity reaches index.
int16_t MinShiftFor(int64_t index) {
  if (index <= 0x100) return 0;
  if (index <= 0x10000) return 8;
  if (index <= 0x1000000) return 16;
  return 24;
}

}  // namespace

VIndexedList::VIndexedList(int32_t maxIndex) : VValueMultiple(-1), topShift_(ShiftFor(maxIndex)) {}

VIndexedList::VIndexedList(const VIndexedList& other)
    : VValueMultiple(-1), topShift_(other.topShift_) {
  if (other.root_) root_ = CopyTree(other.root_, topShift_);
  count_ = root_ ? other.count_ : 0;
}

VIndexedList::~VIndexedList() { RemoveAll(true); }

int16_t VIndexedList::ShiftFor(int32_t maxIndex) {
  uint32_t n = static_cast<uint32_t>(maxIndex);
  if (n >= 0x1000000) return 24;
  if (n & 0xFF0000) return 16;
  if (n & 0xFF00) return 8;
  return 0;
}

int32_t VIndexedList::CapacityFor(int16_t shift) { return shift >= 24 ? kMaxIndex : 256 << shift; }

int32_t VIndexedList::GetCapacity() const { return CapacityFor(topShift_); }

VIndexedList::Node* VIndexedList::NewNode() {
  return static_cast<Node*>(GetMemoryMgr()->NewPtrClear(sizeof(Node)));
}

void VIndexedList::FreeNode(Node* node) { GetMemoryMgr()->DisposePtr(node); }

VObject* VIndexedList::Get(int32_t index) const {
  if (index < 1 || index > GetCapacity()) return nullptr;
  uint32_t key = static_cast<uint32_t>(index) - 1;
  const Node* node = root_;
  for (int16_t shift = topShift_; node != nullptr; shift -= 8) {
    void* slot = node->slots[SlotOf(key, shift)];
    if (shift == 0) return static_cast<VObject*>(slot);
    node = static_cast<const Node*>(slot);
  }
  return nullptr;
}

bool VIndexedList::Set(VObject* object, int32_t index) {
  if (index < 1 || index > GetCapacity()) return false;
  uint32_t key = static_cast<uint32_t>(index) - 1;
  const int levels = topShift_ / 8 + 1;
  Node* path[kMaxLevels];
  uint32_t slot[kMaxLevels];
  void** link = reinterpret_cast<void**>(&root_);
  int level = 0;
  for (; level < levels; ++level) {
    if (*link == nullptr) {
      if (object == nullptr) return true;  // nothing stored there to clear
      Node* node = NewNode();
      if (node == nullptr) break;
      *link = node;
      if (level > 0) ++path[level - 1]->used;
    }
    path[level] = static_cast<Node*>(*link);
    slot[level] = SlotOf(key, static_cast<int16_t>(topShift_ - 8 * level));
    link = &path[level]->slots[slot[level]];
  }
  bool stored = level == levels;
  if (stored) {
    Node* bottom = path[levels - 1];
    void*& cell = bottom->slots[slot[levels - 1]];
    if (cell != nullptr) {
      --count_;
      --bottom->used;
    }
    if (object != nullptr) {
      ++count_;
      ++bottom->used;
    }
    cell = object;
  }
  // Frees the nodes on the path that are now empty (after a clear, or the
  // nodes made for a store whose deeper node could not be allocated).
  for (int l = level - 1; l >= 0 && path[l]->used == 0; --l) {
    FreeNode(path[l]);
    if (l == 0) {
      root_ = nullptr;
    } else {
      path[l - 1]->slots[slot[l - 1]] = nullptr;
      --path[l - 1]->used;
    }
  }
  return stored;
}

void VIndexedList::Remove(int32_t index, bool keep) {
  VObject* object = Get(index);
  if (object == nullptr) return;
  Set(nullptr, index);
  if (!keep) delete object;
}

void VIndexedList::FreeTree(Node* node, int16_t shift, bool keep) {
  for (void* slot : node->slots) {
    if (slot == nullptr) continue;
    if (shift == 0) {
      if (!keep) delete static_cast<VObject*>(slot);
    } else {
      FreeTree(static_cast<Node*>(slot), static_cast<int16_t>(shift - 8), keep);
    }
  }
  FreeNode(node);
}

void VIndexedList::RemoveAll(bool keep) {
  // Detached first, so that an object's destructor finds the list empty.
  Node* root = std::exchange(root_, nullptr);
  count_ = 0;
  if (root) FreeTree(root, topShift_, keep);
}

VIndexedList::Node* VIndexedList::CopyTree(const Node* node, int16_t shift) {
  Node* copy = NewNode();
  if (copy == nullptr) return nullptr;
  if (shift == 0) {
    std::memcpy(copy, node, sizeof(Node));
    return copy;
  }
  for (int i = 0; i < 256; ++i) {
    if (node->slots[i] == nullptr) continue;
    Node* child =
        CopyTree(static_cast<const Node*>(node->slots[i]), static_cast<int16_t>(shift - 8));
    if (child == nullptr) {
      FreeTree(copy, shift, true);
      return nullptr;
    }
    copy->slots[i] = child;
  }
  copy->used = node->used;
  return copy;
}

namespace {

// The lowest key at or above `from` below node (prefix holds the key bits of
// the levels above), or -1.  bounded: the node lies on from's own path, so its
// scan starts at from's slot; elsewhere it starts at 0.
int64_t FindFrom(void* const* slots, int16_t shift, uint32_t from, bool bounded, uint32_t prefix) {
  uint32_t start = bounded ? SlotOf(from, shift) : 0;
  for (uint32_t i = start; i < 256; ++i) {
    void* slot = slots[i];
    if (slot == nullptr) continue;
    uint32_t key = prefix | (i << shift);
    if (shift == 0) return key;
    // A child node begins with its slot array.
    int64_t found = FindFrom(static_cast<void* const*>(slot), static_cast<int16_t>(shift - 8), from,
                             bounded && i == start, key);
    if (found >= 0) return found;
  }
  return -1;
}

int64_t FindLast(void* const* slots, int16_t shift, uint32_t prefix) {
  for (int i = 255; i >= 0; --i) {
    void* slot = slots[i];
    if (slot == nullptr) continue;
    uint32_t key = prefix | (static_cast<uint32_t>(i) << shift);
    if (shift == 0) return key;
    int64_t found = FindLast(static_cast<void* const*>(slot), static_cast<int16_t>(shift - 8), key);
    if (found >= 0) return found;
  }
  return -1;
}

}  // namespace

int64_t VIndexedList::NextKeyFrom(uint32_t key) const {
  if (root_ == nullptr) return -1;
  if (topShift_ < 24 && (key >> (topShift_ + 8)) != 0) return -1;  // beyond reach
  return FindFrom(root_->slots, topShift_, key, true, 0);
}

int32_t VIndexedList::GetLastIndex() const {
  if (root_ == nullptr) return 0;
  return static_cast<int32_t>(FindLast(root_->slots, topShift_, 0) + 1);
}

bool VIndexedList::Rebuild(int16_t shift, Mapping map, int32_t position, int32_t count, bool keep) {
  // The objects are stored into a second tree; only when all of them found
  // their place does it replace this one, so a failed allocation loses nothing.
  VIndexedList fresh(0);
  fresh.topShift_ = shift;
  // Keys stay below 0x7FFFFFFF, so key + 1 fits the 32-bit argument.
  for (int64_t key = NextKeyFrom(0); key >= 0; key = NextKeyFrom(static_cast<uint32_t>(key + 1))) {
    int32_t index = static_cast<int32_t>(key + 1);
    int64_t target = map(index, position, count);
    if (target == 0) continue;
    if (target > kMaxIndex || !fresh.Set(Get(index), static_cast<int32_t>(target))) {
      return false;  // fresh frees its nodes and keeps the objects
    }
  }
  std::swap(root_, fresh.root_);
  std::swap(count_, fresh.count_);
  std::swap(topShift_, fresh.topShift_);
  if (!keep) {
    // fresh now holds the former tree: delete what was mapped out of the list.
    VIndexedIterator it(&fresh);
    while (VObject* object = it.Next()) {
      if (map(it.GetPosition(), position, count) == 0) delete object;
    }
  }
  return true;
}

bool VIndexedList::InsertGap(int32_t position, int32_t count) {
  if (position < 1 || count < 1) return false;
  int32_t last = GetLastIndex();
  if (last < position) return true;
  int64_t newLast = int64_t{last} + count;
  if (newLast > kMaxIndex) return false;
  int16_t shift = topShift_;
  if (newLast > GetCapacity()) shift = MinShiftFor(newLast);
  return Rebuild(shift, OpenGap, position, count, true);
}

bool VIndexedList::DeleteRange(int32_t position, int32_t count, bool keep) {
  if (position < 1 || count < 1) return false;
  if (GetLastIndex() < position) return true;
  return Rebuild(topShift_, CloseRange, position, count, keep);
}

bool VIndexedList::SetMaxIndex(int32_t maxIndex) {
  int16_t shift = ShiftFor(maxIndex);
  int16_t needed = MinShiftFor(GetLastIndex());
  if (shift < needed) shift = needed;
  if (shift == topShift_) return true;
  return Rebuild(shift, KeepIndex, 0, 0, true);
}

VObject* VIndexedIterator::Next() {
  if (list_ == nullptr || list_->IsEmpty() || position_ == 0) return nullptr;
  uint32_t from = 0;
  if (position_ > 0) {
    if (position_ > 0x7FFFFFFE) {
      position_ = 0;
      return nullptr;
    }
    from = static_cast<uint32_t>(position_);  // the key of the index after it
  }
  int64_t key = list_->NextKeyFrom(from);
  if (key < 0) {
    position_ = 0;
    return nullptr;
  }
  position_ = static_cast<int32_t>(key + 1);
  return list_->Get(position_);
}

VObject* VIndexedIterator::GetCurrent() const {
  return position_ > 0 && list_ != nullptr ? list_->Get(position_) : nullptr;
}
