#include "gui/frames/vframe.h"

#include <cstdlib>

#include "drawing/looks/look_handler.h"
#include "gui/engine/vengine.h"
#include "gui/frames/key_switch.h"
#include "gui/menus/text_menu.h"
#include "kernel/files/resource_file.h"
#include "kernel/system/framework_neighbours.h"
#include "gui/frames/vview.h"
#include "gui/frames/vwindow.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"

VFrame::VFrame(VView* parent, const VShape* rect) : parent_(parent) {
  if (rect != nullptr) {
    left_ = rect->GetLeft();
    top_ = rect->GetTop();
    width_ = rect->GetWidth();
    height_ = rect->GetHeight();
  } else if (parent != nullptr) {
    width_ = parent->GetWidth();
    height_ = parent->GetHeight();
  }
  if (parent != nullptr) {
    parent->AddChild(this);
    windowX_ = parent->windowX_ + left_;
    windowY_ = parent->windowY_ + top_;
    if (GetHWND() != 0) Invalidate(1);
  }
}

VFrame::~VFrame() {
  Notify(this, kNotifyGoingAway, 0);
  VFrame::Close();
  if (parent_ != nullptr) parent_->RemoveChild(this);
}

void VFrame::SetPosition(int32_t left, int32_t top, int16_t redraw) {
  if (left == left_ && top == top_) return;
  if (parent_ == nullptr) {
    left_ = left;
    top_ = top;
    windowX_ = windowY_ = 0;
    return;
  }
  if (redraw) Invalidate(1);
  left_ = left;
  top_ = top;
  ComputeWindowPosition(parent_->HasScrollOffset());
  Invalidate(redraw);
}

void VFrame::SetSize(int32_t width, int32_t height, int16_t redraw) {
  if (width == width_ && height == height_) return;
  const bool shows = IsVisible();
  if (shows && redraw) Invalidate(1);
  width_ = width;
  height_ = height;
  if (shows) Invalidate(redraw);
}

void VFrame::ComputeWindowPosition(bool scrolled) {
  if (parent_ == nullptr) return;
  windowX_ = parent_->windowX_ + left_;
  windowY_ = parent_->windowY_ + top_;
  if (scrolled) {
    const VPoint scroll = parent_->GetScrollOffset();
    windowX_ -= scroll.h;
    windowY_ -= scroll.v;
  }
}

bool VFrame::ContainsLocalPoint(const VPoint& p) const {
  return p.h >= 0 && p.h < width_ && p.v >= 0 && p.v < height_;
}

bool VFrame::ContainsPoint(const VPoint& p) const {
  return p.h >= left_ && p.h < left_ + width_ && p.v >= top_ && p.v < top_ + height_;
}

void VFrame::DrawContent(VPainter* painter) {
  painter->SetPenSize(1.0);
  painter->SetPenColorIndex(kLookFrame);
  painter->SetFillColorIndex(kLookBackground);
  painter->DrawRect(0, 0, width_, height_);
}

void VFrame::Invalidate(int16_t mode) {
  if (mode == 3) {
    UpdateNow(this);
  } else {
    InvalidateRect(0, 0, width_, height_, mode);
  }
}

void VFrame::InvalidateRect(int32_t left, int32_t top, int32_t width, int32_t height,
                            int16_t mode) {
  if (mode == 0) return;
  const TbxWindow native = GetHWND();
  if (native == 0) return;
  if (mode == 2) {
    VRegion visible;
    GetVisibleRegion(&visible);
    visible.Intersect(VRect(windowX_ + left, windowY_ + top, width, height));
    if (visible.IsEmpty()) return;
    VPainter* painter = GetPainter();
    if (painter == nullptr) {
      mode = 1;  // a drawing is open: marked, drawn with the next update
    } else {
      visible.Offset(-windowX_, -windowY_);
      DrawNow(painter, visible);
      EndDrawing();
    }
  }
  const VRect area(windowX_ + left, windowY_ + top, width, height);
  InvalidateNative(native, &area, mode == 2);
}

