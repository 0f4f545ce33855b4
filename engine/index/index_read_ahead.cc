#include "engine/index/index_read_ahead.h"

#include <cstring>
#include <vector>

#include "engine/index/index_descriptor.h"
#include "engine/index/index_page.h"
#include "engine/index/index_page_io.h"
#include "engine/datafile/address_table.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/cache/index_page_cache.h"
#include "platform/tbx_swap.h"

namespace {

// By table number: 0 off, 1 on, 2 as the default (every table not set).
std::vector<uint8_t> gReadAheadTables;
bool gReadAheadDefault = false;

// The read buffer, made once and kept; a second one serves while the first
// is in use.
std::vector<uint8_t> gBuffer;
bool gBufferInUse = false;

struct RunPage {
  int32_t page;
  DataAddress address;
  int32_t length;
};

constexpr DataAddress kSegmentBits = 63;

int32_t SegmentBlockSize(DataAddress at) {
  const size_t segment = size_t(at & kSegmentBits);
  if (segment >= gDataFile.segments.size()) return 0;
  return std::max<int32_t>(gDataFile.segments[segment].blockSize, 1);
}

int32_t RoundUp(int32_t n, int32_t block) { return (n + block - 1) / block * block; }

// The page's address and length, false for a page with none (free, or an
// unreadable address table).
bool PageAddress(int16_t index, int32_t page, RunPage* out) {
  int32_t length = 0;
  EngineClearError();
  const DataAddress at = GetIndexPageAddress(page, index, &length);
  if (at < 1 || length <= 0 || LastEngineError != 0) {
    EngineClearError();
    return false;
  }
  *out = {page, at, length};
  return true;
}

// The pages of the run, in address order, the wanted one among them.
std::vector<RunPage> PlanRun(int16_t index, const IndexDescriptor& d, int32_t page, bool backward) {
  std::vector<RunPage> run;
  RunPage first;
  if (!PageAddress(index, page, &first)) return run;
  const int32_t block = SegmentBlockSize(first.address);
  if (block == 0) return run;
  run.push_back(first);
  int32_t bytes = RoundUp(first.length, block);
  for (int32_t step = 1; int32_t(run.size()) < kIndexReadAheadMaxPages; ++step) {
    const int32_t next = backward ? page - step : page + step;
    if (next < 0 || next >= d.pageCount || next > kIndexPageMaxNumber) break;
    if (IndexPageCacheLookup(next, index, false)) break;
    RunPage p;
    if (!PageAddress(index, next, &p)) break;
    const int32_t size = RoundUp(p.length, block);
    if ((p.address & kSegmentBits) != (first.address & kSegmentBits)) break;
    const RunPage& edge = backward ? run.front() : run.back();
    const DataAddress expected =
        backward ? edge.address - size : edge.address + RoundUp(edge.length, block);
    if (p.address != expected || bytes + size >= kIndexReadAheadBytes) break;
    bytes += size;
    if (backward) {
      run.insert(run.begin(), p);
    } else {
      run.push_back(p);
    }
  }
  return run;
}

// Makes the page at bytes (length available) and registers it; the wanted
// page comes back held.  False for a page that ends the run.
bool TakePage(int16_t index, const IndexDescriptor& d, const RunPage& p, const uint8_t* bytes,
              int32_t available, bool wanted, TbxHandle* out, int16_t* skipped) {
  if (available < kPageDiskHeaderBytes) return false;
  const int32_t capacity = 2 * d.halfOrder;
  StoredIndexPageHead ph;
  if (!DecodeStoredIndexPageHead(bytes, gDataFile.native, capacity, INT32_MAX, &ph)) {
    *skipped = kIndexErrPageDamaged;
    return true;
  }
  const int32_t stored = ph.StoredBytes();
  if (p.length < stored || stored > available) return false;
  TbxHandle h;
  if (IndexPageFromStored(bytes, stored, d.keyKind, capacity, !gDataFile.native, p.address, &h) !=
      0) {
    *skipped = kIndexErrPageDamaged;
    return true;
  }
  // A page that came into the cache meanwhile is the one to use.
  if (const TbxHandle cached = IndexPageCacheLookup(p.page, index, false)) {
    CacheHandleDispose(h);
    if (wanted) {
      IndexPageSet16(cached, kPageHoldCount, int16_t(IndexPageGet16(cached, kPageHoldCount) + 1));
      *out = cached;
    }
    return true;
  }
  if (!wanted) {
    IndexPageSet16(h, kPageHoldCount, 0);
    if (!IndexPageCachePut(p.page, index, h)) {
      CacheHandleDispose(h);  // idle and unregistered: nobody would free it
      return true;
    }
    IndexPageSet16(h, kPageUseCount, 1);
    return true;
  }
  if (!IndexPageCachePut(p.page, index, h)) IndexPageSet16(h, kPageUseCount, -1);
  *out = h;
  return true;
}

}  // namespace

