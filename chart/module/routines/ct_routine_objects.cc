#include "chart/module/routines/ct_routine_objects.h"

#include <cstring>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/routines/ct_routine_args.h"
#include "platform/tbx_dispatch.h"

uint32_t CtPackedOfReference(int32_t color) {
  const uint32_t c = uint32_t(color);
  return (c & 0xFF) << 24 | ((c >> 8) & 0xFF) << 16 | ((c >> 16) & 0xFF) << 8;
}

int32_t CtReferenceOfPacked(uint32_t packed) {
  return int32_t((packed >> 24) | ((packed >> 16) & 0xFF) << 8 | ((packed >> 8) & 0xFF) << 16);
}

int32_t CtReferenceOfColor48(const TbxColor48& rgb) {
  return int32_t((rgb.red >> 8) | (rgb.green >> 8) << 8 | (rgb.blue >> 8) << 16);
}

bool CtFillOfPatternIndex(CtArea* area, int table, int16_t index, CtFillStyle* out) {
  if (index < 1 || index > 36) return false;
  CtPatternIndexToFill(index, area->editor.patterns[table], out);
  return true;
}

int32_t CtPatternIndexOf(CtArea* area, int table, const CtFillStyle& s) {
  if (s.kind == kCtStyleNone) return 1;
  if (s.kind == kCtStyleSolid) return CtStyleIntensity(s) == 0 ? 2 : 3;
  for (int i = 0; i < kCtPatternCount; ++i)
    if (std::memcmp(area->editor.patterns[table][i], s.pattern, 8) == 0) return i + 4;
  return kCtUndefined;
}

TbxRect CtRoutineScreenRect(CtArea* area, TbxHandle object) {
  TbxRect r{};
  CtDocToPortRect(area, CtObjectBoundsOf(area, object), &r);
  r.left -= 5, r.top -= 5, r.right += 5, r.bottom += 5;
  return r;
}

void CtRoutineInvalidate(const TbxRect& r) {
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
}
