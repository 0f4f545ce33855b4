#include "maintenance/window/clipboard_window.h"

#include <algorithm>
#include <string>

#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_scrap.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "resources/runtime/string_lists.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/typed_windows.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr TbxRect kWindowRect{50, 50, 250, 400};
constexpr int16_t kTitleList = 71;
constexpr int16_t kTitleItem = 6;
constexpr int16_t kDocumentDefinition = 8;
constexpr int32_t kWindowRefCon = 2047;
constexpr uint32_t kClipboardWindowType = TbxFourCC("CLIP");
// Room for the grow box at the bottom and right.
constexpr int16_t kGrowRoom = 16;
constexpr int16_t kTextSize = 12;
constexpr TbxRect kWhole{0, 0, 32767, 32767};

TbxNativeWindow gWindow = 0;
int32_t gChangeCount = -1;
int32_t gShownLength = 0;

bool Open() { return gWindow != 0 && TbxNativeWindowExists(gWindow); }

void DrawPicture() {
  const TbxHandle picture = TbxHandleNew(0);
  if (!picture) return;
  TbxRect frame{};
  if (TbxScrapGetData(picture, TbxFourCC("PICT")) > 0 && TbxPictureGetFrame(picture, &frame))
    DrawPictureNoPurge(picture, ClipboardPictureRect(frame));
  TbxHandleDispose(picture);
}

void DrawText(const TbxRect& area) {
  const TbxHandle text = TbxHandleNew(0);
  if (!text) return;
  const int32_t length = TbxScrapGetData(text, TbxFourCC("TEXT"));
  if (length > 0) {
    TbxTextFont(0);
    TbxTextSize(kTextSize);
    TbxTextFace(0);
    const TbxTextEdit edit = TbxTextEditNewPlain(area, area);
    const auto* bytes = static_cast<const char*>(TbxHandleDeref(text));
    gShownLength = std::min(length, kClipboardShownChars);
    TbxTextEditInsert(bytes, gShownLength, edit);
    TbxTextEditUpdate(area, edit);
    TbxTextEditDispose(edit);
  }
  TbxHandleDispose(text);
}

}  // namespace

TbxRect ClipboardPictureRect(const TbxRect& frame) {
  return TbxRect{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
}

TbxNativeWindow ClipboardWindow() { return Open() ? gWindow : 0; }

int32_t ClipboardShownLength() { return gShownLength; }

void ShowClipboardWindow() {
  const int16_t process = CurrentTaskUser != nullptr ? CurrentTaskUser->taskIndex : 0;
  if (Open()) {
    WindowSetProcess(gWindow, process);
    WindowSelect(gWindow);
    return;
  }
  unsigned char title[256] = {};
  GetIndString(title, kTitleList, kTitleItem);
  // The rectangle is the frame's: it lies in the client area, below the
  // menu bar.
  const TbxRect client = TbxMdiClientRect();
  const TbxRect r{int16_t(client.top + kWindowRect.top), int16_t(client.left + kWindowRect.left),
                  int16_t(client.top + kWindowRect.bottom),
                  int16_t(client.left + kWindowRect.right)};
  gWindow = OpenLanguageWindow(r, true, title, true, kDocumentDefinition, GetNextWindowKind(),
                               kTbxWindowInFront, true, kWindowRefCon);
  if (gWindow == 0) return;
  WindowSendEvent(gWindow, kClipboardWindowType);
  TbxPortSet(TbxWindowPort(gWindow));
  gChangeCount = TbxScrapChangeCount();
  ClipboardWindowUpdate(gWindow);
}

void CloseClipboardWindow() {
  if (!Open()) {
    gWindow = 0;
    return;
  }
  WindowDisposeChecked(gWindow);
  gWindow = 0;
  if (const TbxNativeWindow front = FrontDocumentWindow(); front != 0)
    TbxPortSet(TbxWindowPort(front));
}

bool ClipboardWindowClick(const ProcessEventRecord& event) {
  if (!Open() || event.kind != kEventMouseDown) return false;
  TbxWindow window = 0;
  const int16_t part = TbxWindowFind(event.where, &window);
  if (window != gWindow) return false;
  switch (part) {
    case kTbxInGoAway:
      if (TbxWindowTrackGoAway(window, event.where)) CloseClipboardWindow();
      break;
    case kTbxInDrag: TbxWindowDrag(window, event.where, TbxMdiClientRect()); break;
    default: WindowSelect(window); break;
  }
  return true;
}

void ClipboardWindowUpdate(TbxNativeWindow window) {
  if (window != 0) WindowInvalRect(window, kWhole);
}

void RefreshClipboardWindow() {
  if (!Open() || TbxScrapChangeCount() == gChangeCount) return;
  gChangeCount = TbxScrapChangeCount();
  ClipboardWindowUpdate(gWindow);
}

void DrawClipboardWindow() {
  if (!Open()) return;
  const TbxPort saved = TbxPortGet();
  WindowBeginDrawing(gWindow);
  TbxPortSet(TbxWindowPort(gWindow));
  const TbxRect port = TbxPortRect();
  TbxPortClipRect(port);
  TbxRectErase(port);
  const TbxRect area{port.top, port.left, int16_t(port.bottom - kGrowRoom),
                     int16_t(port.right - kGrowRoom)};
  TbxPortClipRect(area);
  gShownLength = 0;
  if (TbxScrapDataLength(TbxFourCC("PICT")) > 0) DrawPicture();
  else if (TbxScrapDataLength(TbxFourCC("TEXT")) > 0) DrawText(area);
  TbxPortClipRect(port);
  WindowEndDrawing(gWindow);
  TbxPortSet(saved);
}
