// Interface objects: a standard object (push button, check box, column
// header, indicator) drawn and tracked by an appearance handler, the
// object's own or else the current one.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/geometry/vgeometry.h"
#include "kernel/values/object.h"

class VI_Handler;
class VPainter;
struct VI_TabInfoBlock;

enum VIObjKind : int16_t {
  kVIPushButton = 1,
  kVICheckBox = 2,
  kVIColumnHeader = 3,
  kVIRadioButton = 5,
  kVIFrameOnly = 8,    // an object's frame: its edge, nothing inside
  kVIIndicator = 11,   // the thermometer
  kVIDial = 12,        // a half dial from the minimum at the left to the maximum at the right
  kVITabControl = 13,  // tabs from the tab information block
  kVIBevelButton = 15,
  kVIButtonGrid = 16,
  kVIComboBox = 19,
};

enum VIObjState : uint16_t {
  kVIPressed = 1,
  kVIDimmed = 2,
  kVIFocused = 4,
  kVIDefaultButton = 0x20,  // a push button that Return presses: a wider frame
  // A drag source: a press that moves 3 pixels away ends the tracking
  // without a click, so that the caller drags the object instead.
  kVIDragSource = 0x40,
};

class VIObj : public VObject {
 public:
  VIObj() = default;
  VIObj(int16_t kind, const VRect& rect, const std::string& title)
      : rect(rect), drawKind(kind), title(title) {}

  void SetKind(int16_t kind) { drawKind = kind; }
  // Draws the object through its handler (null: the current one) with painter,
  // or with a painter on the current port when none is given.
  void Draw(VPainter* painter = nullptr);
  // Follows a press: the object is drawn pressed while the mouse is inside and
  // the button down; true when the press ended inside.  A dimmed object is not
  // tracked (false); a drag source's press that moves off ends it (false).  May yield: through the
  // input polling only.
  bool Track();
  // The object's frame (focused: one more pixel outside).
  void DrawFrame(VPainter* painter, bool focused);
  // The object's foreground and background (0x00RRGGBB) in its look.
  void GetColors(uint32_t* fore, uint32_t* back) const;
  // The rectangle inside the object's edge.
  VRect GetContentRect() const;
  VI_Handler* Handler() const;

  VRect rect;
  int16_t drawKind = kVIPushButton;
  uint16_t state = 0;
  // Check box: 0 clear, 1 checked.  Indicator: the value between the bounds.
  int32_t value = 0;
  int32_t minimum = 0;
  int32_t maximum = 100;
  std::string title;
  VI_Handler* handler = nullptr;
  // Button grids: the cells; tab controls: the tabs (the caller's).
  int16_t columns = 0;
  int16_t rows = 0;
  VI_TabInfoBlock* tabs = nullptr;
};

// Makes object a thermometer (draw kind 11) over rect, from 0 to 100 at 0.
void InitThermometerIObj(const VRect& rect, VIObj* object);
// Sets the indicator's bounds and value and draws it in the current port.
// The step and format are the caller's; the bar is the part of the
// rectangle's inside that the value reaches.
void DrawIndicatorObject(VIObj* object, int32_t minimum, int32_t maximum, int32_t step,
                         int32_t value, int32_t reserved, int16_t format);
