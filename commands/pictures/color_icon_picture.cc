#include "commands/pictures/color_icon_picture.h"

#include <cstring>
#include <vector>

#include "commands/blob/blob_params.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_cell.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_procs.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_transfer.h"

int16_t ColorIconToPicture(const uint8_t* data, size_t size, TbxHandle* picture) {
  *picture = TbxHandle{};
  TbxColorIcon icon;
  if (data == nullptr || TbxColorIconDecode(data, size, &icon) != kNoErr) return kParamErr;
  const TbxRect frame = icon.pixels.bounds;
  const TbxPort saved = TbxPortGet();
  TbxPort world = 0;
  if (TbxOffscreenNew(frame, 32, &world) != kNoErr || world == 0) return kMemFullErr;
  TbxPortSet(world);
  const TbxHandle recorded = TbxPictureOpen(frame);
  if (recorded) {
    TbxStdBits(TbxPixelSourceOfMap(icon.mask), frame, frame, kTbxSrcBic, nullptr);
    TbxStdBits(TbxPixelSourceOfMap(icon.pixels), frame, frame, kTbxSrcOr, nullptr);
    TbxPictureClose();
  }
  TbxPortSet(saved);
  TbxPortDispose(world);
  if (!recorded) return kMemFullErr;
  *picture = recorded;
  return 0;
}

namespace {

constexpr TbxResType kColorIconType = TbxFourCC("cicn");
constexpr int16_t kMsgPictureMemory = 111;
constexpr int32_t kPictureTrailer = 6;

// The bytes of 'cicn' id, copied (the resource's state restored) so that
// nothing of the resource is kept; empty when there is none.
bool IconBytes(const CommandFrame* f, int16_t id, std::vector<uint8_t>* bytes) {
  const int16_t saved = TbxResourceFileCurrent();
  int32_t ref = 0;
  TbxHandle h{};
  if (CmdGetOptionalParamLong(f, 3, &ref) && ref != 0) {
    TbxResourceFileUse(int16_t(ref));
    if (TbxResourceError() == 0) h = TbxResourceGetLocal(kColorIconType, id);
  } else {
    h = TbxResourceGet(kColorIconType, id);
  }
  if (h) {
    const int32_t size = TbxHandleGetSize(h);
    const HandleStateSaver locked(h);
    if (size > 0 && locked.data() != nullptr) {
      const auto* data = locked.as<const uint8_t>();
      bytes->assign(data, data + size);
    }
    TbxResourceRelease(h);
  }
  TbxResourceFileUse(saved);
  return !bytes->empty();
}

}  // namespace

void CmdColorIconToPicture(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int16_t id = int16_t(CmdGetParamLong(f, 1));
  std::vector<uint8_t> bytes;
  if (!IconBytes(f, id, &bytes)) return;
  TbxHandle picture{};
  const int16_t err = ColorIconToPicture(bytes.data(), bytes.size(), &picture);
  if (err == kParamErr) return;
  if (err != 0) {
    ReportCommandMessage(kMsgPictureMemory, err);
    return;
  }
  const int32_t size = TbxHandleGetSize(picture);
  TbxHandleSetSize(picture, size + kPictureTrailer);
  if (TbxMemoryError() != 0 || TbxHandleGetSize(picture) != size + kPictureTrailer) {
    const int16_t memory = TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(kMemFullErr);
    TbxPictureDispose(picture);
    ReportCommandMessage(kMsgPictureMemory, memory);
    return;
  }
  std::memset(static_cast<uint8_t*>(TbxHandleDeref(picture)) + size, 0, kPictureTrailer);
  if (StoreHandleParam(f, 2, picture, kValPicture) && RuntimeErrorCode == 0) ok.Done();
}
