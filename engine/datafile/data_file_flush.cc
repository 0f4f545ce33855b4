#include "engine/datafile/data_file_flush.h"

#include "engine/context/engine_inner.h"

namespace {
DataFileFlushHooks gHooks;
}  // namespace

void SetDataFileFlushHooks(const DataFileFlushHooks& hooks) { gHooks = hooks; }

int32_t DataFileReleaseMemory(int32_t wanted) {
  if (gHooks.release_memory == nullptr) {
    EngineInnerAbsent("the data file's memory request to the flush");
    return 0;
  }
  return gHooks.release_memory(wanted);
}

void DataFileFlushNow() {
  if (gHooks.flush_now != nullptr) gHooks.flush_now();
  else EngineInnerAbsent("the data file's flush request");
}

void DataFileMakeFlushDue() {
  if (gHooks.make_due != nullptr) gHooks.make_due();
  else EngineInnerAbsent("the data file's flush-due request");
}
