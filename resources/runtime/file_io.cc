#include "resources/runtime/file_io.h"

#include "platform/tbx_files.h"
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
