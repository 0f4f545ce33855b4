#include "gui/frames/vwindow.h"

#include <algorithm>
#include <new>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "gui/engine/vengine.h"
#include "gui/frames/key_switch.h"
#include "platform/tbx_ports.h"

namespace {

// The window list: the newest wrapper of each native window.
std::vector<VWindow*>* gWindows = nullptr;

// The toolbox definition a window of the type is made with.
int16_t DefinitionOf(int16_t type, bool resizable, bool zoomBox) {
  switch (type) {
    case kWindowModal: return 1;
    case kWindowMovableModal: return 5;
    case kWindowPlain: return 2;
    case kWindowShadowed: return 3;
    case kWindowDocument: return resizable ? (zoomBox ? 8 : 0) : (zoomBox ? 12 : 4);
    case kWindowFloating: return 720;
    case kWindowPopup:
    case kWindowPopup8: return 2;
    default: return 4;
  }
}

// The window type of an adopted window's definition.
int16_t TypeOf(int16_t procId) {
  switch (procId) {
    case 1: return kWindowModal;
    case 5: return kWindowMovableModal;
    case 2: return kWindowPlain;
    case 3: return kWindowShadowed;
    case 0:
    case 4:
    case 8:
    case 12: return kWindowDocument;
    default: return kWindowOther;
  }
}

// The host's style for the window a type makes: 2 floating, 8 pop-up.
int16_t HostStyleOf(int16_t type) {
  switch (type) {
    case kWindowFloating: return 2;
    case kWindowPopup:
    case kWindowPopup8: return 8;
    default: return 0;
  }
}

// The appearance index the window's painter draws with: the host's, through
// the engine, else the current look's.
int16_t PainterAppearanceIndex() {
  return gEngine != nullptr ? gEngine->GetAppearanceIndex() : VI_GetAppearanceIndex(nullptr);
}

}  // namespace

VWindow* FindWindowByHWND(TbxWindow native) {
  if (gWindows == nullptr) return nullptr;
  for (VWindow* w : *gWindows) {
    if (w->GetHWND() == native) return w;
  }
  return nullptr;
}

VWindow::VWindow(VFrame* owner, TbxWindow window) : VView(nullptr), owner_(owner), adopted_(true) {
  window_ = window;
  native_ = TbxWindowGetNative(window);
  ComputeWindowPosition(false);
  const int16_t procId = TbxWindowGetProcId(window);
  const TbxWindowLook look = TbxWindowGetLook(window);
  hasCloseBox_ = look.closeBox;
  hasZoomBox_ = look.zoomBox;
  resizable_ = look.growBox;
  type_ = TypeOf(procId);
  hasTitleBar_ = look.titleHeight > 0;
  VFrame::SetTitleC(TbxWindowGetTitle(window).c_str());
  SetUp();
}

VWindow::VWindow(VFrame* owner, int16_t type, bool resizable, bool zoomBox, bool closeBox)
    : VView(nullptr), owner_(owner), adopted_(false) {
  type_ = type;
  resizable_ = resizable;
  hasZoomBox_ = zoomBox;
  hasCloseBox_ = closeBox;
  const int16_t procId = DefinitionOf(type, resizable, zoomBox);
  hasTitleBar_ = TbxWindowLookOf(procId, closeBox).titleHeight > 0;
  const unsigned char empty[1] = {0};
  const int16_t hostStyle = HostStyleOf(type);
  if (hostStyle != 0 && gEngine != nullptr) gEngine->SetHostMode(hostStyle);
  window_ = TbxWindowNew(TbxRect{-500, -500, -400, -400}, empty, false, procId, kTbxWindowInFront,
                         closeBox, 0);
  native_ = window_ != 0 ? TbxWindowGetNative(window_) : 0;
  if (gEngine != nullptr) {
    if (window_ != 0) gEngine->SetWindowActive(window_, focusable_);
    gEngine->SetHostMode(0);
  }
  ComputeWindowPosition(false);
  visible_ = false;
  SetUp();
}

