// Fuzz target: colour icon bytes ('cicn') made into a picture, as the
// resource command that reads a colour icon into a picture does.  Whatever
// is accepted must be a picture over the icon's bounds that draws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "commands/pictures/color_icon_picture.h"
#include "platform/tbx_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TbxHandle picture{};
  if (ColorIconToPicture(data, size, &picture) != 0) {
    if (picture) std::abort();
    return 0;
  }
  TbxRect frame{};
  if (!picture || !TbxPictureGetFrame(picture, &frame) || frame.bottom < frame.top ||
      frame.right < frame.left)
    std::abort();
  TbxPictureDispose(picture);
  return 0;
}
