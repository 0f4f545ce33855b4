#include "kernel/containers/pool_allocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

VPoolAllocator* gPoolAllocator = nullptr;

namespace {

// Offsets in a chunk (see the table in the header).
constexpr uint32_t kChunkHeaderSize = 16;
constexpr uint32_t kChunkNextOffset = 8;
constexpr uint32_t kFirstBlockOffset = kChunkHeaderSize;
constexpr uint32_t kEndMarkerSize = 8;
constexpr int32_t kEndMarkerSizeField = -1;

// A block is split when the rest can hold a header and a minimal block.
constexpr uint32_t kSplitMargin =
    VPoolAllocator::kBlockHeaderSize + VPoolAllocator::kMinBlockSize;  // 28

// The limit refuses growth only when less than this remains under it.
constexpr uint32_t kLimitSlack = 4096;

// Links of a free block, 32-bit references in its first 16 data bytes.
enum Link : uint32_t { kSmaller = 0, kLarger = 1, kParent = 2, kChain = 3 };

uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

uint32_t PrevDelta(const uint8_t* h) { return Get32(h); }
void SetPrevDelta(uint8_t* h, uint32_t delta) { Put32(h, delta); }
int32_t SizeField(const uint8_t* h) { return static_cast<int32_t>(Get32(h + 4)); }
void SetSizeField(uint8_t* h, int32_t size) { Put32(h + 4, static_cast<uint32_t>(size)); }
uint32_t RequestedField(const uint8_t* h) { return Get32(h + 8); }
void SetRequestedField(uint8_t* h, uint32_t size) { Put32(h + 8, size); }

uint32_t GetLink(const uint8_t* h, Link l) {
  return Get32(h + VPoolAllocator::kBlockHeaderSize + 4 * l);
}
void SetLink(uint8_t* h, Link l, uint32_t ref) {
  Put32(h + VPoolAllocator::kBlockHeaderSize + 4 * l, ref);
}

const uint8_t* HeaderOf(const void* address) {
  return static_cast<const uint8_t*>(address) - VPoolAllocator::kBlockHeaderSize;
}

uint32_t DataSize(int32_t sizeField) {
  return sizeField < 0 ? static_cast<uint32_t>(-sizeField) : static_cast<uint32_t>(sizeField);
}

}  // namespace

VPoolAllocator::VPoolAllocator() { AddChunk(kMinChunkCapacity); }

VPoolAllocator::~VPoolAllocator() { FreeAll(); }

// ---- references ------------------------------------------------------------

const VPoolAllocator::Chunk* VPoolAllocator::ChunkOfRef(Ref ref) const {
  // The last chunk whose reference base is at most ref.
  auto it = std::upper_bound(chunks_.begin(), chunks_.end(), ref,
                             [](Ref r, const Chunk& c) { return r < c.refBase; });
  if (it == chunks_.begin()) return nullptr;
  --it;
  return ref - it->refBase < it->bytes ? &*it : nullptr;
}

uint8_t* VPoolAllocator::At(Ref ref) const {
  const Chunk* c = ChunkOfRef(ref);
  return c->base + (ref - c->refBase);
}

VPoolAllocator::Ref VPoolAllocator::RefOf(const uint8_t* header) const {
  auto p = reinterpret_cast<uintptr_t>(header);
  auto it = std::upper_bound(
      byAddress_.begin(), byAddress_.end(), p,
      [this](uintptr_t a, uint32_t i) { return a < reinterpret_cast<uintptr_t>(chunks_[i].base); });
  if (it == byAddress_.begin()) return 0;
  const Chunk& c = chunks_[*(it - 1)];
  uintptr_t offset = p - reinterpret_cast<uintptr_t>(c.base);
  if (offset < kFirstBlockOffset || offset >= c.bytes) return 0;
  return c.refBase + static_cast<uint32_t>(offset);
}

// ---- chunks ----------------------------------------------------------------

