// Frames: the visible rectangles of the tree that makes up a window.
//
// A frame knows its rectangle in its parent (left, top, width, height), its
// left-top in window (client) coordinates, its state flags, a cursor id, a
// colour-table index and a title.  It fetches no events: its window hands it
// clicks, the wheel, keys, idle time and drawing, and it talks to its
// ancestors only through notifications sent up the parent chain (Notify):
// the first ancestor that handles a code answers.  A frame is owned by its
// parent view (the view deletes its children) or, at the top, by whoever
// made it.
//
// Invalidation modes: 0 nothing, 1 mark the area for redrawing (the native
// window's update region), 2 draw it now through the visible region and
// validate it, 3 hand it to the top frame (UpdateNow).
//
// The window's notifications are in FrameNotificationCode; positive codes are
// command numbers sent by controls.  GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drawing/geometry/vgeometry.h"
#include "drawing/painters/vpainter.h"
#include "kernel/system/vclic.h"
#include "kernel/values/object.h"
#include "platform/tbx_toolbox_windows.h"

class VView;
class VWindow;
class VFocusMgr;
class VCommand;
class VKeySwitch;
class VLookHandler;
class VString;
struct VTextMenuDescription;
class VDragger;
class VDragDropProperties;
struct DragDropInfo;

enum FrameNotificationCode : int32_t {
  kNotifyGoingAway = -999,
  kNotifyDeactivated = -998,
  kNotifyActivated = -997,
  kNotifyIsActive = -995,
  kNotifyListChanged = -994,
  kNotifyScrollH = -989,
  kNotifyScrollV = -988,
  kNotifyScrollDrag = -987,
  kNotifyFrameUnderMouse = -984,
  kNotifyRelayout = -983,
  kNotifyWhichViewHasFocus = -974,
  kNotifySplitBarMultiClick = -975,
  kNotifyDividerDragged = -976,
  kNotifySplitBarClicked = -977,
  kNotifySplitAreaClicked = -978,
  kNotifyDrawGrowBox = -973,
  kNotifyScrollBegin = -972,
  kNotifyScrollEnd = -971,
  kNotifyFocusLost = -1989,
  kNotifyFocusGained = -1990,
  kNotifyGetFocused = -1991,
  kNotifyRequestFocus = -1992,
  kNotifyGetDefaultFocus = -1993,
  kNotifyMakeDefaultFocus = -1994,
  kNotifyFocusListener = -1995,
  kNotifyFocusable = -1996,
  kNotifyUserCount = -1997,
  kNotifyAddUser = -1998,
  kNotifyTakeOver = -1999,
  kNotifyGetFocusManager = -2000,
};

// The wheel's scroll amount per notch, in pixels.
constexpr int32_t kWheelPixelsPerNotch = 48;

class VFrame : public VObject, public IFramePlace {
 public:
  // Joins the parent (AddChild).  With a rectangle the frame takes it;
  // without one it sits at 0, 0 with the parent's size (0 by 0 at the top).
  VFrame(VView* parent, const VShape* rect);
  // Sends -999, closes, leaves the parent.
  ~VFrame() override;
  VFrame(const VFrame&) = delete;
  VFrame& operator=(const VFrame&) = delete;

  // --- Place and size ---------------------------------------------------------
  virtual void SetPosition(int32_t left, int32_t top, int16_t redraw);
  virtual void SetSize(int32_t width, int32_t height, int16_t redraw);
  // Window position = the parent's + left and top, less the parent's scroll
  // offset when scrolled; nothing at the top.
  virtual void ComputeWindowPosition(bool scrolled);
  virtual bool ContainsLocalPoint(const VPoint& point) const;
  // The point in the parent's coordinates.
  virtual bool ContainsPoint(const VPoint& point) const;
  virtual int32_t GetKind() const { return 0; }
  virtual bool IsContainer() const { return false; }

  // --- Drawing ---------------------------------------------------------------
  // A rectangle over the frame, outline colour 10, fill colour 0.
  virtual void DrawContent(VPainter* painter);
  // Mode 3: UpdateNow; else InvalidateRect over the frame.
  virtual void Invalidate(int16_t mode);
  virtual void InvalidateRect(int32_t left, int32_t top, int32_t width, int32_t height,
                              int16_t mode);
  virtual void ChildChanged(int32_t value);
  // The top frame invalidates the frame (mode 1).
  virtual void UpdateNow(VFrame* frame);
  // Nothing when not visible or when none of it shows; else the content
  // clipped to the frame in its colour table.
  virtual void Draw(VPainter* painter);
  // The part of the frame not covered by its later siblings (or theirs), in
  // window coordinates.
  virtual void GetVisibleRegion(VRegion* region) const;
  // The parent's painter moved to the frame's left-top, in the frame's
  // colour table; null at the top or while the window has a drawing open.
  // EndDrawing closes it.
  virtual VPainter* GetPainter();
  virtual void EndDrawing();
  // At the top: the native window's update region loses (validate) or gains
  // the rectangle (window coordinates; null: all of it).
  virtual void InvalidateNative(TbxWindow window, const VShape* rect, bool validate);
  // Moves the frame's pixels by dx, dy within what shows of it; *uncovered
  // (frame coordinates) is what is left to draw: the whole frame when the
  // move reaches past a side or there is nothing on screen to move.
  virtual void ScrollPixels(int32_t dx, int32_t dy, VRegion* uncovered);
  // Pops a text menu up at the frame's left-top plus the description's
  // offset, in the colours of the frame's painter, with its selected item
  // checked: the item chosen, 0 when none.
  virtual int16_t PopUpTextMenu(const VTextMenuDescription& menu);

