// The width and height that a form and each of its pages need: a fixed
// size, margins around the objects or around a named reference object,
// limited by a minimum and a maximum.  With splitters, the window's right
// and bottom edges act as splitters kEdgeRight and kEdgeBottom of the pane
// model, so the objects that stretch or move with them change the space
// needed.
#pragma once

#include <cstdint>

#include "gui/split/form_split_iface.h"
#include "gui/split/form_splitters.h"

// The form record's size settings, as the form reads them from its record
// (kind +8, content fit +68, content margins +70, size option +75, width
// and height settings +76/+78, reference name +80, fixed width and height
// +112/+113, minimum +114/+116, maximum +118/+120).
struct FormSizeSettings {
  bool isFormRecord = false;  // kind byte 17
  bool sizedToContent = false;
  int16_t contentMarginH = 0, contentMarginV = 0;
  bool sizeOption = false;
  int16_t widthSetting = 0, heightSetting = 0;  // >= 1 a size, <= 0 a margin
  unsigned char referenceName[32] = {};         // length-prefixed, empty for none
  bool fixedWidth = false, fixedHeight = false;
  int16_t minWidth = 0, minHeight = 0, maxWidth = 32767, maxHeight = 32767;
};

// One entry of a form's object list as the size computation reads it.
struct FormSizeObject {
  const unsigned char* name;  // length-prefixed
  TbxRect rect;
};

// The form's size from its settings; 5 by 5 for a record that is not a form
// record.  Either output may be null.
void ComputeFormSize(const FormSizeSettings& settings, const FormSizeObject* objects, int32_t count,
                     int16_t* widthOut, int16_t* heightOut);

// The width (height) one page needs with its splitters, less the vertical
// scroll bar's width (the horizontal bar's height).
int16_t PageExtentH(int16_t page, FormSplitContext* context);
int16_t PageExtentV(int16_t page, FormSplitContext* context);
// The largest page extent over the form's pages; 0 without a form record.
int16_t MaxPaneExtentH(FormSplitContext* context);
int16_t MaxPaneExtentV(FormSplitContext* context);

// The smallest position of the window's right (bottom) edge with margin.
int16_t RightEdgeMinimum(FormSplitContext* context, int16_t page, int16_t margin);
int16_t BottomEdgeMinimum(FormSplitContext* context, int16_t page, int16_t margin);

// The rectangle an object takes when the edge edgeId moves by delta; true
// when it changed and is not inverted.
bool AdjustObjectForEdge(FormSplitObject* object, const VPanesArray& panes, TbxRect* rectOut,
                         int16_t edgeId, int16_t delta);