void VWindow::SetUp() {
  focus_ = new (std::nothrow) VFocusMgr(this);
  Register();
}

VWindow::~VWindow() {
  Close();
  delete painter_;
  painter_ = nullptr;
  LeaveFocusManager();
  focus_ = nullptr;
  Unregister();
  if (!adopted_ && window_ != 0) TbxWindowDispose(window_);
}

void VWindow::Register() {
  if (gWindows == nullptr) gWindows = new std::vector<VWindow*>;
  older_ = FindWindowByHWND(native_);
  if (older_ != nullptr) {
    gWindows->erase(std::find(gWindows->begin(), gWindows->end(), older_));
    older_->newer_ = this;
  }
  gWindows->push_back(this);
}

void VWindow::Unregister() {
  if (newer_ != nullptr) {
    newer_->older_ = older_;
    if (older_ != nullptr) older_->newer_ = newer_;
  } else if (older_ != nullptr) {
    older_->newer_ = nullptr;
    gWindows->push_back(older_);
  }
  newer_ = older_ = nullptr;
  if (gWindows != nullptr) {
    gWindows->erase(std::remove(gWindows->begin(), gWindows->end(), this), gWindows->end());
    if (gWindows->empty()) {
      delete gWindows;
      gWindows = nullptr;
    }
  }
}

void VWindow::LeaveFocusManager() {
  if (focus_ == nullptr) return;
  if (focus_->GetUserCount() <= 1) {
    delete focus_;
  } else {
    focus_->Notify(this, kNotifyAddUser, 0);
  }
}

void VWindow::SetFocusManager(VFocusMgr* manager) {
  if (manager == focus_) return;
  LeaveFocusManager();
  focus_ = manager;
  if (focus_ != nullptr) focus_->Notify(this, kNotifyAddUser, 1);
}

void VWindow::SetPosition(int32_t left, int32_t top, int16_t redraw) {
  if (!adopted_ && window_ != 0) {
    TbxWindowMove(native_, int16_t(left), int16_t(top), false);
    VFrame::SetPosition(left, top, redraw);
  }
  ComputeWindowPosition(false);
}

void VWindow::SetSize(int32_t width, int32_t height, int16_t redraw) {
  if (adopted_ || window_ == 0) {
    ComputeWindowPosition(false);
    return;
  }
  TbxWindowSize(window_, int16_t(width), int16_t(height), false);
  VFrame::SetSize(width, height, redraw);
  if (children_.size() == 1) {
    children_.front()->SetPosition(0, 0, redraw);
    children_.front()->SetSize(width, height, redraw);
  }
  ComputeWindowPosition(false);
}

void VWindow::ComputeWindowPosition(bool) {
  if (window_ == 0 || !TbxWindowIsToolbox(window_)) return;
  const TbxRect content = TbxWindowContentRect(window_);
  const TbxRect outer = TbxWindowStructureRect(window_);
  left_ = content.left;
  top_ = content.top;
  width_ = content.right - content.left;
  height_ = content.bottom - content.top;
  insetLeft_ = int16_t(content.left - outer.left);
  insetTop_ = int16_t(content.top - outer.top);
  insetRight_ = int16_t(outer.right - content.right);
  insetBottom_ = int16_t(outer.bottom - content.bottom);
  visible_ = TbxWindowIsVisible(window_);
  windowX_ = windowY_ = 0;
  for (VFrame* child : children_) child->ComputeWindowPosition(false);
}

void VWindow::SetTitleC(const char* text) {
  VFrame::SetTitleC(text);
  if (window_ == 0) return;
  std::string title = text != nullptr ? text : "";
  if (title.size() > 255) title.resize(255);
  unsigned char pascal[256];
  pascal[0] = uint8_t(title.size());
  std::copy(title.begin(), title.end(), pascal + 1);
  TbxWindowSetTitle(window_, pascal);
}

