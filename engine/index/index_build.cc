#include "engine/index/index_build.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_subtable.h"
#include "engine/index/index_tree.h"
#include "engine/datafile/address_table.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/text_compare.h"

IndexBuildState gIndexBuild;

namespace {

IndexProgressHooks gHooks;

template <typename T>
T As(const uint8_t* bytes) {
  T v;
  std::memcpy(&v, bytes, sizeof(T));
  return v;
}

// -1, 0, 1 as a is below, equal to or above b in tree order.
int KeyOrder(uint8_t kind, const IndexKeyValue& a, const IndexKeyValue& b) {
  switch (kind) {
    case kFieldAlpha: {
      const int16_t c = TextCompare(a.alpha + 1, b.alpha + 1, a.alpha[0], b.alpha[0], false);
      return c == 0 ? 0 : (c == 1 ? 1 : -1);
    }
    case kFieldReal: {
      // A NaN sorts first, so that the sort has a strict order.
      const bool an = std::isnan(a.real), bn = std::isnan(b.real);
      if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
      return a.real == b.real ? 0 : (a.real > b.real ? 1 : -1);
    }
    case kFieldDate: {
      const DateRec x = As<DateRec>(a.bytes), y = As<DateRec>(b.bytes);
      if (DateEqual(x, y)) return 0;
      return DateGreaterOrEqual(x, y) ? 1 : -1;
    }
    case kFieldBoolean:
    case kFieldInteger: {
      const int16_t x = As<int16_t>(a.bytes), y = As<int16_t>(b.bytes);
      return x == y ? 0 : (x > y ? 1 : -1);
    }
    case kFieldLongInteger:
    case kFieldTime: {
      const int32_t x = As<int32_t>(a.bytes), y = As<int32_t>(b.bytes);
      return x == y ? 0 : (x > y ? 1 : -1);
    }
    default: return 0;  // 8-byte values have no order of their own
  }
}

bool Quitting() {
  const CacheFlushQuitHooks& h = GetCacheFlushQuitHooks();
  return h.quitting && h.quitting();
}

// One level of the bottom-up construction.
struct Level {
  int32_t entries = 0;  // still to place on this level
  int32_t pages = 0;    // still to make on this level
  int32_t page = -1;    // the open page, -1 none
  TbxHandle handle;
  int32_t quota = 0;
  int32_t count = 0;
  int32_t lastPage = -1;  // the page made last on this level
};

// Pages and entries per level for n keys: a level of x gaps (entries + 1)
// has as few pages of m entries as it can, but never so few that a page
// would hold more than 2h, nor so many that one would hold fewer than h.
std::vector<Level> PlanLevels(int32_t keys, int32_t m, int32_t h) {
  std::vector<Level> levels;
  int64_t x = int64_t(keys) + 1;
  for (;;) {
    int64_t p = (x + m) / (m + 1);
    p = std::min<int64_t>(p, x / (h + 1));
    p = std::max<int64_t>(p, 1);
    Level l;
    l.pages = int32_t(p);
    l.entries = int32_t(x - p);
    levels.push_back(l);
    if (p == 1) break;
    x = p;
  }
  return levels;
}

// The number of entries of the next page of the level: m while the pages
// left can still take at least h each, more when the level needs it.
int32_t NextQuota(const Level& l, int32_t m, int32_t h) {
  if (l.pages <= 1) return l.entries;
  const int32_t even = (l.entries + l.pages - 1) / l.pages;
  return std::min(std::max(m, even), l.entries - h * (l.pages - 1));
}

struct BulkLoader {
  const std::vector<IndexSortKey>& keys;
  std::vector<Level> levels;
  int32_t m;
  int32_t h;

  int16_t Open(size_t j, int32_t leftmost) {
    Level& l = levels[j];
    int32_t page = -1;
    TbxHandle handle;
    if (int16_t err = IndexPageNew(&page, &handle)) return err;
    IndexPageSetLeftmost(handle, leftmost);
    l.page = page;
    l.handle = handle;
    l.quota = NextQuota(l, m, h);
    l.count = 0;
    l.lastPage = page;
    return 0;
  }