bool VPoolAllocator::AddChunk(uint32_t capacity) {
  uint64_t bytes = uint64_t{capacity} + kChunkOverhead;
  uint64_t refBase = chunks_.empty() ? 0 : uint64_t{chunks_.back().refBase} + chunks_.back().bytes;
  // References and the total capacity are 32-bit.
  if (refBase + bytes > UINT32_MAX || uint64_t{totalCapacity_} + capacity > UINT32_MAX) {
    return false;
  }
  try {
    chunks_.reserve(chunks_.size() + 1);
    byAddress_.reserve(byAddress_.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto* base = static_cast<uint8_t*>(std::malloc(bytes));
  if (!base) return false;

  Put32(base, capacity);
  Put32(base + 4, static_cast<uint32_t>(refBase));
  uint8_t* none = nullptr;
  std::memcpy(base + kChunkNextOffset, &none, sizeof none);
  if (!chunks_.empty()) std::memcpy(chunks_.back().base + kChunkNextOffset, &base, sizeof base);

  uint8_t* first = base + kFirstBlockOffset;
  SetPrevDelta(first, 0);
  SetSizeField(first, static_cast<int32_t>(capacity));
  SetRequestedField(first, 0);
  uint8_t* end = first + kBlockHeaderSize + capacity;
  SetPrevDelta(end, kBlockHeaderSize + capacity);
  SetSizeField(end, kEndMarkerSizeField);

  chunks_.push_back(Chunk{base, static_cast<uint32_t>(refBase), static_cast<uint32_t>(bytes)});
  auto index = static_cast<uint32_t>(chunks_.size() - 1);
  auto pos =
      std::upper_bound(byAddress_.begin(), byAddress_.end(), index, [this](uint32_t a, uint32_t b) {
        return reinterpret_cast<uintptr_t>(chunks_[a].base) <
               reinterpret_cast<uintptr_t>(chunks_[b].base);
      });
  byAddress_.insert(pos, index);
  ++chunkCount_;
  totalCapacity_ += capacity;
  TreeInsert(static_cast<Ref>(refBase) + kFirstBlockOffset);
  return true;
}

bool VPoolAllocator::Grow(uint32_t rounded) {
  if (limit_ != 0) {
    uint64_t after = uint64_t{totalCapacity_} + rounded;
    int64_t remaining = int64_t{limit_} - int64_t{totalCapacity_};
    if (after > limit_ && remaining < int64_t{kLimitSlack}) return false;
  }
  return AddChunk(std::max(rounded, kMinChunkCapacity));
}

void VPoolAllocator::FreeAll() {
  for (const Chunk& c : chunks_) std::free(c.base);
  chunks_.clear();
  byAddress_.clear();
  chunkCount_ = 0;
  totalCapacity_ = 0;
  root_ = 0;
}

// ---- allocation ------------------------------------------------------------

void* VPoolAllocator::Allocate(uint32_t size) {
  if (size > kMaxRequest) return nullptr;
  uint32_t rounded = (size + 3) & ~3u;
  if (rounded < kMinBlockSize) rounded = kMinBlockSize;
  for (;;) {
    Ref block = TakeBestFit(rounded);
    if (!block && growthEnabled_ && Grow(rounded)) block = TakeBestFit(rounded);
    if (block) return Carve(block, rounded, size);
    if (!lowMemoryProc_ || lowMemoryProc_(size) == 0) return nullptr;
  }
}

VPoolAllocator::Ref VPoolAllocator::TakeBestFit(uint32_t rounded) {
  Ref candidate = 0;
  Ref node = root_;
  while (node) {
    const uint8_t* h = At(node);
    uint32_t size = static_cast<uint32_t>(SizeField(h));
    if (size == rounded) {
      Ref chained = GetLink(h, kChain);
      Ref taken = chained ? chained : node;
      TreeRemove(taken);
      return taken;
    }
    if (size > rounded) {
      candidate = node;
      node = GetLink(h, kSmaller);
    } else {
      node = GetLink(h, kLarger);
    }
  }
  if (candidate) TreeRemove(candidate);
  return candidate;
}

void* VPoolAllocator::Carve(Ref block, uint32_t rounded, uint32_t requested) {
  uint8_t* h = At(block);
  uint32_t size = static_cast<uint32_t>(SizeField(h));
  if (uint64_t{size} >= uint64_t{rounded} + kSplitMargin) {
    // The front serves the request; the rest becomes a free block.
    uint32_t restSize = size - rounded - kBlockHeaderSize;
    uint8_t* rest = h + kBlockHeaderSize + rounded;
    SetPrevDelta(rest, kBlockHeaderSize + rounded);
    SetSizeField(rest, static_cast<int32_t>(restSize));
    SetPrevDelta(rest + kBlockHeaderSize + restSize, kBlockHeaderSize + restSize);
    TreeInsert(block + kBlockHeaderSize + rounded);
    size = rounded;
  }
  SetSizeField(h, -static_cast<int32_t>(size));
  SetRequestedField(h, requested);
  return h + kBlockHeaderSize;
}

void VPoolAllocator::Free(void* address) {
  if (!address) return;
  uint8_t* h = static_cast<uint8_t*>(address) - kBlockHeaderSize;
  Ref block = RefOf(h);
  if (!block) return;
  uint32_t size = DataSize(SizeField(h));
  SetSizeField(h, static_cast<int32_t>(size));

  // Absorb a free next block (the end marker's size is negative).
  uint8_t* next = h + kBlockHeaderSize + size;
  if (SizeField(next) > 0) {
    TreeRemove(block + kBlockHeaderSize + size);
    size += static_cast<uint32_t>(SizeField(next)) + kBlockHeaderSize;
    SetSizeField(h, static_cast<int32_t>(size));
    SetPrevDelta(h + kBlockHeaderSize + size, kBlockHeaderSize + size);
  }
  // Let a free previous block absorb this one.
  uint32_t delta = PrevDelta(h);
  if (delta != 0) {
    uint8_t* prev = h - delta;
    if (SizeField(prev) > 0) {
      Ref prevRef = block - delta;
      TreeRemove(prevRef);
      size += static_cast<uint32_t>(SizeField(prev)) + kBlockHeaderSize;
      SetSizeField(prev, static_cast<int32_t>(size));
      SetPrevDelta(prev + kBlockHeaderSize + size, kBlockHeaderSize + size);
      block = prevRef;
    }
  }
  TreeInsert(block);
}

// ---- the free tree ---------------------------------------------------------

void VPoolAllocator::TreeInsert(Ref block) {
  uint8_t* b = At(block);
  int32_t size = SizeField(b);
  SetLink(b, kSmaller, 0);
  SetLink(b, kLarger, 0);
  SetLink(b, kChain, 0);
  if (!root_) {
    SetLink(b, kParent, 0);
    root_ = block;
    return;
  }
  Ref node = root_;
  for (;;) {
    uint8_t* n = At(node);
    int32_t nodeSize = SizeField(n);
    if (size == nodeSize) {
      // Chained directly behind the node of its size.
      Ref after = GetLink(n, kChain);
      SetLink(b, kParent, node);
      SetLink(b, kChain, after);
      if (after) SetLink(At(after), kParent, block);
      SetLink(n, kChain, block);
      return;
    }
    Link side = size < nodeSize ? kSmaller : kLarger;
    Ref child = GetLink(n, side);
    if (!child) {
      SetLink(n, side, block);
      SetLink(b, kParent, node);
      return;
    }
    node = child;
  }
}

void VPoolAllocator::TreeRemove(Ref block) {
  uint8_t* b = At(block);
  Ref parent = GetLink(b, kParent);
  if (parent && GetLink(At(parent), kChain) == block) {
    // A member of a same-size chain: unlink it.
    Ref after = GetLink(b, kChain);
    SetLink(At(parent), kChain, after);
    if (after) SetLink(At(after), kParent, parent);
    return;
  }

  Ref smaller = GetLink(b, kSmaller);
  Ref larger = GetLink(b, kLarger);
  Ref replacement;
  if (Ref chained = GetLink(b, kChain)) {
    // The next block of the same size takes the node's place.
    replacement = chained;
    uint8_t* r = At(replacement);
    SetLink(r, kSmaller, smaller);
    SetLink(r, kLarger, larger);
    if (smaller) SetLink(At(smaller), kParent, replacement);
    if (larger) SetLink(At(larger), kParent, replacement);
  } else if (!larger) {
    replacement = smaller;
  } else if (!smaller) {
    replacement = larger;
  } else {
    // The rightmost node of the smaller subtree takes the node's place.
    replacement = smaller;
    while (Ref right = GetLink(At(replacement), kLarger)) replacement = right;
    uint8_t* r = At(replacement);
    if (replacement != smaller) {
      Ref rParent = GetLink(r, kParent);
      Ref rSmaller = GetLink(r, kSmaller);
      SetLink(At(rParent), kLarger, rSmaller);
      if (rSmaller) SetLink(At(rSmaller), kParent, rParent);
      SetLink(r, kSmaller, smaller);
      SetLink(At(smaller), kParent, replacement);
    }
    SetLink(r, kLarger, larger);
    SetLink(At(larger), kParent, replacement);
  }

  if (replacement) SetLink(At(replacement), kParent, parent);
  if (!parent) {
    root_ = replacement;
  } else {
    uint8_t* p = At(parent);
    SetLink(p, GetLink(p, kSmaller) == block ? kSmaller : kLarger, replacement);
  }
}

// ---- inspection ------------------------------------------------------------

uint32_t VPoolAllocator::BlockSize(const void* address) {
  return DataSize(SizeField(HeaderOf(address)));
}

uint32_t VPoolAllocator::RequestedSize(const void* address) {
  return RequestedField(HeaderOf(address));
}

std::vector<VPoolAllocator::BlockInfo> VPoolAllocator::Blocks() const {
  std::vector<BlockInfo> blocks;
  for (uint32_t ci = 0; ci < chunks_.size(); ++ci) {
    const uint8_t* h = chunks_[ci].base + kFirstBlockOffset;
    for (int32_t size; (size = SizeField(h)) != kEndMarkerSizeField;
         h += kBlockHeaderSize + DataSize(size)) {
      blocks.push_back(BlockInfo{ci, h + kBlockHeaderSize, size});
    }
  }
  return blocks;
}

std::string VPoolAllocator::CheckConsistency() const {
  std::unordered_set<Ref> freeBlocks;
  uint64_t capacitySum = 0;
  for (uint32_t ci = 0; ci < chunks_.size(); ++ci) {
    const Chunk& c = chunks_[ci];
    auto where = [ci]() { return "chunk " + std::to_string(ci) + ": "; };
    uint32_t capacity = Get32(c.base);
    capacitySum += capacity;
    if (Get32(c.base + 4) != c.refBase) return where() + "reference base differs";
    if (c.bytes != capacity + kChunkOverhead) return where() + "size differs from capacity";
    uint8_t* next;
    std::memcpy(&next, c.base + kChunkNextOffset, sizeof next);
    if (next != (ci + 1 < chunks_.size() ? chunks_[ci + 1].base : nullptr)) {
      return where() + "next-chunk link broken";
    }
    uint32_t offset = kFirstBlockOffset;
    uint32_t expectedDelta = 0;
    bool previousFree = false;
    for (;;) {
      if (uint64_t{offset} + kEndMarkerSize > c.bytes) return where() + "blocks pass the chunk end";
      const uint8_t* h = c.base + offset;
      auto at = [&]() { return where() + "block at " + std::to_string(offset) + ": "; };
      if (PrevDelta(h) != expectedDelta) return at() + "previous-block link broken";
      int32_t size = SizeField(h);
      if (size == kEndMarkerSizeField) {
        if (offset != kFirstBlockOffset + kBlockHeaderSize + capacity) {
          return at() + "end marker misplaced";
        }
        break;
      }
      uint32_t data = DataSize(size);
      if (data < kMinBlockSize) return at() + "block below 16 bytes";
      if (uint64_t{offset} + kBlockHeaderSize + data + kEndMarkerSize > c.bytes) {
        return at() + "block passes the chunk end";
      }
      if (size > 0) {
        if (previousFree) return at() + "two free neighbours";
        freeBlocks.insert(c.refBase + offset);
      }
      previousFree = size > 0;
      expectedDelta = kBlockHeaderSize + data;
      offset += expectedDelta;
    }
  }
  if (chunkCount_ != chunks_.size()) return "chunk count differs";
  if (totalCapacity_ != capacitySum) return "total capacity differs";
  for (size_t i = 1; i < byAddress_.size(); ++i) {
    if (chunks_[byAddress_[i - 1]].base >= chunks_[byAddress_[i]].base) {
      return "address index out of order";
    }
  }
  if (byAddress_.size() != chunks_.size()) return "address index incomplete";

  // Walk the tree; every reference is checked against the free blocks before
  // it is followed.
  std::unordered_set<Ref> seen;
  auto visit = [&](Ref ref) -> std::string {
    if (!freeBlocks.count(ref)) return "tree holds " + std::to_string(ref) + ", no free block";
    if (!seen.insert(ref).second) return "tree holds " + std::to_string(ref) + " twice";
    return "";
  };
  struct Pending {
    Ref node;
    Ref parent;
    int64_t low, high;  // sizes allowed strictly between
  };
  std::vector<Pending> stack;
  if (root_) stack.push_back({root_, 0, 0, INT64_MAX});
  while (!stack.empty()) {
    Pending p = stack.back();
    stack.pop_back();
    if (std::string e = visit(p.node); !e.empty()) return e;
    const uint8_t* h = At(p.node);
    int32_t size = SizeField(h);
    auto at = [&p]() { return "tree node " + std::to_string(p.node) + ": "; };
    if (GetLink(h, kParent) != p.parent) return at() + "parent link broken";
    if (size <= p.low || size >= p.high) return at() + "out of size order";
    Ref previous = p.node;
    for (Ref c = GetLink(h, kChain); c; c = GetLink(At(c), kChain)) {
      if (std::string e = visit(c); !e.empty()) return e;
      const uint8_t* ch = At(c);
      if (SizeField(ch) != size) return at() + "chained block of another size";
      if (GetLink(ch, kParent) != previous) return at() + "chain back link broken";
      if (GetLink(ch, kSmaller) || GetLink(ch, kLarger)) return at() + "chained block has children";
      previous = c;
    }
    if (Ref s = GetLink(h, kSmaller)) stack.push_back({s, p.node, p.low, size});
    if (Ref l = GetLink(h, kLarger)) stack.push_back({l, p.node, size, p.high});
  }
  if (seen.size() != freeBlocks.size()) return "free block missing from the tree";
  return "";
}

// ---- the global pool -------------------------------------------------------

bool CreateGlobalPoolAllocator() {
  if (!gPoolAllocator) gPoolAllocator = new (std::nothrow) VPoolAllocator();
  return gPoolAllocator != nullptr;
}

void DeleteGlobalPoolAllocator() {
  if (gPoolAllocator) gPoolAllocator->FreeAll();
  delete gPoolAllocator;
  gPoolAllocator = nullptr;
}
