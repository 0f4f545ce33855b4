#include "shell/app/startup_windows.h"

#include <cstring>

#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "resources/runtime/string_lists.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr TbxResType kNoSplashType = TbxFourCC("SCSS");
constexpr TbxResType kPictureType = TbxFourCC("PICT");
constexpr int16_t kSplashPicture = 5002;
constexpr TbxResType kSettingsType = TbxFourCC("INT4");
constexpr int32_t kSettingsBytes = 34;
constexpr int16_t kShadowedBoxKind = 3;

TbxWindow gSplash = 0;
TbxWindow gMainWindow = 0;

// The main window's title: 'STR#' 33 item 5.
constexpr int16_t kProgramNamesList = 33;
constexpr int16_t kMainWindowTitleItem = 5;
constexpr int32_t kMainWindowKind = kWindowKindDefinition255;
constexpr int16_t kDocumentDefinition = 0;
// Off the screen: the temporary window, and the corner the main window's
// bottom right is moved to.
constexpr TbxRect kTemporaryRect{-20000, -20000, -19800, -19800};
constexpr int16_t kMainWindowCorner = -10000;

// The picture's frame moved to 0,0; empty when the picture is missing or
// its frame cannot be read.
TbxRect PictureFrame(TbxHandle picture) {
  TbxRect frame{0, 0, 0, 0};
  if (!picture || !TbxPictureGetFrame(picture, &frame)) return TbxRect{0, 0, 0, 0};
  return TbxRect{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
}

}  // namespace

TbxRect SplashRectangle(const TbxRect& screen, const TbxRect& pictureFrame) {
  const int32_t width = pictureFrame.right - pictureFrame.left;
  const int32_t height = pictureFrame.bottom - pictureFrame.top;
  const int32_t left = (screen.right - screen.left - width) / 2;
  const int32_t top = (screen.bottom - screen.top - height) / 2;
  return TbxRect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

TbxWindow ShowSplashWindow() {
  if (gSplash != 0) return gSplash;
  if (TbxResourceGet(kNoSplashType, 1)) return 0;
  const TbxRect frame = PictureFrame(TbxResourceGet(kPictureType, kSplashPicture));
  const TbxRect bounds = SplashRectangle(TbxNativeScreenRect(), frame);
  const TbxPort saved = TbxPortGet();
  const unsigned char noTitle[] = {0};
  gSplash = TbxWindowNew(bounds, noTitle, true, kShadowedBoxKind, kTbxWindowInFront, false, 0);
  if (gSplash != 0) DrawSplashPicture(gSplash);
  TbxPortSet(saved);
  return gSplash;
}

void DrawSplashPicture(TbxWindow window) {
  if (window == 0) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowPort(window));
  const TbxHandle picture = TbxResourceGet(kPictureType, kSplashPicture);
  const TbxRect frame = PictureFrame(picture);
  if (frame.right > 0 && frame.bottom > 0) DrawPictureNoPurge(picture, frame);
  TbxPortSet(saved);
}

TbxWindow SplashWindow() { return gSplash; }

void CloseSplashWindow() {
  if (gSplash != 0) WindowDisposeChecked(gSplash);
  gSplash = 0;
}

TbxWindow OpenMainWindow() {
  if (MainWindow() != 0) return gMainWindow;
  const unsigned char noTitle[] = {0};
  const TbxWindow temporary = OpenLanguageWindow(
      kTemporaryRect, false, noTitle, true, kDocumentDefinition, 0, kTbxWindowInFront, false, 0);
  const int16_t dh = int16_t(kMainWindowCorner - kTemporaryRect.right);
  const int16_t dv = int16_t(kMainWindowCorner - kTemporaryRect.bottom);
  const TbxRect rect = TbxRectOffsetBy(kTemporaryRect, dh, dv);
  unsigned char title[256] = {};
  GetIndString(title, kProgramNamesList, kMainWindowTitleItem);
  gMainWindow = OpenLanguageWindow(rect, false, title, true, kDocumentDefinition, kMainWindowKind,
                                   kTbxWindowInFront, false, 0);
  if (gMainWindow != 0) {
    TbxWindowSetTakesActivation(gMainWindow, false);
    // Nothing is drawn in it: its first update is taken at once.
    WindowDiscardUpdate(gMainWindow);
    WindowSelect(gMainWindow);
  }
  if (temporary != 0) WindowDisposeChecked(temporary);
  if (gMainWindow != 0) {
    WindowSelect(gMainWindow);
    TbxPortSet(TbxWindowPort(gMainWindow));
  }
  return gMainWindow;
}

// The main window goes with the windows of its process when that process
// ends: then it is forgotten.
TbxWindow MainWindow() {
  if (gMainWindow != 0 && !TbxWindowIsToolbox(gMainWindow)) gMainWindow = 0;
  return gMainWindow;
}

void CloseMainWindow() {
  if (MainWindow() != 0) WindowDisposeChecked(gMainWindow);
  gMainWindow = 0;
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
