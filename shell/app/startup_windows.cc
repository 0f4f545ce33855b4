#include "shell/app/startup_windows.h"

#include <cstring>

#include "platform/tbx_resources.h"

namespace {

constexpr TbxResType kNoSplashType = TbxFourCC("SCSS");
constexpr TbxResType kPictureType = TbxFourCC("PICT");
constexpr int16_t kSplashPicture = 5002;
constexpr TbxResType kSettingsType = TbxFourCC("INT4");
constexpr int32_t kSettingsBytes = 34;
constexpr int16_t kShadowedBoxKind = 3;

TbxNativeWindow gSplash = 0;

int16_t BigEndian16(const uint8_t* p) { return int16_t(uint16_t(p[0]) << 8 | p[1]); }

// A picture's frame: the 16-bit size, then top, left, bottom, right,
// big-endian; empty when the picture is missing or too short.
TbxRect PictureFrame() {
  TbxRect frame{0, 0, 0, 0};
  const TbxHandle h = TbxResourceGet(kPictureType, kSplashPicture);
  if (!h || TbxHandleGetSize(h) < 10) return frame;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  frame = TbxRect{BigEndian16(p + 2), BigEndian16(p + 4), BigEndian16(p + 6), BigEndian16(p + 8)};
  return frame;
}

}  // namespace

TbxRect SplashRectangle(const TbxRect& screen, const TbxRect& pictureFrame) {
  const int32_t width = pictureFrame.right - pictureFrame.left;
  const int32_t height = pictureFrame.bottom - pictureFrame.top;
  const int32_t left = (screen.right - screen.left - width) / 2;
  const int32_t top = (screen.bottom - screen.top - height) / 2;
  return TbxRect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

TbxNativeWindow ShowSplashWindow() {
  if (gSplash != 0) return gSplash;
  if (TbxResourceGet(kNoSplashType, 1)) return 0;
  TbxNativeWindowDesc desc;
  desc.frame = SplashRectangle(TbxNativeScreenRect(), PictureFrame());
  desc.toolboxKind = kShadowedBoxKind;
  desc.visible = true;
  gSplash = TbxNativeWindowCreate(desc);
  return gSplash;
}

TbxNativeWindow SplashWindow() { return gSplash; }

void CloseSplashWindow() {
  if (gSplash != 0) TbxNativeWindowDestroy(gSplash);
  gSplash = 0;
}

bool CorrectSettingsRecord(TbxHandle record) {
  if (!record) return false;
  const int32_t old = TbxHandleGetSize(record);
  if (old != kSettingsBytes) {
    TbxHandleSetSize(record, kSettingsBytes);
    if (TbxMemoryError() != 0) return false;
    if (old < kSettingsBytes)
      std::memset(static_cast<uint8_t*>(TbxHandleDeref(record)) + old, 0,
                  size_t(kSettingsBytes - old));
  }
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(record));
  for (int group = 0; group < 2; ++group) {
    int16_t v[5];
    std::memcpy(v, p + group * 10, 10);
    if (v[0] < 0) v[0] = 1;
    if (v[1] <= 0) v[1] = 12;
    if (v[2] <= 0) v[2] = 9;
    if (v[3] < 0) v[3] = 4;
    if (v[4] <= 0) v[4] = 9;
    std::memcpy(p + group * 10, v, 10);
  }
  return true;
}

TbxHandle LoadSettingsRecord() {
  const TbxHandle h = TbxResourceGet(kSettingsType, 0);
  if (!h) return TbxHandle{};
  CorrectSettingsRecord(h);
  return h;
}
