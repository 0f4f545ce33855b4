#include "drawing/looks/look_handler.h"

#include "drawing/looks/appearance_manager.h"
#include "platform/tbx_transfer.h"

namespace {

// What the looks' tables differ in.
struct LookColors {
  uint32_t face, light, shadow, darkShadow, selectedBack, inactiveSelectedBack;
};

// Index 1 .. 7.  The face and edge greys and the selection colours.
constexpr LookColors kLooks[7] = {
    {0xC0C0C0, 0xFFFFFF, 0x808080, 0x000000, 0x000080, 0x808080},  // 1
    {0xDDDDDD, 0xFFFFFF, 0x888888, 0x444444, 0x000000, 0xBBBBBB},  // 2
    {0xDDDDDD, 0xFFFFFF, 0x999999, 0x555555, 0x6666CC, 0xCCCCCC},  // 3
    {0xD4D0C8, 0xFFFFFF, 0x808080, 0x404040, 0x0A246A, 0xD4D0C8},  // 4
    {0xECE9D8, 0xFFFFFF, 0xACA899, 0x716F64, 0x316AC5, 0xD4D0C8},  // 5
    {0xD4D0C8, 0xFFFFFF, 0x808080, 0x404040, 0x0A246A, 0xD4D0C8},  // 6
    {0xFFFFFF, 0xFFFFFF, 0x808080, 0x000000, 0x000000, 0xC0C0C0},  // 7
};

}  // namespace

VLookHandler::VLookHandler(int16_t appearanceIndex)
    : index_(appearanceIndex < kFirstAppearanceIndex || appearanceIndex > kLastAppearanceIndex
                 ? kDefaultAppearanceIndex
                 : appearanceIndex) {}

uint32_t VLookHandler::GetTableColor(int32_t colorIndex) const {
  const LookColors& c = kLooks[index_ - 1];
  switch (colorIndex) {
    case kLookBackground:
    case kLookDefaultBack: return 0xFFFFFF;
    case kLookFace: return c.face;
    case kLookLight: return c.light;
    case kLookShadow: return c.shadow;
    case kLookDarkShadow: return c.darkShadow;
    case kLookFrame:
    case kLookText:
    case kLookDefaultFore: return 0x000000;
    case kLookDimmedText: return c.shadow;
    case kLookSelectedText:
    case kLookHiliteText: return 0xFFFFFF;
    case kLookSelectedBack:
    case kLookActiveHilite: return c.selectedBack;
    case kLookInactiveSelectedBack:
    case kLookInactiveHilite: return c.inactiveSelectedBack;
    default: return TbxArgbFromPaletteEntry(colorIndex) & 0x00FFFFFFu;
  }
}

int32_t VLookHandler::GetMetric(int16_t kind) const {
  switch (kind) {
    case kMetricVScrollWidth: return 16;
    case kMetricSortMarkWidth: return 8;
    case kMetricHeaderHeight: return 20;
    default: return 0;
  }
}

VLookHandler* GetColorTable(int16_t appearanceIndex) {
  VI_Manager* manager = VI_GetManager();
  if (!manager) return nullptr;
  VI_Handler* handler = manager->GetHandler(appearanceIndex);
  return handler ? handler->GetLook() : nullptr;
}

uint32_t BlendColors(uint32_t a, uint32_t b, int32_t alpha) {
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    const uint32_t c = ca * uint32_t(alpha) / 255 + cb * uint32_t(255 - alpha) / 255;
    out |= (c > 255 ? 255 : c) << shift;
  }
  return out;
}

uint32_t GetHiliteColor(int16_t kind, bool inactive) {
  const VLookHandler look(kDefaultAppearanceIndex);
  if (kind != 0) return look.GetTableColor(kLookSelectedText);
  return look.GetTableColor(inactive ? kLookInactiveSelectedBack : kLookSelectedBack);
}

TbxColor48 Color48Of(uint32_t rgb) { return TbxColor48FromArgb(rgb); }
uint32_t RgbOf(const TbxColor48& c) { return TbxArgbFromColor48(c) & 0x00FFFFFFu; }
