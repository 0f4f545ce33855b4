#include "resources/runtime/file_io.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_swap.h"
#include "platform/tbx_time.h"
#include "resources/runtime/handle_wrappers.h"

int32_t IORetrySuccessCount = 0;

namespace {

constexpr uint32_t kRetryWaitTicks = 10;

// One attempt, then, after an I/O error, a wait and a second attempt from the
// same mark with the same count.
template <typename Transfer>
OSErr WithRetry(int16_t ref, int32_t* count, Transfer transfer) {
  const int32_t wanted = *count;
  int64_t mark = 0;
  LastOSError = TbxFileGetPos(ref, &mark);
  OSErr err = transfer(count);
  if (err == kIOErr) {
    TbxDelay(kRetryWaitTicks, nullptr);
    *count = wanted;
    const OSErr posErr = TbxFileSetPos(ref, kTbxFromStart, mark);
    err = posErr != kNoErr ? posErr : transfer(count);
    if (err == kNoErr) ++IORetrySuccessCount;
  }
  LastOSError = err;
  return err;
}

}  // namespace

OSErr FileReadRetry(void* buffer, int32_t* count, int16_t ref) {
  return WithRetry(ref, count, [&](int32_t* n) { return TbxFileRead(ref, n, buffer); });
}

OSErr FileWriteRetry(const void* buffer, int32_t* count, int16_t ref) {
  if (*count == 0) {
    LastOSError = kNoErr;
    return kNoErr;
  }
  return WithRetry(ref, count, [&](int32_t* n) { return TbxFileWrite(ref, n, buffer); });
}

OSErr FileGetEOF(int16_t ref, int32_t* size) {
  int64_t length = 0;
  const OSErr err = TbxFileGetLength(ref, &length);
  *size = err != kNoErr ? 0 : int32_t(std::min<int64_t>(length, INT32_MAX));
  LastOSError = err;
  return err;
}

OSErr FileSetEOF(int16_t ref, int32_t size) {
  LastOSError = TbxFileSetLength(ref, size);
  return LastOSError;
}

OSErr FileWriteLong(int32_t value, int16_t ref, bool native) {
  uint8_t bytes[4];
  if (native) {
    std::memcpy(bytes, &value, 4);
  } else {
    TbxStoreBE32(bytes, uint32_t(value));
  }
  int32_t count = 4;
  return FileWriteRetry(bytes, &count, ref);
}

OSErr FileWriteShort(int16_t value, int16_t ref, bool native) {
  uint8_t bytes[2];
  if (native) {
    std::memcpy(bytes, &value, 2);
  } else {
    TbxStoreBE16(bytes, uint16_t(value));
  }
  int32_t count = 2;
  return FileWriteRetry(bytes, &count, ref);
}

OSErr FileCloseChecked(int16_t ref) {
  LastOSError = TbxFileClose(ref);
  return LastOSError;
}

OSErr FileExtend(int16_t ref, int32_t size) {
  constexpr int32_t kBlock = 512;
  int32_t length = 0;
  OSErr err = FileGetEOF(ref, &length);
  if (err != kNoErr) return err;
  // A file built front to back gets its 0xFF bytes when they are reached.
  if (length < size && TbxFileFillDeferred(ref))
    return LastOSError = TbxFileExtendDeferred(ref, size, 0xFF);
  if (length < size) {
    err = TbxFileSetPos(ref, kTbxFromStart, length);
    if (err != kNoErr) {
      LastOSError = err;
      return err;
    }
    const int64_t blocks = (int64_t(size) - length + kBlock - 1) / kBlock;
    // The new bytes are 0xFF: never memory of unknown content.  They come
    // from one buffer of 0xFF made once (a growing file is extended again and
    // again), a piece of at most its size at a time.
    constexpr int64_t kOnesBytes = 0x40000;
    static const std::vector<uint8_t> ones(size_t(kOnesBytes), 0xFF);
    for (int64_t left = blocks * kBlock; left > 0 && err == kNoErr;) {
      int32_t count = int32_t(std::min(left, kOnesBytes));
      left -= count;
      err = FileWriteRetry(ones.data(), &count, ref);
    }
    if (err != kNoErr) return err;
  }
  return FileSetEOF(ref, size);
}