  int16_t Close(size_t j) {
    Level& l = levels[j];
    const int16_t err = IndexPageSave(l.page, l.handle);
    IndexPageRelease(&l.handle);
    l.entries -= l.count;
    l.pages -= 1;
    l.page = -1;
    return err;
  }

  int16_t Append(size_t j, const IndexSortKey& k, int32_t child) {
    Level& l = levels[j];
    IndexWorkEntry e;
    e.record = k.record;
    e.child = child;
    e.key = k.key;
    if (int16_t err = IndexPageAppend(l.handle, e)) return err;
    if (++l.count == l.quota) return Close(j);
    return 0;
  }

  // A separator: the lowest level above whose page is not finished takes
  // it, with new pages below it (each the leftmost child of the next) as
  // its child.
  int16_t Separator(const IndexSortKey& k) {
    size_t j = 1;
    while (j < levels.size() && levels[j].page == -1 && levels[j].lastPage != -1) ++j;
    if (j >= levels.size()) return EngineSetError(kIndexErrPageDamaged);
    if (levels[j].page == -1) {
      if (int16_t err = Open(j, levels[j - 1].lastPage)) return err;
    }
    int32_t below = -1;
    for (size_t i = 0; i < j; ++i) {
      if (int16_t err = Open(i, below)) return err;
      below = levels[i].page;
    }
    return Append(j, k, below);
  }

  // Gives back the pages still open after an error.
  void ReleaseOpen() {
    for (auto& l : levels) {
      if (l.page != -1) IndexPageRelease(&l.handle);
    }
  }
};

int16_t CollectKeys(const IndexDefinition& def, uint8_t kind, std::vector<IndexSortKey>* out) {
  const TbxHandle descriptor = EngineTableDescriptor(def.table);
  DataTableEntry te;
  if (!descriptor || !GetTableEntry(def.table, &te)) return EngineSetError(kEngineErrBadIndexPage);
  out->reserve(size_t(std::max(0, RecordsInTable(def.table))));
  for (int32_t r = 0; r < te.recordCount; ++r) {
    if ((r & 1023) == 0) {
      if (gIndexBuild.cancel || Quitting()) return kIndexBuildStopped;
      EngineYieldIfDue();
    }
    int32_t length = 0;
    if (GetRecordAddress(r, def.table, &length) <= 0) continue;
    TbxHandle record;
    if (LoadRecord(descriptor, &record, r, def.table) == 0 && record) {
      FieldValueCell cell;
      if (RecordGetFieldValue(descriptor, record, def.field, &cell) == 0) {
        out->push_back({r, IndexKeyFromCell(kind, cell)});
      }
    }
    RecordDispose(descriptor, record);
  }
  EngineClearError();
  return 0;
}

// Keys taken ahead of their builds (PrepareIndexKeys), packed: for each key
// its record, then the key's type, its alpha length and characters, its
// real and its 8 bytes.  That is all IndexKeyFromCell sets (the rest of the
// alpha stays zero), so the key unpacked is the one a pass of its own gives.
struct PreparedKeys {
  int16_t table = 0;
  int16_t field = 0;
  uint8_t kind = 0;
  size_t count = 0;
  std::vector<uint8_t> packed;
};
std::vector<PreparedKeys> gPrepared;

void PackKey(int32_t record, const IndexKeyValue& k, std::vector<uint8_t>* out) {
  const uint8_t n = std::min<uint8_t>(k.alpha[0], kIndexMaxAlphaKey);
  const size_t at = out->size();
  out->resize(at + 4 + 2 + n + 16);
  uint8_t* p = out->data() + at;
  std::memcpy(p, &record, 4);
  p[4] = k.type;
  p[5] = n;
  std::memcpy(p + 6, k.alpha + 1, n);
  std::memcpy(p + 6 + n, &k.real, 8);
  std::memcpy(p + 14 + n, k.bytes, 8);
}

// Unpacks the keys of one preparation into *out, in the order they were taken.
void UnpackKeys(const PreparedKeys& keys, std::vector<IndexSortKey>* out) {
  out->clear();
  out->reserve(keys.count);
  const uint8_t* p = keys.packed.data();
  const uint8_t* end = p + keys.packed.size();
  while (p + 22 <= end) {
    IndexSortKey k;
    std::memcpy(&k.record, p, 4);
    k.key.type = p[4];
    const uint8_t n = p[5];
    if (p + 22 + n > end) break;
    k.key.alpha[0] = n;
    std::memcpy(k.key.alpha + 1, p + 6, n);
    std::memcpy(&k.key.real, p + 6 + n, 8);
    std::memcpy(k.key.bytes, p + 14 + n, 8);
    out->push_back(k);
    p += 22 + n;
  }
}

// The keys prepared for the definition's field as kind, moved into *out;
// false when none were.
bool TakePreparedKeys(const IndexDefinition& def, uint8_t kind, std::vector<IndexSortKey>* out) {
  if (def.depth != 0) return false;
  for (auto it = gPrepared.begin(); it != gPrepared.end(); ++it) {
    if (it->table != def.table || it->field != def.field || it->kind != kind) continue;
    UnpackKeys(*it, out);
    gPrepared.erase(it);
    return true;
  }
  return false;
}

uint8_t FieldKind(const IndexDefinition& def) {
  TbxHandle descriptor;
  int16_t field = 0;
  if (!ResolveIndexField(def, &descriptor, &field)) return kIndexFreeSlotKind;
  return DescriptorView(descriptor).FieldType(field);
}

// Empties the held index (a new one has nothing to give back).
void EmptyCurrentIndex(int16_t index) {
  SetIndexDescriptorWord(index, kIndexDescPageCount, 0);
  SetIndexDescriptorWord(index, kIndexDescRoot, -1);
  SetIndexDescriptorWord(index, kIndexDescFreeHead, -1);
  MarkIndexDescriptor(index, kIndexFlagChanged);
}

void StartJob(const IndexDefinition& def) {
  gIndexBuild.definition = def;
  gIndexBuild.definition.kind = kIndexDefinitionBuilding;
  gIndexBuild.running = true;
}

void EndJob() {
  gIndexBuild.definition.kind = kIndexDefinitionBuilt;
  gIndexBuild.running = false;
  gIndexBuildJob = IndexBuildJob{};
}

}  // namespace

