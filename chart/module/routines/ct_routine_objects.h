// What the object routines share: the objects a reference names, the
// routine pattern indexes and colour references of styles, and the
// redrawing of an object's screen rectangle.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/support/ct_memory.h"

// The objects a reference names (CtObjectListOf), released when it goes.
class CtRoutineObjects {
 public:
  CtRoutineObjects(CtArea* area, bool searchGroups, int32_t reference) {
    error_ = CtObjectListOf(area, searchGroups, reference, &temporary_, &list_);
  }
  ~CtRoutineObjects() {
    if (temporary_) CtDisposeHandle(list_);
  }
  CtRoutineObjects(const CtRoutineObjects&) = delete;
  CtRoutineObjects& operator=(const CtRoutineObjects&) = delete;
  int16_t error() const { return error_; }
  int32_t count() const { return error_ == 0 ? CtListCount(list_) : 0; }
  TbxHandle at(int32_t i) const { return CtListAt(list_, i); }
  TbxHandle list() const { return list_; }

 private:
  TbxHandle list_{};
  bool temporary_ = false;
  int16_t error_ = 0;
};

// The area's pattern tables: lines, fills.
constexpr int kCtLinePatterns = 0, kCtFillPatterns = 1;

// A colour reference 0x00BBGGRR as the styles' packed 0xRRGGBB00, and back.
uint32_t CtPackedOfReference(int32_t color);
int32_t CtReferenceOfPacked(uint32_t packed);
int32_t CtReferenceOfColor48(const TbxColor48& rgb);
// The fill of a routine pattern index (1 none, 2 and 3 solid, 4..36 the
// table); false for an index that names none.
bool CtFillOfPatternIndex(CtArea* area, int table, int16_t index, CtFillStyle* out);
// The pattern index of a stored style: its position in the area's table;
// -32000 for a pattern the table does not hold.
int32_t CtPatternIndexOf(CtArea* area, int table, const CtFillStyle& s);

// The object's screen rectangle grown by 5 pixels, and its redrawing.
TbxRect CtRoutineScreenRect(CtArea* area, TbxHandle object);
void CtRoutineInvalidate(const TbxRect& r);
