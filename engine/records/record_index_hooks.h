// The index updates that packing a record makes, through routines the index
// layer installs (SetRecordIndexHooks, from EngineStart).  An absent routine
// fails the pack of an indexed field with kEngineErrNotAvailable
// (engine_inner.h); a data file built without its keys on purpose installs
// NoRecordIndexUpdates.
#pragma once

#include <cstdint>

#include "engine/records/record_buffer.h"

struct RecordIndexHooks {
  // Inserts / removes the key of record (a table's record number) in index
  // (the field's index number); table and field say where the key comes
  // from.  0 or an engine code (packing stops at the first error).
  int16_t (*insert_key)(int16_t index, const FieldValueCell& key, int32_t record, int16_t table,
                        int16_t field) = nullptr;
  int16_t (*remove_key)(int16_t index, const FieldValueCell& key, int32_t record, int16_t table,
                        int16_t field) = nullptr;
};

void SetRecordIndexHooks(const RecordIndexHooks& hooks);
// A table that updates no index and succeeds: for records saved into a data
// file whose indexes are built afterwards (fixtures and benchmarks).
RecordIndexHooks NoRecordIndexUpdates();
const RecordIndexHooks& GetRecordIndexHooks();
void ResetRecordIndexHooksForTests();
