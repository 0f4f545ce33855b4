// Attribute changes over object lists: a line or fill attribute, arrow
// ends, a text style or justification, a corner radius, a rotation or a
// new size.  The walks go from the last object to the first and enter
// groups; a group whose members changed is marked changed itself.  Each
// answers the change flags it raised in the area (0 when nothing changed):
//
//   0x3C0 position  0x400 rotation  0x800 fill pattern  0x1000 fill (or
//   text) colour  0x2000 line pattern  0x4000 line colour  0x8000 line
//   width  0x10000 arrowhead kind  0x20000 arrow ends  0x40000 font
//   0x80000 size  0x100000 face  0x200000 justification  0x800000 corner
//   radius  0x4000000 fill intensity  0x8000000 line intensity
//   0x30003F0 frame
//
// The undo record of a change is the caller's (CtSaveAttributes).
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

enum : uint32_t {
  kCtChangePosition = 0x3C0,
  kCtChangeRotation = 0x400,
  kCtChangeFillPattern = 0x800,
  kCtChangeFillColor = 0x1000,
  kCtChangeLinePattern = 0x2000,
  kCtChangeLineColor = 0x4000,
  kCtChangeLineWidth = 0x8000,
  kCtChangeArrowKind = 0x10000,
  kCtChangeArrowEnds = 0x20000,
  kCtChangeFont = 0x40000,
  kCtChangeSize = 0x80000,
  kCtChangeFace = 0x100000,
  kCtChangeJustification = 0x200000,
  kCtChangeRadius = 0x800000,
  kCtChangeFillIntensity = 0x4000000,
  kCtChangeLineIntensity = 0x8000000,
  kCtChangeFrame = 0x30003F0,
};

// The fields of from that mask names go into to; the flags that applied
// (a pattern or intensity change counts as both).
uint32_t CtApplyLineFields(CtLineStyle* to, const CtLineStyle& from, uint32_t mask);
uint32_t CtApplyFillFields(CtFillStyle* to, const CtFillStyle& from, uint32_t mask);

// One object, by its kind: texts take a line on their frame, shapes on
// their line or fill, a chart on its selected part, a bitmap its fill
// colour; other kinds nothing.
uint32_t CtApplyLineToObject(CtArea* area, uint32_t mask, const CtLineStyle& style,
                             TbxHandle object);
uint32_t CtApplyFillToObject(CtArea* area, uint32_t mask, const CtFillStyle& style,
                             TbxHandle object);

uint32_t CtApplyLineToList(CtArea* area, uint32_t mask, const CtLineStyle& style, TbxHandle list);
uint32_t CtApplyFillToList(CtArea* area, uint32_t mask, const CtFillStyle& style, TbxHandle list);
// values[0] the arrowhead kind (0x10000), values[1] the arrow ends
// (0x20000), for line objects.
uint32_t CtApplyArrowsToList(CtArea* area, uint32_t mask, const uint8_t values[2], TbxHandle list);

// Width in document units.
uint32_t CtSetListPenWidth(CtArea* area, int16_t width, TbxHandle list);
uint32_t CtSetListPenIntensity(CtArea* area, int16_t intensity, TbxHandle list);
uint32_t CtSetListPenPattern(CtArea* area, uint8_t kind, const uint8_t pattern[8], TbxHandle list);
// Packed colours 0xRRGGBB00.
uint32_t CtSetListPenColor(CtArea* area, uint32_t color, TbxHandle list);
uint32_t CtSetListFillIntensity(CtArea* area, int16_t intensity, TbxHandle list);
uint32_t CtSetListFillPattern(CtArea* area, uint8_t kind, const uint8_t pattern[8], TbxHandle list);
uint32_t CtSetListFillColor(CtArea* area, uint32_t color, TbxHandle list);
uint32_t CtSetListArrowEnds(CtArea* area, uint8_t ends, TbxHandle list);
// Document units; every rectangle counts as changed.
uint32_t CtSetListCornerRadius(CtArea* area, int32_t radius, TbxHandle list);

// Text styles: mode as TbxTextEditSetStyle takes it (1 font, 2 face, 4
// size, 8 colour).  A text object takes the style over its whole text (or
// its selection), a chart object on its selected part.
uint32_t CtTextModeFlags(int16_t mode);
uint32_t CtApplyTextStyleToObject(CtArea* area, bool wholeText, bool draw, int16_t mode,
                                  const TbxTextStyle& style, TbxHandle object);
uint32_t CtApplyTextStyleToList(CtArea* area, int16_t mode, const TbxTextStyle& style,
                                TbxHandle list);
// Justification 0 left, 1 centre, -1 right.
uint32_t CtSetObjectJustification(CtArea* area, bool draw, int16_t justification, TbxHandle object);
uint32_t CtSetListJustification(CtArea* area, int16_t justification, TbxHandle list);

// Each object turns about its own centre; 0x400.
uint32_t CtRotateList(CtArea* area, bool absolute, int16_t angle, TbxHandle list);

// Sizes within 1024 .. 7962624 units (1 to 7776 pixels).  The anchor keeps
// an edge: 1 left (top), 2 the centre (middle), 3 right (bottom); 0 leaves
// that direction.
void CtSizeHorizontally(int16_t anchor, int32_t width, CtLongRect* rect);
void CtSizeVertically(int16_t anchor, int32_t height, CtLongRect* rect);
// With absolute the sizes are the new ones (a negative one turns its
// anchor off), else they are added.  A group whose members turn otherwise
// than it keeps its proportions.  Always 0x30003F0.
uint32_t CtResizeObject(CtArea* area, bool absolute, int16_t hAnchor, int16_t vAnchor,
                        int32_t width, int32_t height, TbxHandle object);
uint32_t CtResizeList(CtArea* area, bool absolute, int16_t hAnchor, int16_t vAnchor, int32_t width,
                      int32_t height, TbxHandle list);
// The size multiplied by 16.16 factors.
void CtScaleObjectSize(CtArea* area, int16_t hAnchor, int16_t vAnchor, TbxFixed h, TbxFixed v,
                       TbxHandle object);