// Draws what shows of the frame in area (frame coordinates) with the painter
// GetPainter opened (its origin at the frame's left-top), buffered so that
// the window changes once.
void VFrame::DrawAreaNow(const VRegion& area) {
  const TbxWindow native = GetHWND();
  if (native == 0) return;
  VRegion visible;
  GetVisibleRegion(&visible);
  visible.Offset(-windowX_, -windowY_);
  visible.Intersect(area);
  if (visible.IsEmpty()) return;
  VPainter* painter = GetPainter();
  const VRect bounds = visible.Bounds();
  const VRect inWindow(windowX_ + bounds.GetLeft(), windowY_ + bounds.GetTop(), bounds.GetWidth(),
                       bounds.GetHeight());
  if (painter == nullptr) {
    InvalidateNative(native, &inWindow, false);
    return;
  }
  DrawNow(painter, visible);
  EndDrawing();
}

void VFrame::ScrollPixels(int32_t dx, int32_t dy, VRegion* uncovered) {
  uncovered->SetRect(VRect(0, 0, width_, height_));
  if (std::abs(dx) >= width_ || std::abs(dy) >= height_) return;
  const TbxWindow window = GetPort();
  if (window == 0 || !TbxWindowIsToolbox(window)) return;
  const TbxPort port = TbxWindowGetPort(window);
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port);
  const TbxRegion clip = TbxPortGetClip();
  VRegion visible;
  GetVisibleRegion(&visible);
  TbxPortSetClip(TbxRegionIntersect(clip, visible.Native()));
  TbxRegion updated;
  TbxRectScroll(GetPortRect().ToTbxRect(), int16_t(dx), int16_t(dy), &updated);
  TbxPortSetClip(clip);
  TbxPortSet(previous);
  // The platform leaves uncovered every pixel whose source did not show.
  VRegion left(updated);
  left.Offset(-windowX_, -windowY_);
  *uncovered = left;
}

void VFrame::DrawNow(VPainter* painter, const VRegion& visible) {
  painter->PushClip();
  painter->SetClipRegion(visible);
  if (transparent_ && parent_ != nullptr) {
    // The parent draws first, then the frame over it as one of its children.
    painter->MoveOrigin(-left_, -top_);
    painter->BeginBuffering(VRect(0, 0, parent_->GetWidth(), parent_->GetHeight()));
    painter->ClipToShape(VRect(left_, top_, width_, height_));
    parent_->Draw(painter);
    VRegion flushed;
    flushed.SetRect(VRect(left_, top_, width_, height_));
    painter->FlushRegion(flushed, true);
    painter->RestoreOrigin();
  } else {
    painter->BeginBuffering(VRect(0, 0, width_, height_));
    Draw(painter);
    painter->FlushAll();
  }
  painter->PopClip();
}

void VFrame::ChildChanged(int32_t value) {
  if (parent_ != nullptr) parent_->ChildChanged(value);
}

void VFrame::UpdateNow(VFrame* frame) {
  if (parent_ != nullptr) {
    parent_->UpdateNow(frame);
  } else if (frame != nullptr) {
    frame->Invalidate(1);
  }
}

void VFrame::Draw(VPainter* painter) {
  if (!IsVisible() || !painter->IsRectVisible(VRect(0, 0, width_, height_))) return;
  painter->PushClip();
  painter->ClipToFrame(*this);
  if (colorTableIndex_ != -2) painter->SetColorTable(colorTableIndex_);
  DrawContent(painter);
  painter->PopClip();
}

