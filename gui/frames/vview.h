// Views: frames that hold child frames, in drawing order (the first child
// drawn first, the last on top).  A view owns its children and passes
// drawing, hit tests, clicks, the wheel, idle time and state changes on to
// them: hit tests, clicks and the wheel go to the topmost child first.
#pragma once

#include <vector>

#include "gui/frames/vframe.h"

class VView : public VFrame {
 public:
  // With the parent's size when rect is null.
  explicit VView(VView* parent, const VShape* rect = nullptr);
  // Deletes every child still held, first to last.
  ~VView() override;

  // Frames call these themselves on construction, destruction and SetParent.
  virtual void AddChild(VFrame* frame);
  // Takes the frame out of the list; it is not deleted.
  virtual void RemoveChild(VFrame* frame);
  const std::vector<VFrame*>& Children() const { return children_; }

  bool IsContainer() const override { return true; }
  void ComputeWindowPosition(bool scrolled) override;
  VFrame* FindFrameAt(const VPoint& point) override;
  VFrame* HitTest(const VClic& click, bool wantClickable) override;
  // Closes and deletes the children, then itself.
  void Close() override;
  void SetActiveState(bool active) override;
  void RunIdle(bool flag) override;
  void SetHiddenByParent(bool hidden) override;
  void SetDisplayed(bool on) override;
  // Itself, then every visible child at its left-top, first to last.
  void Draw(VPainter* painter) override;
  bool DispatchClick(VClic& click) override;
  void DispatchWheel(VClic& click) override;

 protected:
  std::vector<VFrame*> children_;
};
