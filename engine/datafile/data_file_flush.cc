#include "engine/datafile/data_file_flush.h"

namespace {
DataFileFlushHooks gHooks;
}  // namespace

void SetDataFileFlushHooks(const DataFileFlushHooks& hooks) { gHooks = hooks; }

int32_t DataFileReleaseMemory(int32_t wanted) {
  return gHooks.release_memory != nullptr ? gHooks.release_memory(wanted) : 0;
}

void DataFileFlushNow() {
  if (gHooks.flush_now != nullptr) gHooks.flush_now();
}

void DataFileMakeFlushDue() {
  if (gHooks.make_due != nullptr) gHooks.make_due();
}