void VFrame::GetVisibleRegion(VRegion* region) const {
  const VRect mine(windowX_, windowY_, width_, height_);
  if (parent_ == nullptr) {
    region->SetRect(mine);
    return;
  }
  parent_->GetVisibleRegion(region);
  if (region->IsEmpty()) return;
  region->Intersect(mine);
  bool after = false;
  for (const VFrame* sibling : parent_->Children()) {
    if (sibling == this) {
      after = true;
      continue;
    }
    if (!after || !sibling->IsVisible()) continue;
    region->Subtract(
        VRect(sibling->windowX_, sibling->windowY_, sibling->width_, sibling->height_));
    if (region->IsEmpty()) return;
  }
}

VPainter* VFrame::GetPainter() {
  if (parent_ == nullptr) return nullptr;
  VPainter* painter = parent_->GetPainter();
  if (painter == nullptr) return nullptr;
  painter->MoveOrigin(left_, top_);
  if (colorTableIndex_ != -2) painter->SetColorTable(colorTableIndex_);
  return painter;
}

void VFrame::EndDrawing() {
  if (parent_ != nullptr) parent_->EndDrawing();
}

void VFrame::InvalidateNative(TbxWindow window, const VShape* rect, bool validate) {
  if (parent_ != nullptr) {
    parent_->InvalidateNative(window, rect, validate);
    return;
  }
  if (window == 0 || !TbxWindowIsToolbox(window)) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(window));
  const TbxRect area = rect != nullptr ? rect->ToTbxRect() : TbxPortRect();
  TbxPortSet(saved);
  if (validate) {
    TbxWindowValidRect(window, area);
  } else {
    TbxWindowInvalRect(window, area);
  }
}

void VFrame::SetTitleC(const char* text) {
  title_ = text != nullptr ? text : "";
  if (IsVisible()) Invalidate(1);
}

void VFrame::SetTitleText(const char* text, int32_t length) {
  if (text == nullptr || length <= 0) {
    SetTitleC(nullptr);
    return;
  }
  title_ = std::string(text, size_t(length));
  if (IsVisible()) Invalidate(1);
}

const std::string* VFrame::GetTitle() const { return title_ ? &*title_ : nullptr; }

void VFrame::SetVisible(bool visible) {
  if (visible == visible_) return;
  SetHiddenByParent(!visible);
  visible_ = visible;
  Invalidate(1);
}

bool VFrame::IsParentActive() const { return parent_ != nullptr && parent_->IsParentActive(); }

bool VFrame::DoClick(VClic&) { return false; }
bool VFrame::DoClickB(VClic&) { return false; }
bool VFrame::DoClickUp(VClic&) { return false; }
bool VFrame::DoClickBUp(VClic&) { return false; }

void VFrame::DoWheel(VClic& click) {
  if (height_ < 6) return;
  Notify(this, kNotifyScrollBegin, 0);
  Notify(this, click.IsShift() ? kNotifyScrollH : kNotifyScrollV,
         -kWheelPixelsPerNotch * click.GetWheelDelta());
  Notify(this, kNotifyScrollEnd, 0);
}

int16_t VFrame::HandleKeyDown(const VKeySwitch&) { return 1; }

bool VFrame::DispatchClick(VClic& click) {
  if (click.IsButtonUp()) return click.IsContextual() ? DoClickBUp(click) : DoClickUp(click);
  return click.IsContextual() ? DoClickB(click) : DoClick(click);
}

VFrame* VFrame::FindFrameAt(const VPoint& point) {
  if (!IsVisible()) return nullptr;
  return ContainsLocalPoint(point) ? this : nullptr;
}

VFrame* VFrame::HitTest(const VClic&, bool wantClickable) {
  if (!IsVisible() || (wantClickable && !clickable_)) return nullptr;
  return this;
}

void VFrame::TrackMouse(VClic& click, bool entered) {
  if (entered) {
    MouseEnter(click);
  } else {
    MouseWithin(click);
  }
}

void VFrame::MouseEnter(VClic& click) {
  if (gCursor != nullptr) gCursor->Set(GetCursorIdAt(click));
}

void VFrame::FocusLost(VFrame* newFocus) {
  hasFocus_ = false;
  Notify(this, kNotifyFocusLost, reinterpret_cast<intptr_t>(newFocus));
}