void SetIndexProgressHooks(const IndexProgressHooks& hooks) { gHooks = hooks; }
const IndexProgressHooks& GetIndexProgressHooks() { return gHooks; }

bool IndexSortKeyLess(uint8_t kind, const IndexSortKey& a, const IndexSortKey& b) {
  const int c = KeyOrder(kind, a.key, b.key);
  return c != 0 ? c < 0 : a.record < b.record;
}

void IndexSortKeys(uint8_t kind, std::vector<IndexSortKey>* keys) {
  std::vector<uint32_t> order(keys->size());
  const std::vector<IndexSortKey>& k = *keys;
  if (kind == kFieldBoolean || kind == kFieldInteger || kind == kFieldLongInteger ||
      kind == kFieldTime) {
    // Integer kinds sort as compact (value, record, position) triples: the
    // same order as IndexSortKeyLess without touching the large keys.
    struct Compact {
      int32_t value;
      int32_t record;
      uint32_t at;
    };
    std::vector<Compact> c(k.size());
    const bool wide = kind == kFieldLongInteger || kind == kFieldTime;
    for (size_t i = 0; i < k.size(); ++i) {
      const int32_t v = wide ? As<int32_t>(k[i].key.bytes) : As<int16_t>(k[i].key.bytes);
      c[i] = {v, k[i].record, uint32_t(i)};
    }
    std::sort(c.begin(), c.end(), [](const Compact& a, const Compact& b) {
      return a.value != b.value ? a.value < b.value : a.record < b.record;
    });
    for (size_t i = 0; i < c.size(); ++i) order[i] = c[i].at;
  } else {
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return IndexSortKeyLess(kind, k[a], k[b]); });
  }
  std::vector<IndexSortKey> sorted;
  sorted.reserve(keys->size());
  for (uint32_t i : order) sorted.push_back(k[i]);
  keys->swap(sorted);
}