const std::string* VWindow::GetTitle() const {
  if (window_ == 0) return VFrame::GetTitle();
  titleRead_ = TbxWindowGetTitle(window_);
  if (titleRead_.size() > 255) titleRead_.resize(255);
  return &titleRead_;
}

void VWindow::SetVisible(bool visible) {
  if (visible == visible_) return;
  VFrame::SetVisible(visible);
  if (window_ == 0) return;
  if (visible) {
    TbxWindowShow(native_);
    FocusGained();
  } else {
    if (hasFocus_) FocusLost(nullptr);
    TbxWindowHide(window_);
  }
}

bool VWindow::IsParentActive() const { return window_ != 0 && TbxWindowIsHilited(window_); }

int16_t VWindow::HandleKeyDown(const VKeySwitch& key) {
  return focus_ != nullptr ? focus_->HandleKey(key, true) : int16_t(kFocusKeyUnused);
}

void VWindow::FocusGained() {
  if (hasFocus_) return;
  hasFocus_ = true;
  if (focus_ != nullptr) focus_->Activate();
  SetActiveState(true);
}

void VWindow::FocusLost(VFrame*) {
  if (!hasFocus_) return;
  SetActiveState(false);
  if (focus_ != nullptr) focus_->Deactivate();
  hasFocus_ = false;
}

void VWindow::SetFocusable(bool on) {
  if (on == focusable_) return;
  focusable_ = on;
  if (window_ != 0 && gEngine != nullptr) gEngine->SetWindowActive(window_, on);
}

void VWindow::Close() {
  if (focus_ != nullptr) focus_->Deactivate();
  VView::Close();
}

void VWindow::RunIdle(bool flag) {
  if (!flag && hasFocus_ && focus_ != nullptr) focus_->RestoreFocus();
  VView::RunIdle(flag);
}

bool VWindow::DispatchClick(VClic& click) {
  if (checkFocusOnClick_ && !click.IsButtonUp() && focus_ != nullptr) {
    VFrame* focused = focus_->GetFocusedFrame();
    if (focused != nullptr) {
      const bool inside = focused->GetHWND() == native_ && focused->GetPortRect().Contains(click);
      if (!inside && !focused->CanLoseFocus()) return true;
    }
  }
  return VView::DispatchClick(click);
}

void VWindow::DispatchWheel(VClic& click) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    VFrame* child = *it;
    if (!child->IsVisible() || !child->ContainsPoint(click)) continue;
    click.Offset(-child->GetLeft(), -child->GetTop());
    child->DispatchWheel(click);
    click.Offset(child->GetLeft(), child->GetTop());
    return;
  }
}

VCommand* VWindow::GetCommand(int32_t number) {
  return owner_ != nullptr ? owner_->GetCommand(number) : nullptr;
}

VPainter* VWindow::GetPainter() {
  if (drawingCount_ > 0 || window_ == 0 || !TbxWindowIsToolbox(window_)) return nullptr;
  if (painter_ != nullptr) {
    painter_->Reset();
  } else {
    painter_ = new (std::nothrow) VScreenPainter(TbxWindowGetPort(window_));
    if (painter_ == nullptr) return nullptr;
  }
  painter_->SetColorTable(PainterAppearanceIndex());
  if (GetColorTableIndex() != -2) painter_->SetColorTable(GetColorTableIndex());
  ++drawingCount_;
  return painter_;
}

void VWindow::EndDrawing() {
  if (drawingCount_ == 0 || painter_ == nullptr) return;
  painter_->EndBuffering();
  --drawingCount_;
  if (adopted_) {
    delete painter_;
    painter_ = nullptr;
  } else {
    painter_->Reset();
  }
}

void VWindow::DrawGrowBox(VPainter* painter) {
  painter->PushClip();
  painter->ClipToFrame(*this);
  painter->SetColorTable(GetColorTableIndex() != -2 ? GetColorTableIndex()
                                                    : painter->GetColorTableIndex());
  painter->SetPenColorIndex(kLookShadow);
  painter->SetFillColorIndex(kLookFace);
  painter->DrawRect(width_ - 16, height_ - 16, 16, 16);
  for (int32_t d = 4; d <= 12; d += 4) {
    painter->DrawLine(width_ - d, height_ - 2, width_ - 2, height_ - d);
  }
  painter->PopClip();
}

