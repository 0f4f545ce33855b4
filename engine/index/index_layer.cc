#include "engine/index/index_layer.h"

#include <cstring>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_pending.h"
#include "engine/index/index_read_ahead.h"
#include "engine/index/index_transaction.h"
#include "engine/index/index_tree.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/cache/cache_write_buffer.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/cache/flush_index_hooks.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/lock_areas.h"
#include "engine/index/index_lookup.h"
#include "engine/records/record_index_hooks.h"
#include "engine/records/record_save_hooks.h"
#include "resources/pseudo/swap_template.h"

namespace {

using KeyUpdate = int16_t (*)(const IndexKeyValue&, int32_t);

int16_t Update(int16_t index, const FieldValueCell& cell, int32_t record, KeyUpdate update) {
  if (!IndexNumberValid(index)) {
    ReportFieldIndexError(kIndexErrorContext, kEngineErrBadIndexPage, index, record, 0);
    return 0;
  }
  IndexDescriptor d;
  GetIndexDescriptor(index, &d);
  if (d.keyKind == kIndexFreeSlotKind) return 0;
  if (!BeginIndexUpdate(index)) return EngineSetError(kEngineErrBadIndexPage);
  const int16_t err = update(IndexKeyFromCell(d.keyKind, cell), record);
  EndIndexUpdate();
  return err;
}

int16_t Insert(const IndexKeyValue& key, int32_t record) { return IndexInsertKey(key, record); }
int16_t Remove(const IndexKeyValue& key, int32_t record) { return IndexDeleteKey(key, record); }

int32_t CollectDirty(FlushIndexPageRef* out, int32_t capacity, int32_t* skipped) {
  std::vector<IndexDirtyPage> dirty;
  IndexDirtyPages(&dirty);
  int32_t n = 0;
  for (const IndexDirtyPage& d : dirty) {
    if (n >= capacity) break;
    const TbxHandle h = IndexPageCacheLookup(d.page, d.index, false);
    if (!h) {
      IndexPageWritten(d.index, d.page, d.stamp);  // gone from the cache: nothing to write
      continue;
    }
    if (!IndexPageGet8(h, kPageToWrite)) continue;
    if (IndexPageGet16(h, kPageHoldCount) > 0 || BitLockIsSet(&gLockIndexCache[0], d.index)) {
      ++*skipped;
      continue;
    }
    out[n++] = {d.index, d.page, IndexPageGet32(h, kPageAddress)};
  }
  return n;
}

int16_t WritePage(VCacheManager* manager, const FlushIndexPageRef& ref) {
  const TbxHandle h = IndexPageCacheLookup(ref.page, ref.index, false);
  if (!h || !IndexPageGet8(h, kPageToWrite)) return 0;
  uint32_t stamp = 0;
  std::vector<IndexDirtyPage> dirty;
  IndexDirtyPages(&dirty);
  for (const IndexDirtyPage& d : dirty) {
    if (d.index == ref.index && d.page == ref.page) stamp = d.stamp;
  }
  std::vector<uint8_t> stored;
  if (!IndexPageStoredForm(h, !gDataFile.native, &stored)) return 0;
  const DataAddress at = IndexPageGet32(h, kPageAddress);
  if (at < 1) return 0;
  const int16_t index = ref.index;
  const int32_t page = ref.page;
  return manager->buffer->Write(at, true, stored.data(), int32_t(stored.size()), nullptr, 0,
                                nullptr, 0,
                                [index, page, stamp] { IndexPageWritten(index, page, stamp); });
}

int16_t WriteDescriptors(VCacheManager* manager) { return IndexFlushWriteDescriptors(manager); }

}  // namespace

int16_t IndexHookInsertKey(int16_t index, const FieldValueCell& key, int32_t record, int16_t,
                           int16_t) {
  return Update(index, key, record, Insert);
}

int16_t IndexHookRemoveKey(int16_t index, const FieldValueCell& key, int32_t record, int16_t,
                           int16_t) {
  return Update(index, key, record, Remove);
}

int16_t IndexFlushWriteDescriptors(VCacheManager* manager) {
  const int16_t count = gDataFile.indexCount;
  if (count < 1 || !gDataFile.indexDescriptors || !gDataFile.tableBlock) return 0;
  DataAddress block = -1;
  int16_t stored = 0;
  {
    const CacheLocked b(gDataFile.tableBlock);
    if (!b.data()) return 0;
    std::memcpy(&block, b.data() + 2, 4);
    std::memcpy(&stored, b.data() + 6, 2);
  }
  if (block < 1 || stored < count) return 0;
  std::vector<uint32_t> stamps;
  bool changed = false;
  for (int16_t i = 1; i <= count; ++i) {
    IndexDescriptor d;
    GetIndexDescriptor(i, &d);
    changed = changed || (d.flags & kIndexFlagChanged);
    stamps.push_back(IndexDescriptorStamp(i));
  }
  if (!changed) return 0;
  std::vector<uint8_t> bytes(size_t(count) * kIndexDescriptorBytes);
  {
    const CacheLocked l(gDataFile.indexDescriptors);
    std::memcpy(bytes.data(), l.data(), bytes.size());
  }
  for (int16_t i = 0; i < count; ++i) {
    uint8_t* d = bytes.data() + i * kIndexDescriptorBytes;
    std::memset(d + kIndexDescRunTime1, 0, 8);
    if (!gDataFile.native) {
      SwapTemplateToFile(49, d, 0, nullptr, kIndexDescriptorBytes);
    }
  }
  // The whole block in one write: it owns its blocks, so the rounding zeros
  // fall in its own space.
  return manager->buffer->Write(block, true, bytes.data(), int32_t(bytes.size()), nullptr, 0,
                                nullptr, 0, [stamps] {
                                  for (size_t i = 0; i < stamps.size(); ++i) {
                                    const auto index = int16_t(i + 1);
                                    if (IndexDescriptorStamp(index) == stamps[i]) {
                                      ClearIndexDescriptorChanged(index);
                                    }
                                  }
                                });
}

void InstallIndexLayer() {
  FlushIndexHooks f;
  f.collect_dirty_pages = CollectDirty;
  f.write_page = WritePage;
  f.write_descriptors = WriteDescriptors;
  f.start_indexing_if_due = StartIndexingProcessIfDue;
  SetFlushIndexHooks(f);
  RecordIndexHooks r;
  r.insert_key = IndexHookInsertKey;
  r.remove_key = IndexHookRemoveKey;
  SetRecordIndexHooks(r);
  RecordIndexLookupHooks lookup;
  lookup.find_other_key = IndexFindOtherKey;
  lookup.find_related = IndexFindRelated;
  SetRecordIndexLookupHooks(lookup);
  SetIndexRebuildMarkProc(&MarkIndexForRebuild);
}

void ResetIndexLayerForTests() {
  ResetIndexTransactionsForTests();
  ResetIndexReadAheadForTests();
  SetCompareVariableNames(nullptr);
  ResetIndexPagesForTests();
  ResetIndexDescriptorStampsForTests();
  gIndexBuildJob = IndexBuildJob{};
  ResetFlushIndexHooksForTests();
  ResetRecordIndexHooksForTests();
  SetRecordIndexLookupHooks(RecordIndexLookupHooks{});
}