int16_t IndexBulkLoad(const std::vector<IndexSortKey>& keys, int16_t fill) {
  const int16_t index = CurrentIndexNumber();
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d)) return EngineSetError(kEngineErrBadIndexPage);
  if (keys.empty()) return 0;
  const int32_t h = std::max<int32_t>(1, d.halfOrder);
  const int32_t f = std::clamp<int32_t>(fill, 0, 100);
  const int32_t m = std::max<int32_t>(1, std::min<int32_t>(h + h * f / 100, 2 * h - 1));
  BulkLoader b{keys, PlanLevels(int32_t(keys.size()), m, h), m, h};
  int16_t err = b.Open(0, -1);
  const IndexProgressHooks& progress = gHooks;
  for (size_t i = 0; err == 0 && i < keys.size(); ++i) {
    err = b.levels[0].page != -1 ? b.Append(0, keys[i], -1) : b.Separator(keys[i]);
    if (progress.step && (i & 4095) == 0) progress.step(int32_t(i));
  }
  if (err != 0) {
    b.ReleaseOpen();
    return err;
  }
  // Every level ends on a finished page; the top level's one page is the root.
  for (auto& l : b.levels) {
    if (l.page != -1 || l.entries != 0) {
      b.ReleaseOpen();
      return EngineSetError(kIndexErrPageDamaged);
    }
  }
  SetIndexDescriptorWord(index, kIndexDescRoot, b.levels.back().lastPage);
  MarkIndexDescriptor(index, kIndexFlagChanged);
  return 0;
}

int16_t BuildIndexSorted(const IndexDefinition& definition, int16_t index, int16_t fill) {
  const uint8_t kind = FieldKind(definition);
  if (definition.depth != 0 || !FieldTypeIsIndexable(kind))
    return EngineSetError(kEngineErrBadIndexPage);
  StartJob(definition);
  if (!BeginIndexUpdate(index)) {
    EndJob();
    return EngineSetError(kEngineErrBadIndexPage);
  }
  gIndexBuildJob.index = index;
  EmptyCurrentIndex(index);
  std::vector<IndexSortKey> keys;
  int16_t err =
      TakePreparedKeys(definition, kind, &keys) ? 0 : CollectKeys(definition, kind, &keys);
  if (err == 0 && (gIndexBuild.cancel || Quitting())) err = kIndexBuildStopped;
  if (err == 0) {
    IndexSortKeys(kind, &keys);
    const std::vector<IndexSortKey>& sorted = keys;
    if (gHooks.start) gHooks.start(kIndexProgressBulk, int32_t(sorted.size()));
    err = IndexBulkLoad(sorted, fill);
    if (gHooks.end) gHooks.end();
  }
  EndJob();
  EndIndexUpdate();
  return err;
}

int16_t PrepareIndexKeys(int16_t table, const std::vector<IndexDefinition>& definitions) {
  struct Wanted {
    int16_t field;
    uint8_t kind;
    size_t slot;  // in gPrepared
  };
  std::vector<Wanted> wanted;
  for (const IndexDefinition& def : definitions) {
    if (def.table != table || def.depth != 0) continue;
    const uint8_t kind = FieldKind(def);
    if (!FieldTypeIsIndexable(kind)) continue;
    bool taken = false;
    for (const PreparedKeys& p : gPrepared)
      taken = taken || (p.table == table && p.field == def.field);
    for (const Wanted& w : wanted) taken = taken || w.field == def.field;
    if (!taken) wanted.push_back({def.field, kind, 0});
  }
  if (wanted.empty()) return 0;
  const TbxHandle descriptor = EngineTableDescriptor(table);
  DataTableEntry te;
  if (!descriptor || !GetTableEntry(table, &te)) return EngineSetError(kEngineErrBadIndexPage);
  const size_t first = gPrepared.size();
  for (Wanted& w : wanted) {
    w.slot = gPrepared.size();
    PreparedKeys p;
    p.table = table;
    p.field = w.field;
    p.kind = w.kind;
    gPrepared.push_back(std::move(p));
  }
  for (int32_t r = 0; r < te.recordCount; ++r) {
    if ((r & 1023) == 0) {
      if (Quitting()) {
        gPrepared.resize(first);
        return kIndexBuildStopped;
      }
      EngineYieldIfDue();
    }
    int32_t length = 0;
    if (GetRecordAddress(r, table, &length) <= 0) continue;
    TbxHandle record;
    if (LoadRecord(descriptor, &record, r, table) == 0 && record) {
      for (const Wanted& w : wanted) {
        FieldValueCell cell;
        if (RecordGetFieldValue(descriptor, record, w.field, &cell) != 0) continue;
        PreparedKeys& p = gPrepared[w.slot];
        PackKey(r, IndexKeyFromCell(w.kind, cell), &p.packed);
        ++p.count;
      }
    }
    RecordDispose(descriptor, record);
  }
  EngineClearError();
  return 0;
}