void SetIndexReadAhead(int16_t table, bool on) {
  if (table < 1) return;
  if (size_t(table) >= gReadAheadTables.size()) gReadAheadTables.resize(size_t(table) + 1, 2);
  gReadAheadTables[size_t(table)] = on ? 1 : 0;
}

void SetIndexReadAheadDefault(bool on) { gReadAheadDefault = on; }

bool IndexReadAheadOn(int16_t table) {
  if (table < 1) return false;
  const uint8_t set = size_t(table) < gReadAheadTables.size() ? gReadAheadTables[size_t(table)] : 2;
  return set == 2 ? gReadAheadDefault : set == 1;
}

int16_t IndexPageReadAhead(int32_t page, TbxHandle* handle) {
  *handle = TbxHandle{};
  const EngineProcessState* s = CurrentEngineProcess();
  const int16_t index = CurrentIndexNumber();
  IndexDescriptor d;
  if (s->indexInMemory || !GetIndexDescriptor(index, &d) || !IndexReadAheadOn(d.table)) {
    return kParamErr;
  }
  const std::vector<RunPage> run = PlanRun(index, d, page, s->indexBackward != 0);
  if (run.size() < 2) return kParamErr;  // nothing to gain over the single read
  const DataAddress start = run.front().address;
  const int32_t total = (run.back().address - start) + run.back().length;
  std::vector<uint8_t> spare;
  std::vector<uint8_t>* buffer = &gBuffer;
  if (gBufferInUse) buffer = &spare;
  buffer->resize(kIndexReadAheadBytes);
  if (total <= 0 || total > kIndexReadAheadBytes) return kParamErr;
  const bool mine = buffer == &gBuffer;
  if (mine) gBufferInUse = true;
  int16_t err = ReadAtDataAddress(buffer->data(), total, start, 0, true);
  if (err == 0) {
    // The wanted page first: when it is not good the run delivers nothing.
    size_t wanted = 0;
    while (run[wanted].page != page) ++wanted;
    int16_t skipped = 0;
    auto offset = [&](const RunPage& p) { return p.address - start; };
    const RunPage& w = run[wanted];
    if (!TakePage(index, d, w, buffer->data() + offset(w), total - offset(w), true, handle,
                  &skipped) ||
        !*handle) {
      err = kIndexErrPageDamaged;
    } else {
      // Then outwards from it in the walk's direction, up to a page that
      // ends the run.
      const bool backward = s->indexBackward != 0;
      for (size_t i = wanted; backward ? i-- > 0 : ++i < run.size();) {
        const RunPage& p = run[i];
        if (!TakePage(index, d, p, buffer->data() + offset(p), total - offset(p), false, nullptr,
                      &skipped)) {
          break;
        }
      }
      // Pages skipped on the way are loaded (and reported) when wanted.
      EngineClearError();
    }
  }
  if (mine) gBufferInUse = false;
  if (err != 0 && *handle) IndexPageRelease(handle);
  if (err != 0) EngineClearError();
  return err;
}

void ResetIndexReadAheadForTests() {
  gReadAheadTables.clear();
  gReadAheadDefault = false;
}
