#include "drawing/styles/style_sheets.h"

#include "platform/tbx_fonts.h"

namespace {
int32_t gCurrentGroup = 0;
}  // namespace

StyleSheetState LoadStyleSheets(int32_t id) {
  const StyleSheetState previous{gCurrentGroup};
  gCurrentGroup = id;
  return previous;
}

void SetStyleSheetResource(const StyleSheetState& state) { gCurrentGroup = state.group; }

int32_t CurrentStyleSheetGroup() { return gCurrentGroup; }

bool StyleSheetLookup(int16_t /*id*/, StyleSheetEntry* out) {
  if (out) *out = StyleSheetEntry{};
  return false;
}

int16_t StyleSheetLineHeight(int16_t id, int16_t font, int16_t size, uint8_t face) {
  StyleSheetEntry entry;
  if (StyleSheetLookup(id, &entry)) {
    font = entry.font;
    size = entry.size;
    face = entry.face;
  }
  const TbxFontMetrics m = TbxFontMetricsOf(font, size, face);
  return int16_t(m.ascent + m.descent + m.leading);
}