void DiscardPreparedIndexKeys() {
  gPrepared.clear();
  gPrepared.shrink_to_fit();
}

int16_t BuildIndexByInsertion(const IndexDefinition& definition, int16_t index) {
  const uint8_t kind = FieldKind(definition);
  const TbxHandle descriptor = EngineTableDescriptor(definition.table);
  DataTableEntry te;
  if (!FieldTypeIsIndexable(kind) || !descriptor || !GetTableEntry(definition.table, &te)) {
    return EngineSetError(kEngineErrBadIndexPage);
  }
  StartJob(definition);
  if (!BeginIndexUpdate(index)) {
    EndJob();
    return EngineSetError(kEngineErrBadIndexPage);
  }
  EmptyCurrentIndex(index);
  EndIndexUpdate();
  gIndexBuildJob.index = index;
  gIndexBuildJob.lastRecord = -1;
  if (gHooks.start) gHooks.start(kIndexProgressInsertion, te.recordCount);
  int16_t err = 0;
  for (int32_t r = 0; err == 0 && r < te.recordCount; ++r) {
    EngineYieldIfDue();
    if (gHooks.step) gHooks.step(r);
    if (gHooks.stop_requested && gHooks.stop_requested() && !Quitting() && StopIndexingDialog()) {
      err = kIndexBuildStopped;
    }
    if (err == 0 && (gIndexBuild.cancel || Quitting())) err = kIndexBuildStopped;
    if (err != 0) break;
    int32_t length = 0;
    if (GetRecordAddress(r, definition.table, &length) <= 0) continue;
    TbxHandle record;
    if (LoadRecord(descriptor, &record, r, definition.table) == 0 && record) {
      gIndexBuildJob.lastRecord = r;
      // Every key of the record: one per subrecord for a field in subtables.
      if (BeginIndexUpdate(index)) {
        ForEachIndexValue(definition, record, [&](const FieldValueCell& cell) {
          if (err == 0) err = IndexInsertKey(IndexKeyFromCell(kind, cell), r);
        });
        EndIndexUpdate();
      } else {
        err = EngineSetError(kEngineErrBadIndexPage);
      }
    }
    RecordDispose(descriptor, record);
  }
  if (err == 0) EngineClearError();
  EndJob();
  if (gHooks.end) gHooks.end();
  return err;
}

bool StopIndexingDialog() {
  int16_t answer = kStopIndexingContinue;
  if (Quitting()) {
    answer = kStopIndexingStopAll;
  } else if (gHooks.stop_dialog) {
    answer = gHooks.stop_dialog();
    // The process may have been asked to quit while the form was open.
    if (Quitting()) answer = kStopIndexingStopAll;
  }
  gIndexBuild.stopAll = answer == kStopIndexingStopAll;
  return answer != kStopIndexingContinue;
}

void ResetIndexBuildForTests() {
  gIndexBuild = IndexBuildState{};
  gHooks = IndexProgressHooks{};
  gIndexBuildJob = IndexBuildJob{};
  DiscardPreparedIndexKeys();
}
