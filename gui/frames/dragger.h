// Draggers: one mouse drag from the mouse-down in a frame until the button
// is up.  Run follows the mouse over every window, finds the frame under it
// through its drop-frame locator, scrolls its scroll target while the mouse
// is outside it, and calls the subclass's BeginDrag, TrackDrag (for each
// move, with the old and new target and the distance moved) and EndDrag.
// The loop polls the input, sleeping a tick between polls, and ends when
// the input says the button is up (also when the input has run out).
// While it runs, the feedback painter draws over the whole screen, its
// origin at the source frame's left-top: the subclass's HideFeedback draws
// and hides its feedback with it.
//
// Scrolling while outside the scroll target: more than 32 pixels beyond an
// edge scrolls by the target's page step, up to 32 by its line step; not
// past either end of its extent.
#pragma once

#include <cstdint>

#include "gui/frames/vframe.h"

class VScrolledView;
class VDragger;

// A record of the subclass's own, passed to its three drag operations.
struct DragDropInfo {
  int16_t value = 0;
  uint8_t a = 0, b = 0, c = 0;
};

// Which frame of which window lies under a point.
class VDropFrameLocator : public VObject {
 public:
  // The frame of the native window's VWindow under point (window
  // coordinates); null without a window there.
  virtual VFrame* FindFrame(TbxWindow native, const VPoint& point);
  // Drop targets are frames that take drops (the drag-and-drop layer's):
  // none here.
  virtual VFrame* FindDropTarget(VDragger* drag, TbxWindow native, const VPoint& point);
};

// Screen distance beyond the scroll target's edge from which the drag
// scrolls by a page rather than a line.
constexpr int32_t kDragPageDistance = 32;

class VDragger : public VObject {
 public:
  VDragger(VFrame* source, const VClic& click);
  ~VDragger() override;
  VDragger(const VDragger&) = delete;
  VDragger& operator=(const VDragger&) = delete;

  // Runs the drag; returns once the mouse buttons are up.
  void Run();

  void SetDropLocator(VDropFrameLocator* locator);
  void SetFeedbackRegion(VObject* feedback);
  VObject* GetFeedback() const { return feedback_; }
  void SetTarget(VScrolledView* scrollTarget, bool noHorizontal, bool noVertical);
  void SetOptions(bool control, bool alt, bool shift);
  void SetDragCursor(int32_t id);
  // The mouse in the target frame's coordinates; the target (or null).
  VFrame* GetLastPosition(VPoint* point) const;
  VFrame* GetSourceFrame() const { return source_; }
  VFrame* GetTargetFrame() const { return target_; }
  bool IsDragging() const { return dragging_ != 0; }
  // Where the drag started and where the mouse was last, kind 2 in screen
  // coordinates, any other kind in the source frame's (from its place at
  // the start).  Valid once Run has begun; the displacement of a drag is
  // the mouse position less the source position.
  VPoint GetSourcePosition(int16_t kind) const;
  VPoint GetMousePosition(int16_t kind) const;
  void SetShowFeedback(bool on) { showFeedback_ = on; }
  bool IsShowingFeedback() const { return showFeedback_ != 0; }

 protected:
  virtual void BeginDrag(DragDropInfo* info) = 0;
  virtual void TrackDrag(VFrame* oldTarget, VFrame* newTarget, int32_t dx, int32_t dy,
                         DragDropInfo* info) = 0;
  virtual void EndDrag(VFrame* target, DragDropInfo* info) = 0;
  virtual void HideFeedback(bool) {}
  // Asks the scroll target to scroll (-987, horizontal in the high 16 bits);
  // 0 without one.
  virtual int32_t ScrollTarget(int32_t dx, int32_t dy);
  virtual VFrame* FindTarget(TbxWindow native, const VPoint& point);

  const VClic& GetStartClick() const { return startClick_; }
  // The mouse's screen position as the drag last saw it.
  VPoint GetMouseScreen() const { return VPoint{mouseX_, mouseY_}; }
  VDropFrameLocator* GetDropLocator() const { return locator_; }
  // The painter over the whole screen while the drag runs; null otherwise.
  VPainter* GetFeedbackPainter() const { return feedbackPainter_; }
  int32_t data_ = 0;

 private:
  void MoveStep(const VPoint& screen, DragDropInfo* info);
  void FindTargetAtMouse();
  // The amount to scroll along one direction, from where the mouse is
  // against the target's edges (screen coordinates).
  int32_t AutoScroll(int32_t mouse, int32_t low, int32_t size, bool horizontal);
  uint16_t ReactKeys() const;

  VDropFrameLocator* locator_ = nullptr;
  VClic startClick_;
  VFrame* source_;
  VFrame* target_ = nullptr;
  VObject* feedback_ = nullptr;
  VScrolledView* scrollTarget_ = nullptr;
  uint8_t noHorizontal_ = 0, noVertical_ = 0;
  int32_t grabX_, grabY_;
  int32_t inTargetX_ = -32000, inTargetY_ = -32000;
  int32_t startX_ = -32000, startY_ = -32000;
  int32_t mouseX_ = -32000, mouseY_ = -32000;
  int32_t sourceX_ = 0, sourceY_ = 0;  // the source's screen place at the start
  int32_t dragCursor_ = 0, afterCursor_ = 0;
  uint8_t dragging_ = 0;
  uint8_t reactControl_ = 0, reactAlt_ = 0, reactShift_ = 0;
  uint8_t showFeedback_ = 1;
  VPainter* feedbackPainter_ = nullptr;
};
