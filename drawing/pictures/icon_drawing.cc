#include "drawing/pictures/icon_drawing.h"

#include <new>

#include "drawing/pictures/cached_bitmap.h"
#include "drawing/pictures/picture_module.h"
#include "drawing/services/drawing_services.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "shell/icons/cached_resources.h"
#include "shell/icons/icons.h"

namespace {

bool Decode(TbxHandle icon, TbxColorIcon* out) {
  const int32_t size = TbxHandleGetSize(icon);
  if (size <= 0) return false;
  const HandleStateSaver locked(icon);
  return TbxColorIconDecode(locked.as<uint8_t>(), size_t(size), out) == kNoErr;
}

VObject* MakeBitmap(TbxHandle icon) {
  TbxColorIcon decoded;
  if (!Decode(icon, &decoded)) return nullptr;
  auto* bitmap = new (std::nothrow) VCachedBitmap();
  if (bitmap != nullptr && !bitmap->LoadColorIcon(decoded)) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

void DrawBitmap(const VObject* bitmap, const TbxRect& rect, int16_t mode) {
  const auto* cached = dynamic_cast<const VCachedBitmap*>(bitmap);
  if (cached != nullptr) cached->Draw(VRect::FromTbx(rect), kNoTransparentColor, mode);
}

// The icon's colours (0x00RRGGBB in the low bits of each pixel) changed in
// place for the look.
void ApplyLook(TbxPixMap* pixels, IconLook look) {
  const int32_t w = pixels->Width(), h = pixels->Height();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t colour = TbxPixMapGet(*pixels, x, y) & 0xFFFFFF;
      if (look == IconLook::kMonochrome) ColorTableToMonochrome(&colour, 1);
      if (look == IconLook::kDimmed || look == IconLook::kVariant) DimColorTable(&colour, 1);
      TbxPixMapSet(pixels, x, y, colour);
    }
  }
}

void DrawIcon(TbxHandle icon, const TbxRect& rect, IconLook look, int16_t mode) {
  TbxColorIcon decoded;
  if (!Decode(icon, &decoded)) return;
  if (look != IconLook::kNormal) ApplyLook(&decoded.pixels, look);
  VCachedBitmap bitmap;
  if (bitmap.LoadColorIcon(decoded)) bitmap.Draw(VRect::FromTbx(rect), kNoTransparentColor, mode);
}

// The 'ICN#' of number in black through its mask.
void DrawPlainIcon(int16_t number, const TbxRect& rect) {
  const TbxHandle h = TbxResourceGet(TbxFourCC("ICN#"), number);
  if (!h || TbxHandleGetSize(h) <= 0) return;
  TbxColorIcon icon;
  {
    const HandleStateSaver locked(h);
    if (TbxIconListDecode(locked.as<uint8_t>(), size_t(TbxHandleGetSize(h)), &icon.bitmap,
                          &icon.mask) != kNoErr)
      return;
  }
  if (TbxPixMapNew(&icon.pixels, icon.bitmap.bounds, 32) != kNoErr) return;
  for (int32_t y = 0; y < icon.bitmap.Height(); ++y)
    for (int32_t x = 0; x < icon.bitmap.Width(); ++x)
      TbxPixMapSet(&icon.pixels, x, y, TbxPixMapGet(icon.bitmap, x, y) != 0 ? 0x000000 : 0xFFFFFF);
  VCachedBitmap bitmap;
  if (bitmap.LoadColorIcon(icon)) bitmap.Draw(VRect::FromTbx(rect), kNoTransparentColor, 0);
}

}  // namespace

void InstallIconDrawing() {
  IconDrawingHooks hooks;
  hooks.make_bitmap = MakeBitmap;
  hooks.draw_bitmap = DrawBitmap;
  hooks.draw_icon = DrawIcon;
  hooks.draw_plain_icon = DrawPlainIcon;
  hooks.draw_directly = IsCurrentPortGlobalWindow;
  SetIconDrawingHooks(hooks);
  SetPictureLookupHook(FindPictResource);
}

void RemoveIconDrawing() {
  SetIconDrawingHooks(IconDrawingHooks{});
  SetPictureLookupHook(nullptr);
}