void VFrame::FocusGained() {
  hasFocus_ = true;
  Notify(this, kNotifyFocusGained, 0);
}

void VFrame::SetFocusListener(bool on) { Notify(this, kNotifyFocusListener, on ? 1 : 0); }

bool VFrame::RequestFocus() {
  if (hasFocus_) return true;
  hasFocus_ = Notify(this, kNotifyRequestFocus, 0);
  return hasFocus_;
}

void VFrame::SetFocusable(bool on) {
  if (on == focusable_) return;
  Notify(this, kNotifyFocusable, on ? 1 : 0);
  focusable_ = on;
}

namespace {

template <class T>
T* Ask(VFrame* frame, int32_t code) {
  T* answer = nullptr;
  if (!frame->Notify(frame, code, reinterpret_cast<intptr_t>(&answer))) return nullptr;
  return answer;
}

}  // namespace

VFocusMgr* VFrame::GetFocusManager() { return Ask<VFocusMgr>(this, kNotifyGetFocusManager); }
void VFrame::MakeDefaultFocus() { Notify(this, kNotifyMakeDefaultFocus, 0); }
VFrame* VFrame::GetDefaultFocus() { return Ask<VFrame>(this, kNotifyGetDefaultFocus); }
VFrame* VFrame::GetFocusedFrame() { return Ask<VFrame>(this, kNotifyGetFocused); }

void VFrame::Close() { closing_ = true; }

bool VFrame::Notify(VFrame* sender, int32_t code, intptr_t data) {
  return parent_ != nullptr && parent_->Notify(sender, code, data);
}

VWindow* VFrame::GetWindow() { return parent_ != nullptr ? parent_->GetWindow() : nullptr; }

TbxWindow VFrame::GetPort() {
  VWindow* window = GetWindow();
  return window != nullptr ? window->GetPort() : 0;
}

TbxWindow VFrame::GetHWND() {
  VWindow* window = GetWindow();
  return window != nullptr ? window->GetHWND() : 0;
}

VCommand* VFrame::GetCommand(int32_t number) {
  return parent_ != nullptr ? parent_->GetCommand(number) : nullptr;
}

VObject* VFrame::GetCommandShortcut(int32_t number) {
  return parent_ != nullptr ? parent_->GetCommandShortcut(number) : nullptr;
}

void VFrame::DrawPlaceholderInFrame(VPainter* painter, int32_t x, int32_t y, const char* text,
                                    const VShape* shape, int16_t style) {
  if (painter == nullptr) return;
  const int32_t left = shape != nullptr ? shape->GetLeft() : 0;
  const int32_t top = shape != nullptr ? shape->GetTop() : 0;
  const int32_t width = shape != nullptr ? shape->GetWidth() : width_;
  const int32_t height = shape != nullptr ? shape->GetHeight() : height_;
  painter->DrawPlaceholder(style, 0, x + left, y + top, width, height, text);
}

void VFrame::SetParent(VView* view) {
  if (view == parent_) return;
  Notify(this, kNotifyGoingAway, 0);
  if (parent_ != nullptr) {
    parent_->RemoveChild(this);
    Invalidate(1);
  }
  parent_ = view;
  if (view != nullptr) {
    view->AddChild(this);
    ComputeWindowPosition(view->HasScrollOffset());
    Invalidate(1);
  }
}

void VFrame::SetParentQuietly(VView* view) {
  if (view == parent_) return;
  if (parent_ != nullptr) parent_->RemoveChild(this);
  parent_ = view;
  if (view != nullptr) {
    view->AddChild(this);
    ComputeWindowPosition(view->HasScrollOffset());
  }
}

