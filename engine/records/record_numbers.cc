#include "engine/records/record_numbers.h"

#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_reservations.h"
#include "engine/datafile/table_list.h"
#include "engine/records/transaction_map.h"
#include "engine/context/write_section.h"
#include "resources/pseudo/resource_access_utilities.h"

uint8_t EnginePauseFlag = 0;
int32_t gTransactionSpacePromised = 0;
int16_t gTransactionFileVolume = 0;

namespace {

constexpr int16_t kContextNewNumber = 25;
constexpr int16_t kContextCreateAccess = 64;
// Index pages a record's keys may need, per indexed field.
constexpr int32_t kRoomPerIndexedField = 4000;
// Bytes kept free on a volume, and the slack per record block.
constexpr int32_t kVolumeReserve = 100000;
constexpr int32_t kRecordSlack = 1024;
// A volume whose free-space figure overflowed counts as this much free.
constexpr int32_t kHugeVolumeFree = 2147383646;

int16_t Fail(int16_t context, int16_t code, int16_t table, int32_t record) {
  EngineSetError(code);
  HandleEngineError(context, code, table, record);
  return code;
}

// The entry of a deleted record: ~next; the chain end is kDeletedChainEnd.
DataAddress ChainLink(int32_t next) { return ~next; }

// Unlinks record from the chain: the chain head (prev < 0) or prev's entry
// takes record's entry (its link to the next number).
bool Unlink(int16_t table, int32_t prev, DataAddress recordLink) {
  if (prev < 0) {
    if (!SetDeletedChainHead(table, -recordLink - 1)) return false;
  } else if (SetRecordAddress(prev, table, recordLink, 0) != 0) {
    return false;
  }
  TableMarkModified(table);
  return true;
}

// Walks the chain from its head looking for the first number that match
// accepts; unlinks it and returns it, else -1.  The walk is bounded by the
// record count, so a damaged chain that loops or leaves the table ends it.
template <typename Match>
int32_t WalkAndUnlink(int16_t table, Match match) {
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry)) return -1;
  int32_t prev = -1;
  int32_t r = entry.deletedHead;
  for (int32_t steps = 0; r != kDeletedChainEnd && steps <= entry.recordCount; ++steps) {
    if (r < 0 || r >= entry.recordCount) return -1;
    int32_t length = 0;
    DataAddress link = 0;
    if (!ReadRecordEntry(table, r, &link, &length) || link >= 0) return -1;  // not a deleted entry
    if (match(r)) return Unlink(table, prev, link) ? r : -1;
    prev = r;
    r = -link - 1;
  }
  return -1;
}

// Free bytes of the volume a segment lies on, less the volume reserve.
int32_t VolumeFreeBeyondReserve(int16_t volume) {
  int32_t bytes = 0;
  if (GetVolumeFreeSpace(volume, &bytes) != 0) return 0;
  if (bytes < 0) return kHugeVolumeFree;
  return bytes - kVolumeReserve;
}

}  // namespace

bool ReadRecordEntry(int16_t table, int32_t record, DataAddress* address, int32_t* length) {
  const int16_t before = LastEngineError;
  LastEngineError = 0;
  *address = GetRecordAddress(record, table, length);
  if (*address == -2 && LastEngineError != 0) return false;
  LastEngineError = before;
  return true;
}

bool SetDeletedChainHead(int16_t table, int32_t head) {
  // Read afresh: storing an address may have added an address page to the
  // entry since the caller last looked.
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry)) return false;
  entry.deletedHead = head;
  return PutTableEntry(table, entry);
}

int16_t PushOnDeletedChain(int16_t table, int32_t record) {
  const int16_t stored =
      SetRecordAddress(record, table, ChainLink(TableDeletedChainHead(table)), 0);
  if (stored != 0) return stored;
  if (!SetDeletedChainHead(table, record)) return EngineSetError(kEngineErrBadRecordNumber);
  TableMarkModified(table);
  return 0;
}

void RecordSectionEnter() {
  CacheFlushYield();
  auto* p = CurrentEngineProcess();
  if (!InTransaction() && !p->committing) {
    while (EnginePauseFlag && EngineWriteSectionOwnedElsewhere()) {
      EngineSetWaitTime(EngineCurrentProcess(), 10);
      EngineYield();
    }
  }
  EngineWriteSectionEnter();
}

void RecordSectionLeave() { EngineWriteSectionLeave(); }

