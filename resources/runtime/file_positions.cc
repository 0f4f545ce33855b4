#include "resources/runtime/file_positions.h"

#include <algorithm>

#include "platform/tbx_files.h"
#include "resources/runtime/handle_wrappers.h"

OSErr FileGetPos(int16_t ref, int32_t* position) {
  int64_t mark = 0;
  const OSErr err = TbxFileGetPos(ref, &mark);
  if (position) *position = err != kNoErr ? 0 : int32_t(std::min<int64_t>(mark, INT32_MAX));
  LastOSError = err;
  return err;
}

OSErr FileSetPos(int16_t ref, int16_t mode, int32_t offset) {
  LastOSError = TbxFileSetPos(ref, mode, offset);
  return LastOSError;
}

OSErr FileRead(void* buffer, int32_t* count, int16_t ref) {
  LastOSError = TbxFileRead(ref, count, buffer);
  return LastOSError;
}
