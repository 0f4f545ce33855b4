// Looks: the colour table and metrics of each appearance index.
//
// Appearance indexes 1 to 7 each have a look of their own; any other index is
// the default look, 6.  Every look draws the same way (one drawing, see
// appearance/element_drawing.h); what differs between them is the colours
// here.  Colours are 0x00RRGGBB.
//
// Colour indexes of a look's table (what callers pass):
//   0 window background      1 face of buttons and headers
//   2 light edge             3 shadow edge        4 dark shadow edge
//   10 frames and lines       11 text              21 dimmed text
//   28 selected text          30 selected background
//   60 selected background of an inactive list
// and the special ones: -1 default foreground, -2 default background, -7
// active highlight, -11 inactive highlight, -12 highlight text.  An index
// that is neither is the entry of the platform's fixed 256-colour table.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

constexpr int16_t kFirstAppearanceIndex = 1;
constexpr int16_t kLastAppearanceIndex = 7;
constexpr int16_t kDefaultAppearanceIndex = 6;

enum LookColorIndex : int32_t {
  kLookBackground = 0,
  kLookFace = 1,
  kLookLight = 2,
  kLookShadow = 3,
  kLookDarkShadow = 4,
  kLookFrame = 10,
  kLookText = 11,
  kLookDimmedText = 21,
  kLookSelectedText = 28,
  kLookSelectedBack = 30,
  kLookInactiveSelectedBack = 60,
  kLookDefaultFore = -1,
  kLookDefaultBack = -2,
  kLookActiveHilite = -7,
  kLookInactiveHilite = -11,
  kLookHiliteText = -12,
};

enum LookMetric : int16_t {
  kMetricVScrollWidth = 2,
  kMetricSortMarkWidth = 11,
  kMetricHeaderHeight = 12,
};

// The colour table (the look) of one appearance index.
class VLookHandler : public VObject {
 public:
  explicit VLookHandler(int16_t appearanceIndex);
  int16_t GetAppearanceIndex() const { return index_; }
  // The colour of a colour index (see above).
  uint32_t GetTableColor(int32_t colorIndex) const;
  // Metric 2 the vertical scroll bar's width, 11 the sort mark's width, 12 a
  // column header's height; 0 for any other kind.
  virtual int32_t GetMetric(int16_t kind) const;

 private:
  int16_t index_;
};

// The look of an appearance index 1 to 7 (others: 6).  Null before the look
// handlers are made (InitLookHandlers) or after they are freed.
VLookHandler* GetColorTable(int16_t appearanceIndex);

// Per component a * alpha / 255 + b * (255 - alpha) / 255 (0x00RRGGBB).
uint32_t BlendColors(uint32_t a, uint32_t b, int32_t alpha);

// The two default hilite colours: kind 0 the background of selected text,
// any other the selected text; flag set for an inactive window's.
uint32_t GetHiliteColor(int16_t kind, bool inactive);

// 0x00RRGGBB and the platform's 16-bit components.
TbxColor48 Color48Of(uint32_t rgb);
uint32_t RgbOf(const TbxColor48& c);
