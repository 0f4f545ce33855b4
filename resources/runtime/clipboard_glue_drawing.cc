#include "resources/runtime/clipboard_glue_drawing.h"

#include "platform/tbx_options.h"
#include "resources/runtime/handle_wrappers.h"

TbxPort FormViewSlot = 0;

namespace {

LookColors gLookColors;
PortGlueHooks gPortHooks;

constexpr int32_t kForeLookIndex = 1000;
constexpr int32_t kBackLookIndex = 1001;
constexpr int32_t kPaletteBase = 256;
constexpr int16_t kLastPaletteEntry = 255;
constexpr uint16_t kLightGrey = 0xC000;

// The classic colour constants of indexes 0-7 (0 and 1 differ between fore
// and back).
constexpr int32_t kBlackColor = 33;
constexpr int32_t kWhiteColor = 30;
constexpr int32_t kClassicColors[8] = {kBlackColor, kWhiteColor, 205, 341, 409, 273, 137, 69};

int32_t ClassicColor(int32_t index, bool back) {
  if (index == 0) return back ? kWhiteColor : kBlackColor;
  if (index == 1) return back ? kBlackColor : kWhiteColor;
  return index >= 0 && index < 8 ? kClassicColors[index] : index;
}

int16_t PaletteEntry(int32_t index) {
  const int32_t entry = index - kPaletteBase;
  return entry > kLastPaletteEntry ? kLastPaletteEntry : int16_t(entry);
}

}  // namespace

const TbxPattern* GetQDBlackPattern() { return TbxQDPattern(TbxQDPatternKind::kBlack); }
const TbxPattern* GetQDDarkGrayPattern() { return TbxQDPattern(TbxQDPatternKind::kDarkGray); }
const TbxPattern* GetQDGrayPattern() { return TbxQDPattern(TbxQDPatternKind::kGray); }
const TbxPattern* GetQDLightGrayPattern() { return TbxQDPattern(TbxQDPatternKind::kLightGray); }
const TbxPattern* GetQDWhitePattern() { return TbxQDPattern(TbxQDPatternKind::kWhite); }

void GetPortVisRgnBounds(TbxPort port, TbxRect* bounds) {
  if (port != 0 && bounds) TbxPortVisRgnBounds(port, bounds);
}

void GetPortClipRgnBounds(TbxPort port, TbxRect* bounds) {
  if (port != 0 && bounds) TbxPortClipRgnBounds(port, bounds);
}

void InvertRect(const TbxRect& rect) { TbxInvertRect(rect); }

void DrawTextAt(const char* text, int16_t length, int16_t h, int16_t v) {
  TbxPenMoveTo(h, v);
  TbxDrawText(text, 0, length);
}

void DrawPictureNoPurge(TbxHandle picture, const TbxRect& frame) {
  const uint8_t reserve = ReserveReleaseAllowed;
  const int32_t option = TbxLayerOptionGet(kLayerOptionPictureDrawing);
  ReserveReleaseAllowed = 0;
  TbxLayerOptionSet(kLayerOptionPictureDrawing, 1);
  TbxDrawPicture(picture, frame);
  TbxLayerOptionSet(kLayerOptionPictureDrawing, option);
  ReserveReleaseAllowed = reserve;
}

void SetLookColors(const LookColors& colors) { gLookColors = colors; }
const LookColors& GetLookColors() { return gLookColors; }

void SetPortColorsByIndex(int32_t fore, int32_t back) {
  if (fore < kPaletteBase) {
    TbxForeColorIndexed(ClassicColor(fore, false));
  } else if (fore == kForeLookIndex) {
    TbxRGBForeColor(gLookColors.windowsLook ? gLookColors.windowsFore : gLookColors.otherFore);
  } else {
    // No colour-table object exists in this system: the platform's palette.
    TbxPaletteForeColor(PaletteEntry(fore));
  }
  if (back < kPaletteBase) {
    TbxBackColorIndexed(ClassicColor(back, true));
  } else if (back == kBackLookIndex) {
    const uint16_t c = gLookColors.windowsLook ? kLightGrey : 0xFFFF;
    TbxRGBBackColor(TbxColor48{c, c, c});
  } else {
    TbxPaletteBackColor(PaletteEntry(back));
  }
}

void GetFontMetrics(TbxFontMetrics* metrics) { TbxFontGetMetrics(metrics); }

void SetPortGlueHooks(const PortGlueHooks& hooks) { gPortHooks = hooks; }
const PortGlueHooks& GetPortGlueHooks() { return gPortHooks; }

bool IsCurrentPortGlobalWindow() {
  if (!gPortHooks.form_view_drawing || !gPortHooks.form_view_drawing()) return false;
  TbxPort port = TbxPortGet();
  if (gPortHooks.offscreen_port_for) port = gPortHooks.offscreen_port_for(port);
  return port == FormViewSlot;
}

bool IsCurrentPortScrolledView() { return TbxPortGet() == FormViewSlot; }
