// A mouse click as frames receive it: a point (x across, y down) in the
// coordinates of whoever holds it, the position it was made with, its time,
// its buttons and modifier keys, its click count and, for a wheel turn, the
// notches.  It belongs to the windows layer; it sits with the kernel because
// the system object's click counter reads it (VSystem::GetClickCount).
//
// Made from a toolbox event record: the where point in the local
// coordinates of the window given (or of the toolbox window under it, found
// by the platform; the point as it is when there is none); button up for a
// mouse-up (kind 2), down for a mouse-down (1), for any other kind whether no
// button is down now; contextual from modifier 0x1000 (the right button),
// command 0x100, option 0x800, shift 0x200; for a wheel event (kind 39) the
// notches from the message's low 16 bits.
#pragma once

#include <cstdint>

#include "kernel/values/vshape.h"
#include "platform/tbx_toolbox_windows.h"

class VClic : public VPoint {
 public:
  // From the input state now: the cursor's screen position, the tick, the
  // buttons and modifier keys.
  VClic();
  // A bare click for the click counter: point, time and button up.
  VClic(int32_t x, int32_t y, uint32_t ticks, uint8_t buttonUp = 0);
  // From an event record (above); window 0: the one under the point.
  VClic(const TbxEvent& event, TbxWindow window);

  void GetPoint(int32_t* x, int32_t* y) const { Get(x, y); }
  uint32_t GetTime() const { return when_; }
  // The click counter skips a button-up click.
  uint8_t GetFlag() const { return buttonUp_; }

  const TbxEvent& GetEvent() const { return event_; }
  int32_t GetFirstX() const { return firstX_; }
  int32_t GetFirstY() const { return firstY_; }
  bool IsButtonUp() const { return buttonUp_ != 0; }
  bool IsContextual() const { return contextual_ != 0; }
  bool IsCommand() const { return command_ != 0; }
  bool IsOption() const { return option_ != 0; }
  bool IsShift() const { return shift_ != 0; }
  int16_t GetWheelDelta() const { return wheelDelta_; }
  int16_t GetClickCount() const { return clickCount_; }

  void SetWhen(uint32_t ticks) { when_ = ticks; }
  void SetButtonUp(bool up) { buttonUp_ = up; }
  void SetButtonDown(bool down) { buttonUp_ = !down; }
  void SetMainButton(bool main) { contextual_ = !main; }
  void SetContextual(bool on) { contextual_ = on; }
  void SetCommand(bool on) { command_ = on; }
  void SetOption(bool on) { option_ = on; }
  void SetShift(bool on) { shift_ = on; }
  void SetWheelDelta(int16_t notches) { wheelDelta_ = notches; }

  // The click count from the system's click counter (0 for a button-up
  // click, 1 single, 2 double, 3 triple), kept and answered.  Without a
  // system object the count is 1 for a mouse-down.
  int16_t ComputeClickCount();
  bool IsMultiClick() const { return clickCount_ > 1; }
  // Sets the count as the counter would (a click replayed or made by code).
  void SetClickCount(int16_t count) { clickCount_ = count; }

 private:
  TbxEvent event_{};
  uint32_t when_ = 0;
  int32_t firstX_ = 0, firstY_ = 0;
  int16_t clickCount_ = 0;
  uint8_t buttonUp_ = 0;
  uint8_t contextual_ = 0;
  uint8_t command_ = 0;
  uint8_t option_ = 0;
  uint8_t shift_ = 0;
  int16_t wheelDelta_ = 0;
};
