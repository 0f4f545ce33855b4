#include "maintenance/window/cadran_ecran.h"

#include <cstring>
#include <string>

#include "drawing/painters/vpainter.h"
#include "forms/controls/control_clicks.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/window/host_dialog.h"
#include "maintenance/window/window_texts.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/app_font.h"
#include "processes/event_queues.h"
#include "processes/process_globals.h"
#include "processes/scheduler.h"
#include "processes/task_user.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int16_t kWidth = 320;
constexpr int16_t kHeight = 110;
constexpr int16_t kMovableDialog = 5;
constexpr int32_t kDialogKind = 4;
// Every event but activates, as the window's own fetch takes them.
constexpr uint16_t kEventsButActivates = 0xFEFF;
constexpr int kEventsPerDraw = 16;
constexpr int16_t kStopList = 12;
constexpr int16_t kStopItem = 5;
constexpr int16_t kTitleBaseline = 17;
// The look of the structure's 'PRQz' 0 (its byte at 56); 1 without one.
constexpr TbxResType kPreferencesType = TbxFourCC("PRQz");
constexpr int32_t kLookOffset = 56;
constexpr uint8_t kLookOfStructure = 255;
constexpr TbxColor48 kRed{0xDDDD, 0, 0};
constexpr TbxColor48 kBlack{0, 0, 0};

ProgressSlot& Slot() {
  static ProgressSlot program;
  return CurrentTaskUser != nullptr ? CurrentTaskUser->progress : program;
}

uint8_t StructureLook() {
  if (gDatabaseFiles.structureRef == 0) return 1;
  const int16_t saved = PseudoCurResFile();
  PseudoSetCurResFile(gDatabaseFiles.structureRef);
  const TbxHandle h = PseudoGet1Resource(kPreferencesType, 0);
  PseudoSetCurResFile(saved);
  if (!h || TbxHandleGetSize(h) <= kLookOffset) return 1;
  return static_cast<const uint8_t*>(TbxHandleDeref(h))[kLookOffset];
}

TbxRect DefaultRect(uint32_t flags) {
  const TbxRect screen = TbxNativeWorkArea();
  int16_t left = int16_t(screen.left + (screen.right - screen.left - kWidth) / 2);
  int16_t top = 90;
  if (flags & kCadranBottomRight) {
    left = int16_t(screen.right - 330);
    top = int16_t(screen.bottom - 100 - kHeight);
  }
  return TbxRect{top, left, int16_t(top + kHeight), int16_t(left + kWidth)};
}

}  // namespace

ACadran_Ecran::ACadran_Ecran(TbxConstPString title, uint8_t kind, uint32_t style, uint8_t look)
    : ACadran(title, kind, style),
      look_(look == kLookOfStructure ? StructureLook() : look),
      created_(TbxTickCount()) {
  if (!(flags_ & kCadranLateWindow)) OpenWindow();
}

ACadran_Ecran::~ACadran_Ecran() { CloseWindow(); }

void ACadran_Ecran::PlaceObjects() {
  const TbxFontMetrics m = TbxFontMetricsOf(AppFontNumber, AppFontSize, 0);
  const int16_t lineHeight = int16_t(m.ascent + m.descent + m.leading);
  if (look_ == 0) {
    bar_ = VIObj(kVIIndicator, VRect(5, 35, 310, lineHeight + 59 - 35), "");
  } else {
    InitThermometerIObj(VRect(10, 35, 300, 16), &bar_);
  }
  stop_ = VIObj(kVIPushButton, VRect(115, kHeight - 40, kWidth - 230, 20),
                ListText(kStopList, kStopItem));
}

void ACadran_Ecran::OpenWindow() {
  ProgressSlot& slot = Slot();
  if (slot.suppressed || window_ != 0) return;
  slot.windowOpen = 1;
  const TbxPort saved = TbxPortGet();
  TbxRect r = slot.windowRect;
  if (r.right <= r.left || r.bottom <= r.top) r = DefaultRect(flags_);
  window_ = OpenLanguageWindow(r, true, title_, true, kMovableDialog, kDialogKind,
                               (flags_ & kCadranBehind) ? 0 : kTbxWindowInFront, false, look_);
  PlaceObjects();
  if (window_ != 0) {
    TbxPortSet(TbxWindowPort(window_));
    DrawContent();
  }
  TbxPortSet(saved);
}

void ACadran_Ecran::CloseWindow() {
  if (window_ == 0) return;
  Slot().windowRect = TbxWindowContentRect(window_);
  WindowDisposeChecked(window_);
  window_ = 0;
  Slot().windowOpen = 0;
}

