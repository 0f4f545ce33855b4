// The module's start-up resources (in the program's resource file) and the
// keyboard's modifier keys.
//
// Resources are big-endian:
//   'DPRF' 14500  20 bytes of preferences; byte 0 holds option bits (bit 4:
//                 the compact placeholder for small areas)
//   'MSTL' 14500  menu strip metrics: height, font, size, item spacing,
//                 descent offset, spare (16-bit each), style byte; -1 asks for
//                 the value measured from the menu font
//   'CHR#' n      a 16-bit count followed by that many characters
//   'Tmpl' 14500  the default area flags: its first word, one flag a byte
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int16_t kCtModuleResourceId = 14500;
constexpr int16_t kCtCharListId = 14510;

struct CtMenuStripMetrics {
  int16_t height = -1;
  int16_t font = 1;
  int16_t size = 12;
  int16_t spacing = -1;
  int16_t descentOffset = -1;
  int16_t spare = 0;
  uint8_t style = 0;
};

// The globals' prefs from 'DPRF' 14500, else all zero but the
// length-prefixed "(CT)" from the third byte.
void CtLoadPrefs(uint8_t prefs[20]);
// The globals' menu strip metrics from 'MSTL' 14500, the values left at -1
// measured from the menu font (the system font at size 12): spacing twice a
// space, descent offset descent + 1, height ascent + descent + 2.
void CtLoadMenuStripMetrics(CtMenuStripMetrics* out);
// Character item (1-based) of 'CHR#' listId; 0 outside the list or without
// the resource.
int16_t CtCharOfList(int16_t item, int16_t listId);
// The two default area flags of 'Tmpl' 14500; both 1 without it.
void CtLoadTemplateFlags(uint8_t flags[2]);

// Whether the modifier is held now.
bool CtShiftKey();
bool CtOptionKey();
bool CtCommandKey();
bool CtControlKey();
void CtShiftOptionKeys(bool* shift, bool* option);
void CtModifierKeys(bool* shift, bool* option, bool* command, bool* control);
// The smallest area drawn with the full placeholder: 300 x 150 pixels.
void CtPlaceholderMinSize(int16_t* width, int16_t* height);