  // --- Texts of the application -----------------------------------------------
  // Items 1 and 2 of 'STR#' 9002 of the application's resource file into
  // the value (empty without one).
  virtual void GetStandardText1(VString* value);
  virtual void GetStandardText2(VString* value);

  // --- Title -----------------------------------------------------------------
  virtual void SetTitleC(const char* text);
  virtual void SetTitle(const std::string& text) { SetTitleC(text.c_str()); }
  // The same from 8-bit text of a length (zeros included).
  virtual void SetTitleText(const char* text, int32_t length);
  // Null when none was set.
  virtual const std::string* GetTitle() const;

  // --- State -----------------------------------------------------------------
  virtual void SetVisible(bool visible);
  // Visible and not hidden by an ancestor.
  virtual bool IsVisible() const { return visible_ && !hiddenByParent_; }
  virtual void SetTransparent(bool on) { transparent_ = on; }
  bool IsTransparent() const { return transparent_; }
  virtual bool IsParentActive() const;
  virtual void SetHiddenByParent(bool hidden) { hiddenByParent_ = hidden; }
  virtual void SetDisplayed(bool on) { displayed_ = on; }
  bool IsDisplayed() const { return displayed_; }
  virtual void SetClickable(bool on) { clickable_ = on; }
  virtual bool IsClickable() const { return clickable_; }
  virtual void SetActiveState(bool active) { OnActiveStateChanged(active); }
  virtual void OnActiveStateChanged(bool) {}
  virtual void Close();
  virtual bool IsClosing() const { return closing_; }
  virtual bool HasScrollOffset() const { return false; }
  // The scroll position of a scrolling view (0, 0 otherwise).
  virtual VPoint GetScrollOffset() const { return VPoint{}; }
  virtual bool IsControl() const { return false; }
  virtual bool IsWindow() const { return false; }
  virtual void SetColorTableIndex(int16_t index) { colorTableIndex_ = index; }
  int16_t GetColorTableIndex() const { return colorTableIndex_; }

  // --- Clicks, wheel, keys, idle -----------------------------------------------
  virtual bool DoClick(VClic& click);
  virtual bool DoClickB(VClic& click);
  virtual bool DoClickUp(VClic& click);
  virtual bool DoClickBUp(VClic& click);
  // Frames of 6 pixels and more tell their ancestors to scroll: -972, -989
  // (Shift) or -988 with -48 times the notches, -971.
  virtual void DoWheel(VClic& click);
  // 1: not handled.
  virtual int16_t HandleKeyDown(const VKeySwitch& key);
  virtual void Idle() {}
  virtual void OnIdle(bool) {}
  virtual void RunIdle(bool flag) { OnIdle(flag); }
  // Button down or up, main or contextual: DoClick, DoClickB, DoClickUp,
  // DoClickBUp; true when handled.
  virtual bool DispatchClick(VClic& click);
  virtual void DispatchWheel(VClic& click) { DoWheel(click); }
  // Null when not visible; the frame when (0, 0, width, height) holds the
  // point (frame coordinates).
  virtual VFrame* FindFrameAt(const VPoint& point);
  // Null when not visible, or not clickable when wantClickable.
  virtual VFrame* HitTest(const VClic& click, bool wantClickable);

  // --- Mouse tracking and the cursor ---------------------------------------------
  virtual void TrackMouse(VClic& click, bool entered);
  virtual void MouseEnter(VClic& click);
  virtual void MouseWithin(VClic& click) { MouseEnter(click); }
  virtual void MouseLeave() {}
  virtual int32_t GetCursorIdAt(const VPoint&) const { return cursorId_; }
  virtual int32_t GetCursorId() const { return cursorId_; }
  virtual void SetCursorId(int32_t id) { cursorId_ = id; }
  virtual bool WantsDragTracking() const { return false; }
  virtual void OnDragTracking(VClic&) {}
  virtual void DragTrack(VClic& click) { OnDragTracking(click); }

  // --- Drag and drop between frames (gui/clipboard/drag_drop.h) -------------------
  // A drag enters (phase 0), leaves (1) or moves within (2) the frame; point
  // in the frame's coordinates.
  virtual void DragEvent(VDragger*, const VPoint&, int16_t /*phase*/, DragDropInfo*) {}
  // The drop at point (frame coordinates); true when taken.
  virtual bool Drop(VDragger*, const VPoint&, DragDropInfo*) { return false; }
  // What the frame provides and accepts; null: it takes no part.
  virtual VDragDropProperties* GetDragDropProperties() { return nullptr; }
  // Whether the frame's properties accept what the drag carries.
  virtual bool AcceptsDrop(VDragger* drag);

