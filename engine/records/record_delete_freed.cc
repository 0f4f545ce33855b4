// The table's list of freed record addresses: a cache handle (tag 9) of
// 32-bit DataAddresses, TableListEntry::freedCount of them in use.  It starts
// at 512 bytes and grows by 128 entries; the freed-address lock of the table
// guards it, since appending may move the handle while another process walks
// the list.
#include "engine/zone/cache_zone.h"
#include "engine/records/field_descriptors.h"
#include "engine/context/lock_areas.h"
#include "engine/records/record_delete.h"
#include "engine/datafile/table_list.h"

#include <cstring>

namespace {

constexpr int32_t kFirstListBytes = 512;
constexpr int32_t kGrowEntries = 128;

}  // namespace

void NoteFreedAddress(int16_t table, int32_t address) {
  TableListEntry* entry = EngineTable(table);
  if (!entry) return;
  if (DescriptorView(entry->descriptor).TableFlags() & kTableFlagNoFreedList) return;
  BitLockAcquire(&gLockFreedAddresses, table);
  if (!entry->freedAddresses)
    entry->freedAddresses = CacheHandleNew(kFirstListBytes, kCacheTagFreedAddresses);
  if (entry->freedAddresses) {
    const int32_t needed = (entry->freedCount + 1) * 4;
    int32_t size = CacheHandleSize(entry->freedAddresses);
    bool room = needed <= size;
    if (!room) room = CacheHandleSetSize(entry->freedAddresses, size + kGrowEntries * 4) == 0;
    if (room) {
      auto* p = static_cast<uint8_t*>(CacheHandleLock(entry->freedAddresses));
      if (p) {
        std::memcpy(p + entry->freedCount * 4, &address, 4);
        entry->freedCount += 1;
      }
      CacheHandleUnlock(entry->freedAddresses);
    }
  }
  BitLockRelease(&gLockFreedAddresses, table);
}
