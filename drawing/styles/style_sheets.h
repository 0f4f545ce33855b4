// Style sheets: named text settings (font, size, face) that form objects
// may refer to by id, grouped by the id of the form group that owns them.
// No stored form of the style sheets exists in this program's files, so the
// table is empty: every lookup answers none, and a line height comes from
// the font itself.  What is kept is which group is current, so that loading
// a form makes its group current and restores the one before.
#pragma once

#include <cstdint>

// The current group, as LoadStyleSheets answers it for restoring.
struct StyleSheetState {
  int32_t group = 0;
};

// Makes the style sheets of group id current; answers the previous state.
StyleSheetState LoadStyleSheets(int32_t id);
// Restores a state LoadStyleSheets answered.
void SetStyleSheetResource(const StyleSheetState& state);
// The current group's id (0 before any form loaded one).
int32_t CurrentStyleSheetGroup();

struct StyleSheetEntry {
  int16_t font = 0;
  int16_t size = 0;
  uint8_t face = 0;
};
// The entry of a style sheet id in the current group: false (none).
bool StyleSheetLookup(int16_t id, StyleSheetEntry* out);
// The line height of a style sheet, or, without one, of the font, size and
// face given (ascent + descent + leading of the font).
int16_t StyleSheetLineHeight(int16_t id, int16_t font, int16_t size, uint8_t face);