void ACadran_Ecran::Invalidate() {
  if (window_ == 0) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowPort(window_));
  DrawContent();
  TbxPortSet(saved);
}

void ACadran_Ecran::Reopen(TbxConstPString title, uint8_t kind, uint32_t style) {
  ACadran::Reopen(title, kind, style);
  PlaceObjects();
  stop_.state = 0;
  Invalidate();
}

void ACadran_Ecran::ShowText(TbxConstPString text) {
  ACadran::ShowText(text);
  Invalidate();
}

void ACadran_Ecran::RestoreTitle() {
  ACadran::RestoreTitle();
  Invalidate();
}

void ACadran_Ecran::DrawContent() {
  const TbxRect all{0, 0, kHeight, kWidth};
  TbxTextFont(AppFontNumber);
  TbxTextSize(AppFontSize);
  TbxRectErase(all);
  TbxRGBForeColor((flags_ & kCadranShowsText) ? kRed : kBlack);
  const auto* title = reinterpret_cast<const char*>(title_ + 1);
  const int16_t width = TbxStringWidth(title, title_[0]);
  TbxPenMoveTo(int16_t((kWidth - width) / 2), kTitleBaseline);
  TbxStringDraw(title, title_[0]);
  TbxRGBForeColor(kBlack);
  VScreenPainter painter(TbxPortGet());
  if (!(flags_ & kCadranNoStop)) stop_.Draw(&painter);
  if (look_ != 0) {
    DrawIndicatorObject(&bar_, 0, maximum_ > 0 ? maximum_ : 1, 0, value_, 0, 0);
  } else {
    const std::string number = std::to_string(value_);
    const VRect& b = bar_.rect;
    const int16_t w = TbxStringWidth(number.data(), int32_t(number.size()));
    TbxPenMoveTo(int16_t(b.GetLeft() + (b.GetWidth() - w) / 2),
                 int16_t(b.GetTop() + (b.GetHeight() - 5) / 2 + 5));
    TbxStringDraw(number.data(), int32_t(number.size()));
  }
}

void ACadran_Ecran::HandleEvent(const ProcessEventRecord& event) {
  if (event.kind == kEventUpdate) {
    ProcessEventRecord copy = event;
    if (event.message == window_) {
      WindowBeginDrawing(window_);
      DrawContent();
      WindowEndDrawing(window_);
    } else {
      RouteWindowEvent(&copy);
    }
    return;
  }
  if (event.kind != kEventMouseDown || window_ == 0) return;
  TbxWindow hit = 0;
  const int16_t part = TbxWindowFind(event.where, &hit);
  if (hit != window_) return;
  if (part == kTbxInDrag) {
    TbxWindowDrag(window_, event.where, TbxNativeWorkArea());
    return;
  }
  if (part != kTbxInContent || (flags_ & kCadranNoStop)) return;
  TbxPoint local = event.where;
  TbxPointGlobalToLocal(&local);
  if (stop_.rect.Contains(VPoint{local.h, local.v}) && TrackControlPress(&stop_, local))
    OperationInterrupted = 1;
  ProcessFlushEvents();
}

void ACadran_Ecran::Draw(bool changed) {
  (void)changed;
  ProgressSlot& slot = Slot();
  if (window_ == 0 && (flags_ & kCadranLateWindow) && !slot.suppressed &&
      TbxTickCount() - created_ > kLateTicks)
    OpenWindow();
  if (window_ == 0) {
    ProcessYieldIfDue();
  } else {
    const TbxPort saved = TbxPortGet();
    TbxPortSet(TbxWindowPort(window_));
    DrawContent();
    // Every event waiting is taken, not only the first: the operation draws
    // only now and then, and a click on Stop queued behind updates and
    // mouse-ups would otherwise wait several draws, or be missed when the
    // operation ends first.  A bounded number, so that an update nobody
    // takes cannot hold the operation here.
    ProcessEventRecord event{};
    for (int taken = 0; taken < kEventsPerDraw && !OperationInterrupted &&
                        ProcessGetEvent(kEventsButActivates, &event, 0) != 0;
         ++taken)
      HandleEvent(event);
    TbxPortSet(saved);
  }
  if (slot.abortRequested || (CurrentTaskUser != nullptr && CurrentTaskUser->abortRequested))
    OperationInterrupted = 1;
}

ACadran* NewWindowProgressObject(TbxConstPString title, uint8_t kind, uint32_t style,
                                 uint8_t look) {
  return new ACadran_Ecran(title, kind, style, look);
}