VPoint VFrame::GetGlobalPosition() {
  VPoint p{windowX_, windowY_};
  const TbxWindow window = GetPort();
  if (window != 0) {
    if (TbxWindowIsToolbox(window)) {
      const TbxRect content = TbxWindowContentRect(window);
      p.Offset(content.left, content.top);
    }
    return p;
  }
  // Frames outside every window's frames: their root knows where it shows.
  VFrame* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  const VPoint origin = root->GetGlobalOrigin();
  p.Offset(origin.h, origin.v);
  return p;
}

VPoint VFrame::GetGlobalOrigin() { return VPoint{0, 0}; }

void VFrame::GetMenuPosition(int32_t* x, int32_t* y) {
  const VPoint global = GetGlobalPosition();
  *x = global.h;
  *y = global.v;
  TbxNativeWindow top = GetHWND();
  while (top != 0 && TbxNativeWindowParent(top) != 0) top = TbxNativeWindowParent(top);
  if (top == 0) return;
  if (top == TbxNativeMainFrame()) {
    // The client area starts under the menu bar, whose height is added
    // back: the position counts from the bar's top.
    const TbxRect bar = TbxMenuBarRect();
    *x -= bar.left;
    *y -= bar.top;
    return;
  }
  TbxRect frame{};
  if (TbxNativeWindowGetFrame(top, &frame)) {
    *x -= frame.left;
    *y -= frame.top;
  }
}

int16_t VFrame::PopUpTextMenu(const VTextMenuDescription& menu) {
  VPainter* painter = GetPainter();
  VTextMenu popUp(this, painter, menu.items);
  if (painter != nullptr) {
    popUp.SetColorTable(painter->GetColorTableIndex());
    EndDrawing();
  }
  popUp.SelectItem(menu.selected);
  const VPoint at = GetGlobalPosition();
  return popUp.PopUp(at.h + menu.offsetX, at.v + menu.offsetY);
}

namespace {

constexpr int16_t kStandardTextList = 9002;

void StandardText(VString* value, int16_t item) {
  value->MakeEmpty(false);
  if (gCurrentAppResFile != nullptr)
    gCurrentAppResFile->GetIndexedString(value, kStandardTextList, item);
}

}  // namespace

void VFrame::GetStandardText1(VString* value) { StandardText(value, 1); }
void VFrame::GetStandardText2(VString* value) { StandardText(value, 2); }

void VFrame::GetMouseLocal(int32_t* x, int32_t* y) {
  const TbxPoint cursor = TbxNativeCursorPos();
  const VPoint global = GetGlobalPosition();
  *x = cursor.h - global.h;
  *y = cursor.v - global.v;
}

VLookHandler* VFrame::GetColorTable() const {
  const VFrame* f = this;
  while (f->parent_ != nullptr && f->colorTableIndex_ < -1) f = f->parent_;
  return ::GetColorTable(f->colorTableIndex_);
}

bool VFrame::IsAncestor(const VFrame* frame, bool directOnly) const {
  if (directOnly) return frame != nullptr && frame == parent_;
  for (const VFrame* p = parent_; p != nullptr; p = p->parent_) {
    if (p == frame) return true;
  }
  return false;
}

int16_t VFrame::HandleKeyChain(const VKeySwitch& key) {
  int16_t answer = HandleKeyDown(key);
  for (VFrame* next = nextKeyHandler_; answer == 1 && next != nullptr;
       next = next->nextKeyHandler_) {
    answer = next->HandleKeyDown(key);
  }
  return answer;
}

VFrame* VFrame::Clone(VView*, VPainter*) { return nullptr; }

void VFrame::CopyFrom(const VFrame& source, VPainter*) {
  SetPosition(source.left_, source.top_, 0);
  SetSize(source.width_, source.height_, 0);
  visible_ = source.visible_;
  displayed_ = source.displayed_;
  clickable_ = source.clickable_;
  focusable_ = source.focusable_;
  transparent_ = source.transparent_;
  cursorId_ = source.cursorId_;
  colorTableIndex_ = source.colorTableIndex_;
  title_ = source.title_;
}
