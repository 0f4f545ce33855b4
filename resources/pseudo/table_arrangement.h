// Automatic arrangement of the table boxes of a structure file.
//
// Each table's box is the rectangle at byte 14 of its 'FIQz' descriptor.  The
// boxes are placed in a 2000 x 2000 area, tables with the most relations and
// fields first near the middle (1000, 1000); every other table goes to the
// free position whose relation lines are shortest and cross the fewest boxes.
// The result is shifted so that the leftmost and topmost boxes lie 50 pixels
// from the edge.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

// One table while arranging.
struct TableRecord {
  TbxHandle descriptor;             // the table's 'FIQz' (the file's)
  int16_t id = 0;                   // its resource id
  std::vector<int32_t> neighbours;  // indexes of the records it shares a relation with
  int16_t outgoing = 0;             // relations that start at one of its fields
  int16_t incoming = 0;             // relations that end at it
  int16_t x = 0, y = 0;             // left and top while arranging
  int16_t width = 0, height = 0;    // from the stored rectangle
  bool placed = false;
  int16_t fieldCount = 0;
  TbxRect stored{};  // the stored rectangle
};

// One relation line: field sourceField of sources to field targetField of target.
struct TableRelation {
  int32_t source = 0, target = 0;  // record indexes
  int16_t sourceField = 0, targetField = 0;
};

// What the arrangement asks of the maintenance operations.  Absent members:
// no progress is shown; the default font's line height is 12.
struct TableArrangementHooks {
  void (*thermo_start)(TbxConstPString text, int16_t a, int16_t b, int16_t c) = nullptr;
  void (*thermo_update)(int32_t value, int32_t maximum) = nullptr;
  void (*thermo_end)() = nullptr;
  int16_t (*font_line_height)() = nullptr;
};
void SetTableArrangementHooks(const TableArrangementHooks& hooks);

// Arranges every table of the file (ref is current for the duration), writes
// each descriptor back and updates the file.  The result (also ResErrorCode):
// 0, or the code that stopped it.
OSErr ArrangeTables(int16_t ref);

// The state of one arrangement, shared by PlaceTable and RelationRoute.
struct TableArrangement {
  std::vector<TableRecord> records;
  std::vector<TableRelation> relations;
  int32_t progress = 0;
};

// Finds and sets the position of record r, marks it placed, then places its
// unplaced neighbours.
void PlaceTable(int32_t r, TableArrangement& arrangement);

// Adds the length of the line from field sourceField of source to field
// targetField of target to *length, and gives in *overlap the length of it
// that runs over the stored boxes of the other records.
void RelationRoute(int16_t sourceField, int32_t source, int32_t target, int16_t targetField,
                   const TableArrangement& arrangement, int32_t* overlap, int32_t* length);

// For an axis-parallel segment (x1, y1)-(x2, y2): 0 when its bounding box
// misses r; else the length of its y-range inside r (vertical) or of its
// x-range inside r (horizontal).
int32_t SegmentOverlapLength(int16_t x1, int16_t x2, int16_t y1, int16_t y2, const TbxRect& r);

// Enters each record in the other's neighbour list (once) and counts one more
// outgoing relation of source and incoming of target.
void LinkTables(int32_t source, int32_t target, TableArrangement& arrangement);
