// Positioning, reading and writing in the data file's segments.
//
// A DataAddress names segment AddressSegmentIndex(address) + 1 and the byte offset
// AddressOffset(address) in that segment's file.  The segment last positioned is the
// current one: unpositioned reads go to its file, and positioning it past its
// end (but inside its recorded size + 512) grows the file first.
#include <cstring>

#include "engine/datafile/data_file.h"
#include "engine/datafile/deferred_syncs.h"
#include "engine/datafile/data_file_int.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

using namespace data_file_internal;

namespace {

constexpr int32_t kRetryWaitTicks = 10;

}  // namespace

int16_t SegmentSetPos(int32_t offset, int16_t ref) {
  if (offset < 0) {
    LastOSError = kEofErr;
    return kEofErr;
  }
  OSErr err = TbxFileSetPos(ref, kTbxFromStart, offset);
  if (err == kEofErr && ref == gDataFile.currentRef) {
    if (const SegmentRecord* s = Segment(gDataFile.currentSegment)) {
      const int64_t limit = int64_t(s->size) + 512;
      if (offset < limit) {
        err = FileExtend(ref, int32_t(limit));
        if (err == kNoErr) err = TbxFileSetPos(ref, kTbxFromStart, offset);
      }
    }
  }
  LastOSError = err;
  return err;
}

int16_t SegmentSeekAddress(DataAddress address, int32_t extra) {
  const int16_t segment = int16_t(AddressSegmentIndex(address) + 1);
  const SegmentRecord* s = Segment(segment);
  if (s == nullptr || s->ref <= 0) {
    LastOSError = kEofErr;
    return kEofErr;
  }
  gDataFile.currentSegment = segment;
  gDataFile.currentRef = s->ref;
  const int64_t offset = int64_t(AddressOffset(address)) + extra;
  if (offset < 0 || offset > INT32_MAX) {
    LastOSError = kEofErr;
    return kEofErr;
  }
  return SegmentSetPos(int32_t(offset), s->ref);
}

int16_t ReadAtDataAddress(void* buffer, int32_t count, DataAddress address, int32_t extra,
                          bool seek) {
  if (count < 0) return EngineSetError(kParamErr);
  int64_t mark = 0;
  OSErr err = kNoErr;
  if (seek) {
    err = SegmentSeekAddress(address, extra);
  } else {
    err = TbxFileGetPos(gDataFile.currentRef, &mark);
  }
  if (err != kNoErr) return EngineSetError(err);
  const int16_t ref = gDataFile.currentRef;
  int32_t n = count;
  err = TbxFileRead(ref, &n, buffer);
  if (err == kIOErr) {
    // One more attempt from the same place after a short wait (the wait does
    // not yield).
    EngineBusyWait(kRetryWaitTicks);
    err = seek ? SegmentSeekAddress(address, extra) : TbxFileSetPos(ref, kTbxFromStart, mark);
    if (err == kNoErr) {
      n = count;
      err = TbxFileRead(ref, &n, buffer);
      if (err == kNoErr) ++EngineRetryCount;
    }
  }
  LastOSError = err;
  return EngineSetError(err);
}

int16_t WriteAtDataAddress(const void* buffer, int32_t count, DataAddress address, int32_t extra) {
  if (count < 0) return EngineSetError(kParamErr);
  OSErr err = SegmentSeekAddress(address, extra);
  if (err == kNoErr) err = FileWriteRetry(buffer, &count, gDataFile.currentRef);
  return EngineSetError(err);
}

namespace {
bool gSyncsDeferred = false;
}  // namespace

void SetDataFileSyncsDeferred(bool deferred) { gSyncsDeferred = deferred; }
bool DataFileSyncsDeferred() { return gSyncsDeferred; }

int16_t DataFileWriteState(uint8_t state, int16_t word) {
  gDataFile.header.flushState = state;
  gDataFile.header.stateWord = word;
  if (gDataFile.segments.empty()) return EngineSetError(kEngineErrNotDataFile);
  uint8_t bytes[4] = {state, gDataFile.header.reserved5, 0, 0};
  if (gDataFile.native) {
    std::memcpy(bytes + 2, &word, 2);
  } else {
    TbxStoreBE16(bytes + 2, uint16_t(word));
  }
  OSErr err = WriteAtDataAddress(bytes, 4, 0, 4);
  if (gSyncsDeferred) {
    LastOSError = err;
    return EngineSetError(err);
  }
  // Every segment's buffers go to the disk; a failure here is a failure of
  // the state write too, never reported as success.
  for (const auto& s : gDataFile.segments) {
    if (s.ref <= 0) continue;
    const OSErr flushed = TbxFileFlush(s.ref);
    if (err == kNoErr) err = flushed;
  }
  LastOSError = err;
  return EngineSetError(err);
}

int32_t SegmentTableBytes() { return int32_t(gDataFile.segments.size()) * kSavedSegmentBytes; }

int32_t FirstBlockSize() {
  return gDataFile.segments.empty() ? 128 : gDataFile.segments[0].blockSize;
}

int16_t FirstBlockShift() { return gDataFile.segments.empty() ? 7 : gDataFile.segments[0].shift; }

int32_t RoundToBlockSize(int32_t size) {
  const int32_t b = FirstBlockSize();
  return int32_t((int64_t(size) + b - 1) / b * b);
}
