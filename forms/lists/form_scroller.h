// VFormScroller: the pair of scroll bars of a form context (the root context
// of a form window, or a subform's).  It keeps the platform's scroll bar
// controls of the form's window equal to the context's scroll position,
// range and visible size, places them beside (or, with bars inside, within)
// the visible rectangle, and scrolls the context from clicks on the bars,
// thumb drags, the wheel and the scrolling keys.  Minima stay 0.
//
// Reference-counted from 1: the context holds one reference
// (VFormContext::SetScroller) and releases it when it goes.
//
// Right-to-left mirroring is kept as code and is off: the platform lays
// windows out left to right, so MirrorLayout changes nothing.
// GUI thread only.  May yield: no (tracking polls the mouse).
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_types.h"

class VFormContext;
struct ProcessEventRecord;
class VKeySwitch;

class VFormScroller : public VObject, public IRefCountable {
 public:
  VFormScroller(VFormContext* context, bool vertical, bool horizontal, bool visible);
  ~VFormScroller() override;

  // Places both bars and updates their values.
  void UpdateScrollBars();
  // A bar's value, maximum and page size from the context; a context whose
  // maximum fell below the bar's value is scrolled back to it first.
  void UpdateValuesH();
  void UpdateValues();
  // Scrolls by delta, cut to the bar's range; false without that bar.
  bool ScrollH(int32_t delta);
  bool ScrollV(int32_t delta);
  // The scrolling keys by framework code; always false.
  bool HandleKey(const VKeySwitch& key);
  // A wheel event: message the signed steps; Shift (bit 9) scrolls across.
  void HandleWheel(const ProcessEventRecord& event);
  // A click (global point): true when it was on a bar, which is tracked.
  bool TrackClick(TbxPoint global);
  // True when the local point lies on a bar; *vertical for the vertical one.
  bool HitTest(TbxPoint local, bool* vertical);
  void Draw();
  void SetActive(bool active);
  void SetVisible(bool visible, bool redrawNow);
  void MirrorLayout();
  // Called while a bar is tracked, with the bar's part.
  void ActionProc(TbxControl bar, int16_t part);

  TbxControl horizontal_bar() const { return horizontal_; }
  VFormContext* context() const { return context_; }
  TbxControl vertical_bar() const { return vertical_; }
  void set_bars_inside(bool on) { barsInside_ = on ? 1 : 0; }

  // The rectangles the bars take (window coordinates).
  TbxRect VerticalBarRect();
  TbxRect HorizontalBarRect();

 private:
  void SetBar(TbxControl bar, int32_t value, int32_t maximum, int32_t page);
  void PlaceBar(TbxControl bar, const TbxRect& rect);
  TbxControl MakeBar(const TbxRect& rect, int32_t maximum, int32_t page, bool visible);

  VFormContext* context_;
  TbxWindow window_ = 0;
  TbxControl horizontal_ = 0;
  TbxControl vertical_ = 0;
  uint8_t barsInside_ = 0;
};

// The record the scroller's form shows now (its context's current record,
// which a list form moves with its rows); null without a scroller or a
// record.
TbxHandle FormScrollerRecord(const VFormScroller* scroller);
