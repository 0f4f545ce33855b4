// The one drawing of the appearance elements and standard objects that every
// look shares; the look only gives the colours (looks/look_handler.h).
//
// Elements and what they show (state 0; state 156, and -100, highlighted:
// pushed, selected or checked):
//   0  a face: the rectangle in the face colour (selected background when
//      highlighted)
//   4  a push button: face, black frame, raised edge (sunken when pushed),
//      the text centred
//   13 a check box: a 13-pixel box at the left, checked when highlighted, the
//      text after it
//   14 a radio button: a round 12-pixel box at the left, a dot in it when
//      highlighted, the text after it
//   16 a raised edge (sunken when highlighted), nothing inside
//   24 a group frame: an etched line with the text in its top edge
//   25 a drop-down arrow button
//   39 a column header: face, raised edge (flat and shadowed when pushed),
//      the text at the left
//   44 a header cell of a grid: face, shadow lines right and bottom, the text
//      centred (selected colours when highlighted)
// Any other element is not drawn by the look.
#pragma once

#include <cstdint>

#include "drawing/geometry/vgeometry.h"

class VPainter;

constexpr int16_t kElementStateHighlighted = 156;
constexpr int16_t kElementStatePushed = -100;

// While one lives, the elements draw their text and marks in the look's
// dimmed text colour: a control that cannot be used stays legible, where a
// grey pattern laid over small text would cut its letters apart.
class DimmedElementScope {
 public:
  explicit DimmedElementScope(bool dimmed);
  ~DimmedElementScope();
  DimmedElementScope(const DimmedElementScope&) = delete;
  DimmedElementScope& operator=(const DimmedElementScope&) = delete;

 private:
  bool previous_;
};
// The colour index of an element's text and marks: the look's text colour,
// its dimmed text colour inside a DimmedElementScope.
int32_t ElementInkIndex();

// Draws one of the elements above; false (nothing drawn) for another.
bool DrawLookElement(VPainter& painter, int16_t element, int16_t state, const VShape& rect,
                     const char* text);
// What a painter draws for an element its look does not draw: the
// rectangle's outline in colour index 10 and the text centred in it.
void DrawElementOutline(VPainter& painter, const VShape& rect, const char* text);
// The frame of a standard object: kind 0 a one-pixel frame in colour index
// 10, any other kind a sunken edge; a non-zero state (focused) adds a frame
// in colour index 10 one pixel outside.
void DrawObjectFrame(VPainter& painter, int16_t kind, const VShape& rect, int16_t state);
// Light edges top and left, dark ones bottom and right (reversed when sunken).
void DrawBevel(VPainter& painter, const VShape& rect, bool sunken);
// Text centred across and down in rect.
void DrawCentredText(VPainter& painter, const VShape& rect, const char* text);
