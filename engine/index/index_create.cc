#include "engine/index/index_create.h"

#include <cstring>
#include <vector>

#include "engine/datafile/allocation.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/records/field_descriptors.h"
#include "engine/context/lock_areas.h"

namespace {

// The table header block: DataAddress of the descriptor block at 2, the
// descriptor count (int16) at 6.
constexpr int32_t kTableBlockDescriptors = 2;
constexpr int32_t kTableBlockDescriptorCount = 6;

int32_t BlocksFor(int32_t count) {
  return (count * kIndexDescriptorBytes + kIndexDescriptorRounding - 1) / kIndexDescriptorRounding;
}

DataAddress DescriptorBlockAddress() {
  const CacheLocked b(gDataFile.tableBlock);
  DataAddress at = -1;
  if (b.data()) std::memcpy(&at, b.data() + kTableBlockDescriptors, 4);
  return at;
}

void SetDescriptorBlock(DataAddress at, int16_t count) {
  const CacheLocked b(gDataFile.tableBlock);
  if (!b.data()) return;
  std::memcpy(b.data() + kTableBlockDescriptors, &at, 4);
  std::memcpy(b.data() + kTableBlockDescriptorCount, &count, 2);
  gDataFile.headerChanged = 1;
  gDataFile.dataModified = 1;
}

// Space of bytes in the data file: 55537 when none could be had.
int16_t Allocate(int32_t bytes, DataAddress* out) {
  EngineClearError();
  const DataAddress at = AllocateDataSpaceRetry(bytes, 1, 0);
  if (at <= 0) return LastEngineError != 0 ? LastEngineError : int16_t(kEngineErrDataFull);
  *out = at;
  return 0;
}

IndexDescriptor NewDescriptor(uint8_t kind, const IndexDefinition& def, DataAddress directory,
                              int32_t alphaLength) {
  IndexDescriptor d;
  d.pageCount = 0;
  d.root = -1;
  d.freeHead = -1;
  d.keyKind = kind;
  d.state = 0;
  d.directory = directory;
  d.flags = kIndexFlagChanged | kIndexFlagDirectoryChanged;
  d.halfOrder = uint8_t(IndexOrderForKey(kind, kind == kFieldAlpha ? alphaLength : 0) / 2);
  d.field = def.field;
  d.table = def.table;
  d.depth = def.depth;
  for (int i = 0; i < 5; ++i) d.path[i] = def.path[i];
  return d;
}

// Grows the descriptor handle by one zeroed slot and places the block for
// the new count; on failure everything is as before.
int16_t GrowDescriptors(int16_t* number) {
  const int16_t count = gDataFile.indexCount;
  if (count >= 0x7ffe) return kEngineErrDataFull;
  const int16_t newCount = int16_t(count + 1);
  const DataAddress old = DescriptorBlockAddress();
  DataAddress block = old;
  const bool move = old != -1 && BlocksFor(newCount) > BlocksFor(count);
  if (old == -1 || move) {
    const int32_t bytes =
        old == -1 ? kIndexDescriptorRounding : BlocksFor(newCount) * kIndexDescriptorRounding;
    if (int16_t err = Allocate(bytes, &block)) return err;
  }
  if (!gDataFile.indexDescriptors) {
    gDataFile.indexDescriptors = CacheHandleNew(newCount * kIndexDescriptorBytes, kCacheTagDefault);
    if (!gDataFile.indexDescriptors) {
      if (block != old)
        FreeDataBlocks(block, old == -1 ? kIndexDescriptorRounding
                                        : BlocksFor(newCount) * kIndexDescriptorRounding);
      return kEngineErrMemory;
    }
  } else if (CacheHandleSetSize(gDataFile.indexDescriptors, newCount * kIndexDescriptorBytes) !=
             0) {
    if (block != old) FreeDataBlocks(block, BlocksFor(newCount) * kIndexDescriptorRounding);
    return kEngineErrMemory;
  }
  {
    const CacheLocked l(gDataFile.indexDescriptors);
    std::memset(l.data() + count * kIndexDescriptorBytes, 0, kIndexDescriptorBytes);
  }
  // The new block is had before the old one is given back, so that a
  // failure leaves the old block and the header naming it.
  if (move) {
    if (count > 0) FreeDataBlocks(old, BlocksFor(count) * kIndexDescriptorRounding);
    for (int16_t i = 1; i <= count; ++i) {
      MarkIndexDescriptor(i, kIndexFlagChanged | kIndexFlagDirectoryChanged);
    }
  }
  gDataFile.indexCount = newCount;
  SetDescriptorBlock(block, newCount);
  EngineSizeLockAreas(TableBlockCount(), newCount + 1, kMaxSegments);
  *number = newCount;
  return 0;
}

}  // namespace

bool CompareIndexEntries(const IndexDefinition& a, const IndexDefinition& b) {
  if (a.field != b.field || a.table != b.table) return false;
  const int16_t depth = a.depth < 0 ? 0 : (a.depth > 16 ? 16 : a.depth);
  for (int16_t i = 0; i < depth; ++i) {
    if (a.path[i] != b.path[i]) return false;
  }
  return true;
}

bool IndexDefinitionOf(int16_t index, IndexDefinition* out) {
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d)) return false;
  *out = IndexDefinition{};
  out->kind = kIndexDefinitionBuilding;
  out->field = d.field;
  out->table = d.table;
  out->depth = d.depth;
  for (int i = 0; i < 5; ++i) out->path[i] = d.path[i];
  return true;
}

int16_t CreateIndexDescriptor(uint8_t keyKind, const IndexDefinition& definition,
                              int32_t alphaLength) {
  DataAddress directory = 0;
  int16_t err = Allocate(kIndexPageDirectoryBytes, &directory);
  // The space may hold anything (a grown segment is filled with 0xFF, freed
  // space keeps old bytes): a directory must start with no address pages.
  if (err == 0) {
    const std::vector<uint8_t> zeros(kIndexPageDirectoryBytes, 0);
    err = WriteAtDataAddress(zeros.data(), kIndexPageDirectoryBytes, directory, 0);
    if (err != 0) FreeDataBlocks(directory, kIndexPageDirectoryBytes);
  }
  int16_t number = -1;
  if (err == 0) {
    for (int16_t i = 1; i <= gDataFile.indexCount && number < 0; ++i) {
      IndexDescriptor d;
      if (GetIndexDescriptor(i, &d) && d.keyKind == kIndexFreeSlotKind) number = i;
    }
    if (number < 0) {
      err = GrowDescriptors(&number);
      if (err != 0) {
        FreeDataBlocks(directory, kIndexPageDirectoryBytes);
        number = -1;
      }
    }
  }
  if (err != 0) {
    EngineSetError(err);
    HandleEngineError(kIndexCreateErrorContext, err, definition.table, 0);
    return -1;
  }
  // A reused slot's run-time handles were disposed by its drop.
  {
    const CacheLocked l(gDataFile.indexDescriptors);
    std::memset(l.data() + (number - 1) * kIndexDescriptorBytes + kIndexDescRunTime1, 0, 8);
  }
  PutIndexDescriptor(number, NewDescriptor(keyKind, definition, directory, alphaLength));
  MarkIndexDescriptor(number, kIndexFlagChanged | kIndexFlagDirectoryChanged);
  EngineClearError();
  return number;
}
