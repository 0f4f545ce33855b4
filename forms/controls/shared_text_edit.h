// The shared hidden edit: one text edit for every control, which renders
// and measures the texts of areas and fields that have no edit of their own,
// and the cache of the settings last applied to it.  Each setting is applied
// only when it differs from the cached one (all of them again while the
// settings-changed byte is set: after the edit is made or disposed, and
// after a scrollable area drew through it); the text, the position and the
// size are applied every time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

class VFrameTextEdit;
class VPainter;

struct SharedEditSettings {
  uint32_t options = 0;
  uint32_t background = 0xFFFFFF;  // 0x00RRGGBB
  uint32_t textColor = 0x000000;
  int16_t font = 0;
  int16_t size = 12;
  uint8_t style = 0;  // bold 1, italic 2, underline 4, strikeout 8
  int16_t alignment = 1;
};

// What the cache let through: settings applied one by one, and the texts
// (each with its position and size).
struct SharedEditApplications {
  int32_t settings = 0;
  int32_t texts = 0;
};

// The edit (made on first use with option word 0x10044, an empty rectangle,
// margins 1, 1 and no window); null when it cannot be made.
VFrameTextEdit* ControlsHiddenEdit();
// A form's font sizes are the port's pixels, as its static texts, buttons
// and labels draw them; a text edit takes sizes in points at 96 pixels per
// inch.  This zooms the edit by 72 : 96 so that a size of 12 draws 12
// pixels high, as the form's other texts do (at 1 : 1 the text of a
// one-line area was a third taller than the area was made for and lost its
// lower part).
void UseFormPixelSizes(VFrameTextEdit* edit);
// Frees the edit at teardown; the next use makes a new one.
void DisposeSharedTextEdit();
// Every setting is applied again at the next use.
void MarkSharedEditSettingsChanged();
const SharedEditApplications& SharedEditApplicationCounts();
// Applies settings (through the cache), the text (Mac Roman) and rect, and
// renders it into painter, or the current port without one; false when
// there is no edit.
bool RenderThroughSharedEdit(const SharedEditSettings& settings, const std::string& text,
                             const TbxRect& rect, VPainter* painter);

// The settings last applied to an edit; changed set: all of them go in at
// the next use.
struct EditSettingsCache {
  SharedEditSettings applied;
  uint8_t changed = 1;
};
// The same rendering through another edit (an object's display edit) with
// its own cache: the text (Mac Roman) only when given, counted in counts
// when given.
bool RenderThroughEdit(VFrameTextEdit* edit, EditSettingsCache* cache,
                       const SharedEditSettings& settings, const std::string* text,
                       const TbxRect& rect, VPainter* painter, SharedEditApplications* counts);