  // --- Focus ------------------------------------------------------------------
  virtual void FocusLost(VFrame* newFocus);
  virtual void FocusGained();
  virtual void FocusChanged(VFrame*, VFrame*) {}
  virtual void SetFocusListener(bool on);
  virtual bool CanLoseFocus() const { return true; }
  virtual bool CanTakeFocus() const { return visible_ && focusable_ && !hiddenByParent_; }
  virtual bool RequestFocus();
  virtual void SetFocusable(bool on);
  bool IsFocusable() const { return focusable_; }
  bool HasFocus() const { return hasFocus_; }
  virtual VFocusMgr* GetFocusManager();
  virtual void MakeDefaultFocus();
  virtual VFrame* GetDefaultFocus();
  virtual VFrame* GetFocusedFrame();

  // --- The tree ----------------------------------------------------------------
  // The parent's answer; false at the top.  data carries a number or, for
  // the queries, where the answer goes.
  virtual bool Notify(VFrame* sender, int32_t code, intptr_t data);
  virtual VWindow* GetWindow();
  virtual TbxWindow GetPort();
  virtual TbxWindow GetHWND();
  virtual VCommand* GetCommand(int32_t number);
  // The shortcut's text of command number (shown after the command's name):
  // the parent's answer, null at the top.
  virtual VObject* GetCommandShortcut(int32_t number);
  // Leaves the old parent (-999, invalidated), joins the new one.
  virtual void SetParent(VView* view);
  // The same without the notification and without invalidating.
  virtual void SetParentQuietly(VView* view);
  VView* GetParent() const { return parent_; }
  // A new frame of the same kind under parent with this one's state
  // (CopyFrom), measured with painter where sizes depend on text; null for
  // a frame that cannot be copied.  The caller owns it through parent.
  virtual VFrame* Clone(VView* parent, VPainter* painter);
  // Takes place, size, visibility, the displayed, clickable, focusable and
  // transparent flags, the cursor id, the colour-table index and the title
  // of source.
  virtual void CopyFrom(const VFrame& source, VPainter* painter);

  // --- Non-virtual ---------------------------------------------------------------
  int32_t GetLeft() const { return left_; }
  int32_t GetTop() const { return top_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  VPoint GetWindowPosition() const { return VPoint{windowX_, windowY_}; }
  // The frame's rectangle in window coordinates.
  VRect GetPortRect() const { return VRect(windowX_, windowY_, width_, height_); }
  VRect GetLocalBounds() const override { return VRect(0, 0, width_, height_); }
  // The screen position of the frame's left-top.
  VPoint GetGlobalPosition();
  // For a root frame outside every window's frames, the screen position
  // its window coordinate (0, 0) stands for: (0, 0) unless the frame is shown
  // in a window all the same (a form object's view), which then answers.
  virtual VPoint GetGlobalOrigin();
  // Where a menu of the frame opens: its screen position in the top-level
  // window, below that window's menu bar when it has one.
  void GetMenuPosition(int32_t* x, int32_t* y);
  // The painter's placeholder of element `style` over shape, or over the
  // whole frame without one, moved by (x, y); nothing without a painter.
  void DrawPlaceholderInFrame(VPainter* painter, int32_t x, int32_t y, const char* text,
                              const VShape* shape, int16_t style);
  // The cursor's position in frame coordinates.
  void GetMouseLocal(int32_t* x, int32_t* y);
  // The look of the nearest colour-table index of -1 or more up the chain.
  VLookHandler* GetColorTable() const;
  // True when frame is the parent, or any ancestor unless directOnly.
  bool IsAncestor(const VFrame* frame, bool directOnly) const;
  // HandleKeyDown, then the next key handlers while they answer 1.
  int16_t HandleKeyChain(const VKeySwitch& key);
  void SetNextKeyHandler(VFrame* frame) { nextKeyHandler_ = frame; }
  // Scrolling code marks the children it must draw again once the pixels
  // have moved; a child that redrew itself while scrolling clears its own.
  void SetRedrawAfterScroll(bool on) { redrawAfterScroll_ = on ? 1 : 0; }
  bool GetRedrawAfterScroll() const { return redrawAfterScroll_ != 0; }

 protected:
  // The fields of the tree walk of views and windows.
  VView* parent_ = nullptr;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int32_t windowX_ = 0, windowY_ = 0;
  bool visible_ = true;
  bool displayed_ = true;
  bool hiddenByParent_ = false;
  bool transparent_ = false;
  bool focusable_ = false;
  bool hasFocus_ = false;
  bool clickable_ = true;
  bool closing_ = false;

 protected:
  // Draws now the part of area (frame coordinates) that shows; marks it for
  // the next update while a drawing is open.
  void DrawAreaNow(const VRegion& area);

 private:
  void DrawNow(VPainter* painter, const VRegion& visible);

  int16_t colorTableIndex_ = -2;
  int32_t cursorId_ = 0;
  std::optional<std::string> title_;
  VFrame* nextKeyHandler_ = nullptr;
  uint8_t redrawAfterScroll_ = 0;
};
