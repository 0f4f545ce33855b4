// What saving and deleting ask of the index layer, which sits above the
// record lifecycle: finding the records that hold a key.  The index layer
// installs its routines when it starts (EngineStart); until then a save that
// must check a unique value and a delete that must find related records fail
// with kEngineErrNotAvailable (engine_inner.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

struct RecordIndexLookupHooks {
  // The number of a record, other than exceptA and exceptB, whose key in the
  // index of field of descriptor equals record's value of that field; -1 when
  // none.
  int32_t (*find_other_key)(TbxHandle descriptor, int16_t field, TbxHandle record, int32_t exceptA,
                            int32_t exceptB) = nullptr;
  // Appends to *out the records of relatedTable whose field relatedField holds
  // record's value of field keyField of keyDescriptor (records of the running
  // transaction included).  0 or an engine code.
  int16_t (*find_related)(int16_t relatedTable, int16_t relatedField, TbxHandle keyDescriptor,
                          int16_t keyField, TbxHandle record, std::vector<int32_t>* out) = nullptr;
};

void SetRecordIndexLookupHooks(const RecordIndexLookupHooks& hooks);
// A table that finds no other key and no related record: for records saved
// into a data file that has no index yet (fixtures and benchmarks).  Absent
// routines fail the save or the delete that needs them (engine_inner.h).
RecordIndexLookupHooks NoRecordIndexLookups();
const RecordIndexLookupHooks& GetRecordIndexLookupHooks();