int32_t NewRecordNumber(int16_t table, int32_t wanted) {
  TableListEntry* list = EngineTable(table);
  TableState* state = CurrentTableState(table);
  DataTableEntry entry;
  if (!list || !state || !GetTableEntry(table, &entry)) {
    Fail(kContextNewNumber, kEngineErrBadRecordNumber, table, kNewRecord);
    return kNewRecord;
  }
  if (!UserHasAccess(list->accessGroups[1])) {
    Fail(kContextCreateAccess, kEngineErrNoAccess, table, kNewRecord);
    return kNewRecord;
  }
  RecordSectionEnter();
  int32_t number = kNewRecord;
  if (InTransaction()) {
    const int32_t n = state->transactionNumbers;
    if (n + entry.recordCount < kMaxRecordNumbers) {
      state->transactionNumbers = n + 1;
      number = kTransactionRecordBase + n;
      TransactionRecordMapSet(number, table, TransactionSlot::NoVersion());
      ReserveRecord(table, number);
    } else {
      Fail(kContextNewNumber, kEngineErrNumbersExhausted, table, kNewRecord);
    }
    RecordSectionLeave();
    return number;
  }
  number = TakeDeletedRecord(table, wanted);
  if (number < 0) {
    GetTableEntry(table, &entry);
    if (entry.recordCount >= kMaxRecordNumbers) {
      Fail(kContextNewNumber, kEngineErrNumbersExhausted, table, kNewRecord);
      RecordSectionLeave();
      return kNewRecord;
    }
    number = entry.recordCount;
    entry.recordCount += 1;
    PutTableEntry(table, entry);
    TableMarkModified(table);
  }
  ReserveRecord(table, number);
  // Push the number on the chain so that it stays out of use (and can be
  // handed out again) until its first save.
  const int16_t stored = PushOnDeletedChain(table, number);
  if (stored != 0) {
    ReleaseReservedRecord(table, number);
    EngineSetError(stored);
    RecordSectionLeave();
    return kNewRecord;
  }
  RecordSectionLeave();
  return number;
}

int32_t TakeDeletedRecord(int16_t table, int32_t wanted) {
  if (TableDeletedChainHead(table) == kDeletedChainEnd) return -1;
  return WalkAndUnlink(table, [&](int32_t r) {
    if (wanted >= 0 && r != wanted) return false;
    return !IsRecordReserved(table, r);
  });
}

bool UnchainRecord(int16_t table, int32_t record) {
  if (!IsRecordReserved(table, record)) return false;
  bool unlinked = false;
  if (record >= 0 && record < kTransactionRecordBase)
    unlinked = WalkAndUnlink(table, [&](int32_t r) { return r == record; }) == record;
  ReleaseReservedRecord(table, record);
  return unlinked;
}

int16_t CountIndexedFields(TbxHandle tableDescriptor) {
  const DescriptorView view(tableDescriptor);
  int16_t count = 0;
  for (int16_t f = 1; f <= view.FieldCount(); ++f)
    if (view.FieldFlags(f) & kFieldFlagIndexed) ++count;
  return count;
}

bool CheckRoomForRecord(int16_t table, int32_t size) {
  const bool inTransaction = InTransaction();
  int64_t needed = int64_t(gTransactionSpacePromised) +
                   int64_t(kRoomPerIndexedField) * CountIndexedFields(EngineTableDescriptor(table));
  if (size > 0 && inTransaction) needed += size;
  const int64_t request = int64_t(size > 0 ? size : 0) + kRecordSlack;
  const int16_t transactionVolume = gTransactionFileVolume;
  int32_t noted = -1, chosen = -1;
  for (size_t s = 0; s < gDataFile.segments.size() && chosen < 0; ++s) {
    const SegmentRecord& seg = gDataFile.segments[s];
    if (!seg.open || seg.readOnly) continue;
    // The length the file layer keeps: asking the system at every save costs
    // more than the check.
    int64_t length = 0;
    if (TbxFileKnownLength(seg.ref, &length) != 0) continue;
    int64_t free = length - seg.size;
    if (needed + request >= free) free = VolumeFreeBeyondReserve(seg.fileSpec.volume);
    if (transactionVolume != 0 && seg.fileSpec.volume == transactionVolume) {
      free -= request;
      noted = int32_t(s);
    }
    if (seg.maxSize > 0 && free > int64_t(seg.maxSize) - seg.size)
      free = int64_t(seg.maxSize) - seg.size;
    if (needed < free) chosen = int32_t(s);
  }
  if (chosen < 0) return false;
  if (transactionVolume != 0) {
    int64_t wantedThere = request;
    if (noted == chosen) wantedThere += needed;
    if (VolumeFreeBeyondReserve(transactionVolume) <= wantedThere) return false;
  }
  return true;
}

void ResetRecordNumbersForTests() {
  EnginePauseFlag = 0;
  gTransactionSpacePromised = 0;
  gTransactionFileVolume = 0;
}
