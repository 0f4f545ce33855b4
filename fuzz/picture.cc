// Plays the input as a picture into a small port, then records what a
// picture of it draws and plays that too.
//
// The player reads only the picture's own bytes (the sanitizers catch a read
// past them) and leaves the port's state as it was, whatever the bytes say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

TbxHandle HandleOf(const uint8_t* data, size_t size) {
  const TbxHandle h = TbxHandleNew(int32_t(size));
  if (!h) return h;
  TbxHandleLock(h);
  if (size > 0) std::memcpy(TbxHandleDeref(h), data, size);
  TbxHandleUnlock(h);
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  tbx::ResetPorts();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 64, 64}, 0);
  TbxPortSet(port);
  const TbxHandle picture = HandleOf(data, size);
  if (!picture) return 0;
  TbxPenSizeSet(3, 4);
  // The probe plays the picture on a scratch port of its own: the current
  // port and its pen are as they were.
  TbxPictureHasDrawing(picture);
  Check(TbxPortGet() == port);
  TbxPictureDraw(picture, TbxRect{0, 0, 64, 64});
  Check(TbxPenPosition().h == 0 && TbxPenPosition().v == 0);
  // Scaled and recorded: the recording is a picture this layer wrote, and
  // it always plays.
  const TbxHandle again = TbxPictureOpen(TbxRect{0, 0, 32, 32});
  TbxPictureDraw(picture, TbxRect{0, 0, 32, 32});
  TbxPictureClose();
  Check(TbxPictureDraw(again, TbxRect{0, 0, 64, 64}) == kNoErr);
  TbxPictureDispose(again);
  TbxPictureDispose(picture);
  tbx::ResetPorts();
  return 0;
}
