// What the index layer gives the cache flush: its changed pages, address
// pages and descriptors to write (phases 3, 5 and 6) and its cached memory to
// release (CacheFlushAll steps 2, 4 and 9).  Without the index layer's page
// and descriptor writers a flush of a data file that has indexes fails as
// "not available" (engine_inner.h), since its index pages would stay
// unwritten; index address pages are written by the address-table code
// (WriteIndexAddressCaches) unless write_address_tables is set, and the index
// page cache's own release and aging (index_page_cache.h) serve steps 2 and 9
// unless their overrides are set.
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"

class VCacheManager;

// One changed index page: the sort key of phase 3.
struct FlushIndexPageRef {
  int16_t index = 0;
  int32_t page = 0;
  DataAddress address = 0;
};

struct FlushIndexHooks {
  // Starts the indexing process when index jobs are queued and none runs.
  void (*start_indexing_if_due)() = nullptr;
  // Fills out with at most capacity changed, unlocked pages; raises *skipped
  // for each locked one.  The count filled.
  int32_t (*collect_dirty_pages)(FlushIndexPageRef* out, int32_t capacity,
                                 int32_t* skipped) = nullptr;
  // Writes one page in its stored form through manager->buffer (swapped for a
  // foreign-order file and back), clearing its changed mark once written.
  // 0 or the write's code.
  int16_t (*write_page)(VCacheManager* manager, const FlushIndexPageRef& page) = nullptr;
  // Phase 5: every index's changed address pages and directory; phase 6:
  // every changed, unlocked descriptor.  Locked items go to
  // manager->NoteSkipped().  0 or the first write error.
  int16_t (*write_address_tables)(VCacheManager* manager) = nullptr;
  int16_t (*write_descriptors)(VCacheManager* manager) = nullptr;
  // Releases clean cached pages with use count at most maxUse (any for
  // 0x7fff), then the page table when empty and unlocked; bytes released.
  int32_t (*release_page_memory)(int32_t maxUse, int32_t wanted) = nullptr;
  // Releases clean index address pages and directory copies; bytes released.
  int32_t (*release_address_memory)(int32_t wanted) = nullptr;
  // Lowers every cached page's use count above 1 by one.
  void (*age_page_cache)() = nullptr;
};

void SetFlushIndexHooks(const FlushIndexHooks& hooks);
const FlushIndexHooks& GetFlushIndexHooks();
void ResetFlushIndexHooksForTests();
