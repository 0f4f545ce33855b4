// Windows: the view that stands for one toolbox window of the platform.
//
// A VWindow binds a frame tree to a toolbox window, either one it adopts or
// one it makes (hidden until SetVisible(true) shows it and makes it
// active).  It owns the window's one painter (made on first use, reset
// between drawings, at most one drawing open at a time) and its focus
// manager (shared windows count as its users), tracks the mouse over its
// frames, routes clicks, the wheel and keys, answers the window-level
// notifications and hands every other code to its owner frame.
//
// For a window the frame fields mean: left and top the content's origin on
// the screen, width and height the content's size, window position (0, 0),
// has-focus the window being the active one.
//
// The window list maps native windows to their newest VWindow: a wrapper
// made later for the same native window takes the older one's place, and
// the older one is found again once the newer goes.  GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gui/frames/focus_mgr.h"
#include "gui/frames/vview.h"

// Window types and the toolbox definition each is made with.
enum VWindowType : int16_t {
  kWindowOther = 0,
  kWindowModal = 1,
  kWindowMovableModal = 2,
  kWindowPlain = 3,
  kWindowShadowed = 4,
  kWindowDocument = 5,
  kWindowFloating = 6,
  kWindowPopup = 7,
  kWindowPopup8 = 8,
};

class VWindow : public VView {
 public:
  // Adopts an existing toolbox window.
  VWindow(VFrame* owner, TbxWindow window);
  // Makes a toolbox window of the type (hidden, off the screen).
  VWindow(VFrame* owner, int16_t type, bool resizable, bool zoomBox, bool closeBox);
  // Closes, releases the painter and the focus manager, leaves the window
  // list, disposes of a toolbox window it made.
  ~VWindow() override;

  void SetPosition(int32_t left, int32_t top, int16_t redraw) override;
  void SetSize(int32_t width, int32_t height, int16_t redraw) override;
  void ComputeWindowPosition(bool scrolled) override;
  void DrawContent(VPainter*) override {}
  // A window is redrawn through its children and the native window.
  void InvalidateRect(int32_t, int32_t, int32_t, int32_t, int16_t) override {}
  void SetTitleC(const char* text) override;
  const std::string* GetTitle() const override;
  void SetVisible(bool visible) override;
  bool IsParentActive() const override;
  int16_t HandleKeyDown(const VKeySwitch& key) override;
  void FocusLost(VFrame* newFocus) override;
  void FocusGained() override;
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;
  VWindow* GetWindow() override { return this; }
  void SetFocusable(bool on) override;
  void Close() override;
  void RunIdle(bool flag) override;
  // A mouse-down outside the focused frame, when that frame may not lose
  // the focus, is swallowed (true); otherwise the view's routing.
  bool DispatchClick(VClic& click) override;
  // To the topmost visible child under the point; nothing without one.
  void DispatchWheel(VClic& click) override;
  VCommand* GetCommand(int32_t number) override;
  // Null while a drawing is open.
  VPainter* GetPainter() override;
  void EndDrawing() override;
  TbxWindow GetPort() override { return window_; }
  TbxWindow GetHWND() override { return native_; }
  bool IsWindow() const override { return true; }

  // Zooms to the work area less a margin, or back to the rectangle before.
  virtual void ToggleZoom();
  virtual bool IsZoomable() const { return true; }
  // Called on every mouse move (click in window coordinates): drag
  // tracking while a button is down, then MouseLeave and TrackMouse as the
  // frame under the mouse changes.
  virtual void TrackMouseMove(VClic& click);
  virtual void SetFocusManager(VFocusMgr* manager);

  VFocusMgr* GetFocusMgr() const { return focus_; }
  VFrame* GetTrackedFrame() const { return tracked_; }
  VFrame* GetOwner() const { return owner_; }
  int16_t GetWindowType() const { return type_; }
  bool IsResizable() const { return resizable_; }
  bool IsAdopted() const { return adopted_; }
  bool IsZoomed() const { return zoomed_; }
  void SetCheckFocusOnClick(bool on) { checkFocusOnClick_ = on; }
  VWindow* GetOlderWrapper() const { return older_; }
  VWindow* GetNewerWrapper() const { return newer_; }

 private:
  void SetUp();
  void Register();
  void Unregister();
  void LeaveFocusManager();
  void DrawGrowBox(VPainter* painter);

  VWindow* newer_ = nullptr;
  VWindow* older_ = nullptr;
  VFrame* owner_;
  VPainter* painter_ = nullptr;
  int16_t drawingCount_ = 0;
  bool hasCloseBox_ = false, resizable_ = false, hasZoomBox_ = false, hasTitleBar_ = false;
  bool zoomed_ = false;
  bool checkFocusOnClick_ = true;
  bool adopted_;
  TbxWindow window_ = 0;
  TbxWindow native_ = 0;
  int16_t type_ = kWindowOther;
  VRect savedBeforeZoom_;
  int16_t insetLeft_ = 0, insetRight_ = 0, insetTop_ = 0, insetBottom_ = 0;
  VFrame* tracked_ = nullptr;
  int32_t lastX_ = 0, lastY_ = 0;
  VFocusMgr* focus_ = nullptr;
  mutable std::string titleRead_;
};

// The newest VWindow of a native window; null when none.
VWindow* FindWindowByHWND(TbxWindow native);
