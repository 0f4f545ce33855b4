#include "drawing/pictures/picture_module.h"

#include <cstring>
#include <utility>

#include "drawing/pictures/picture_library.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager_calls.h"

uint8_t QuickTimeAvailable = 0;

namespace {

bool gStarted = false;
constexpr int32_t kPictHeaderBytes = 10;  // size word and frame
constexpr int32_t kTrailerBytes = 6;

int16_t BigEndian16(const uint8_t* p) { return int16_t(uint16_t(p[0]) << 8 | p[1]); }

}  // namespace

void PictureModuleStart() {
  QuickTimeAvailable = 0;
  gStarted = true;
}

void PictureModuleStop() { gStarted = false; }

bool PictureModuleStarted() { return gStarted; }

TbxHandle FindPictResource(int16_t /*flags*/, int16_t reference) {
  if (uint16_t(reference) & 0x8000) return TbxResourceGet(TbxFourCC("PICT"), reference);
  // A picture of the structure's library: its 'PICT' of that id.
  if (!PictureLibraryHasId(reference)) return TbxHandle{};
  return PseudoGetResource(TbxFourCC("PICT"), reference, false);
}

bool ReadPictureTrailer(TbxHandle picture, int16_t* mode, TbxPoint* offset) {
  if (!TbxHandleIsValid(picture)) return false;
  const int32_t size = TbxHandleGetSize(picture);
  if (size < kPictHeaderBytes + kTrailerBytes) return false;
  HandleStateSaver lock(picture);
  uint8_t* trailer = lock.as<uint8_t>() + (size - kTrailerBytes);
  // The offset (v, h) comes first and the mode index (0..7) last, so a mode
  // word whose first byte is not 0 was written in the other byte order.
  if (trailer[4] != 0) {
    // Each of the three words turned round.
    for (int i = 0; i < kTrailerBytes; i += 2) std::swap(trailer[i], trailer[i + 1]);
  }
  offset->v = BigEndian16(trailer);
  offset->h = BigEndian16(trailer + 2);
  *mode = BigEndian16(trailer + 4);
  return true;
}

int16_t PictHandleGetInfo(TbxHandle picture) {
  if (!TbxHandleIsValid(picture) || TbxHandleGetSize(picture) < kPictHeaderBytes) return 0;
  HandleStateSaver lock(picture);
  const uint8_t* p = lock.as<uint8_t>();
  const int16_t top = BigEndian16(p + 2), left = BigEndian16(p + 4);
  const int16_t bottom = BigEndian16(p + 6), right = BigEndian16(p + 8);
  return bottom >= top && right >= left ? 1 : 0;
}

bool PictureReadable(TbxHandle picture) {
  TbxRect frame{};
  if (!TbxHandleIsValid(picture) || !TbxPictureGetFrame(picture, &frame)) return false;
  TbxPort world = 0;
  if (TbxOffscreenNew(TbxRect{0, 0, 1, 1}, 32, &world) != kNoErr) return false;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(world);
  const OSErr played = TbxPictureDraw(picture, TbxRect{0, 0, 1, 1});
  TbxPortSet(previous);
  TbxPortDispose(world);
  return played == kNoErr;
}

void PictureDispose(TbxHandle picture) {
  if (TbxHandleIsValid(picture)) TbxHandleDispose(picture);
}

int32_t GetPictArrayItem(int32_t /*bytesWanted*/) { return 0; }
