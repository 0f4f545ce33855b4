// Test helpers of the cache zone: a zone checked block by block from the
// outside, through CacheZoneBlocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

#include "engine/zone/cache_zone.h"

namespace cache_zone_test {

inline int32_t Usable() { return (CacheZoneSize() - 108) & ~3; }
inline int32_t Total(const CacheBlockInfo& b) { return 16 + b.size + b.slack; }

// The zone's invariants: the blocks tile the zone proper exactly and end with
// the end marker, every previous link names the block before, free blocks
// have no slack and are never adjacent, the free-bytes figure is the sum of
// the free blocks, every handle's cell points at its data, the rover names a
// block, the index of free blocks names exactly the free blocks, and its
// block-start marks sit exactly on the blocks and count them.
inline testing::AssertionResult ZoneIsConsistent() {
  const std::vector<CacheBlockInfo> blocks = CacheZoneBlocks();
  if (blocks.size() < 2) return testing::AssertionFailure() << "no blocks";
  std::ostringstream why;
  int64_t freeSum = 0;
  bool roverFound = CacheZoneRover() == 0;
  if (blocks.front().previous != 0) why << "first block has a previous link; ";
  for (size_t i = 0; i + 1 < blocks.size(); ++i) {
    const CacheBlockInfo& b = blocks[i];
    if (b.offset == CacheZoneRover()) roverFound = true;
    if (b.size < 0) why << "block " << b.offset << " has size " << b.size << "; ";
    if (blocks[i + 1].offset != b.offset + uint32_t(Total(b)))
      why << "block " << b.offset << " does not reach the next; ";
    if (blocks[i + 1].previous != b.offset)
      why << "block " << blocks[i + 1].offset << " has a wrong previous link; ";
    if (b.flags == 0) {
      freeSum += Total(b);
      if (b.slack != 0) why << "free block " << b.offset << " has slack; ";
      if (b.masterPointer != 0) why << "free block " << b.offset << " has a master pointer; ";
      if (i + 2 < blocks.size() && blocks[i + 1].flags == 0)
        why << "free blocks " << b.offset << " and " << blocks[i + 1].offset << " adjacent; ";
    } else {
      if (!(b.flags & 0x20)) why << "block " << b.offset << " flags " << int(b.flags) << "; ";
      if (b.masterPointer != 0 && b.masterTarget != b.offset + 16)
        why << "block " << b.offset << " is not its cell's target; ";
      if (b.masterPointer != 0 && !CacheHandleInZone(b.handle))
        why << "block " << b.offset << " has no live handle; ";
      if ((b.slack + b.size) % 4 != 0) why << "block " << b.offset << " not a multiple of 4; ";
    }
  }
  const CacheBlockInfo& end = blocks.back();
  if (end.size != -1) why << "last block is no end marker; ";
  if (int64_t(end.offset) - blocks.front().offset != Usable())
    why << "blocks do not tile the zone; ";
  if (freeSum != CacheZoneFreeBytes())
    why << "free bytes " << CacheZoneFreeBytes() << " but the free blocks hold " << freeSum << "; ";
  if (!roverFound) why << "rover " << CacheZoneRover() << " names no block; ";
  std::vector<uint32_t> freeOffsets;
  for (size_t i = 0; i + 1 < blocks.size(); ++i) {
    if (blocks[i].flags == 0) freeOffsets.push_back(blocks[i].offset);
  }
  const std::vector<uint32_t> indexed = CacheZoneIndexedFreeBlocks();
  if (indexed != freeOffsets) {
    why << "the free-block index holds " << indexed.size() << " blocks for " << freeOffsets.size()
        << " free ones";
    for (size_t i = 0; i < std::min(indexed.size(), freeOffsets.size()); ++i) {
      if (indexed[i] != freeOffsets[i]) {
        why << ", first differing at " << indexed[i] << " against " << freeOffsets[i];
        break;
      }
    }
    why << "; ";
  }
  std::vector<uint32_t> startOffsets;
  for (size_t i = 0; i + 1 < blocks.size(); ++i) startOffsets.push_back(blocks[i].offset);
  const std::vector<uint32_t> starts = CacheZoneIndexedBlockStarts();
  if (starts != startOffsets) {
    why << "the index marks " << starts.size() << " block starts for " << startOffsets.size()
        << " blocks";
    for (size_t i = 0; i < std::min(starts.size(), startOffsets.size()); ++i) {
      if (starts[i] != startOffsets[i]) {
        why << ", first differing at " << starts[i] << " against " << startOffsets[i];
        break;
      }
    }
    why << "; ";
  }
  if (CacheZoneIndexedBlockCount() != blocks.size() - 1)
    why << "the index counts " << CacheZoneIndexedBlockCount() << " blocks for "
        << blocks.size() - 1 << "; ";
  const std::string problems = why.str();
  if (problems.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << problems;
}

// The block of a live zone handle (the end marker's entry when none).
inline CacheBlockInfo BlockOf(TbxHandle h) {
  const std::vector<CacheBlockInfo> blocks = CacheZoneBlocks();
  for (const CacheBlockInfo& b : blocks) {
    if (b.flags != 0 && b.handle == h) return b;
  }
  return blocks.empty() ? CacheBlockInfo{} : blocks.back();
}

// The free blocks, in memory order.
inline std::vector<CacheBlockInfo> FreeBlocks() {
  std::vector<CacheBlockInfo> out;
  for (const CacheBlockInfo& b : CacheZoneBlocks()) {
    if (b.flags == 0 && b.size >= 0) out.push_back(b);
  }
  return out;
}

}  // namespace cache_zone_test
