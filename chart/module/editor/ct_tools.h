// The chart editor's seven tools: the arrow, the text tool and five
// creation tools (line, rectangle, rounded rectangle, oval, polygon).  The
// table lives in CtGlobals::toolEntries, built when the module starts; the
// dragged-frame tools each keep a prototype object that a new object is
// copied from.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/entry/ct_globals.h"

enum : int16_t {
  kCtToolArrow = 0,
  kCtToolText = 1,
  kCtToolLine = 2,
  kCtToolRectangle = 3,
  kCtToolRoundRect = 4,
  kCtToolOval = 5,
  kCtToolPolygon = 6,
};

// Creation kinds.
enum : uint8_t {
  kCtToolNoCreation = 0,
  kCtToolDraggedFrame = 1,
  kCtToolTraced = 2,
};

constexpr int16_t kCtToolIconBase = 14500;
constexpr int32_t kCtRoundCornerRadius = 20480;  // 20 pixels

// Fills the tool table and makes the prototypes of tools 3 to 5.
void CtSetUpToolTable(CtGlobals* g);
// Disposes the prototypes.
void CtDisposeToolTable(CtGlobals* g);