bool VWindow::Notify(VFrame* sender, int32_t code, intptr_t data) {
  switch (code) {
    case kNotifyGoingAway:
      if (sender == tracked_) tracked_ = nullptr;
      return focus_ != nullptr && focus_->Notify(sender, code, data);
    case kNotifyDeactivated:
      FocusLost(nullptr);
      SetActiveState(false);
      return (data & 0xFF) != 0;
    case kNotifyActivated:
      SetActiveState(true);
      FocusGained();
      return (data & 0xFF) != 0;
    case kNotifyIsActive: return hasFocus_;
    case kNotifyFrameUnderMouse:
      if (data != 0) *reinterpret_cast<VFrame**>(data) = tracked_;
      return true;
    case kNotifyDrawGrowBox: {
      if (!resizable_) return false;
      if (auto* given = reinterpret_cast<VPainter*>(data)) {
        DrawGrowBox(given);
      } else if (VPainter* own = GetPainter()) {
        DrawGrowBox(own);
        EndDrawing();
      }
      return true;
    }
    default: break;
  }
  if (code >= kNotifyGetFocusManager && code <= kNotifyFocusLost) {
    return focus_ != nullptr && focus_->Notify(sender, code, data);
  }
  return owner_ != nullptr && owner_->Notify(sender, code, data);
}

void VWindow::TrackMouseMove(VClic& click) {
  const bool buttonDown = (TbxNativePhysicalButtons() & 3) != 0;
  if (buttonDown && tracked_ != nullptr && tracked_->WantsDragTracking()) {
    VClic copy(click);
    const VPoint at = tracked_->GetWindowPosition();
    copy.Set(lastX_ - at.h, lastY_ - at.v);
    RunIdle(true);
    if (tracked_ != nullptr) tracked_->DragTrack(copy);
    int32_t x = 0, y = 0;
    GetMouseLocal(&x, &y);
    click.Set(x, y);
  }
  lastX_ = click.h;
  lastY_ = click.v;
  VFrame* found = nullptr;
  if (click.h >= 0 && click.h <= width_ && click.v >= 0 && click.v <= height_) {
    found = HitTest(click, false);
  }
  if (found == nullptr) {
    if (tracked_ != nullptr) {
      VFrame* left = tracked_;
      tracked_ = nullptr;
      left->MouseLeave();
    }
    return;
  }
  VClic inner(click);
  const VPoint at = found->GetWindowPosition();
  inner.Offset(-at.h, -at.v);
  if (found == tracked_) {
    found->TrackMouse(inner, false);
    return;
  }
  if (tracked_ != nullptr) tracked_->MouseLeave();
  tracked_ = found;
  found->TrackMouse(inner, true);
}

void VWindow::ToggleZoom() {
  if (window_ == 0 || adopted_) return;
  if (zoomed_) {
    SetVisible(false);
    SetPosition(savedBeforeZoom_.GetLeft(), savedBeforeZoom_.GetTop(), 0);
    SetSize(savedBeforeZoom_.GetWidth(), savedBeforeZoom_.GetHeight(), 0);
    SetVisible(true);
    zoomed_ = false;
    return;
  }
  savedBeforeZoom_ = VRect(left_, top_, width_, height_);
  const TbxRect work = TbxNativeWorkArea();
  const int32_t left = work.left + 10;
  const int32_t top = work.top + TbxNativeMenuBarHeight() + 10 + (hasTitleBar_ ? 20 : 0);
  SetVisible(false);
  SetPosition(left, top, 0);
  SetSize(work.right - 10 - left, work.bottom - 10 - top, 0);
  SetVisible(true);
  zoomed_ = true;
}
