// Screen, clock, sound, font and pop-up menu commands.
//   151 beeps (optional duration, 30 by default; nothing below 1)
//   437 answers 1
//   438 the main screen's left, top, right + 1 and bottom + 1 into four
//       variables; 439 its pixel depth and the first bit of its flags into
//       two (both -1 without a main screen)
//   440 the menu bar's height; 441 the main screen's place among the active
//       screens, counting from 1
//   458 the tick count; 459 the millisecond counter
//   460 the names of every font into a text array, in the font menu's order
//   461 a font's number by its name; 462 a font's name by its number
//   539 the square root (as the power 0.5), a real
//   542 a pop-up menu of the text's items (";" or Return between them; a
//       text starting with byte 1: literal items between bytes 1) with an
//       optional default item under the mouse, at the mouse or at a point
//       of the current port; the item chosen, 0 for none
// May yield: 542 (the menu follows the mouse).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CommandFrame;

void CmdBeep(CommandFrame* f, int16_t selector);
void CmdAnswerOne(CommandFrame* f, int16_t selector);
void CmdScreenBounds(CommandFrame* f, int16_t selector);
void CmdScreenDepth(CommandFrame* f, int16_t selector);
void CmdMenuBarHeight(CommandFrame* f, int16_t selector);
void CmdMainScreenPosition(CommandFrame* f, int16_t selector);
void CmdTickCount(CommandFrame* f, int16_t selector);
void CmdMilliseconds(CommandFrame* f, int16_t selector);
void CmdFontList(CommandFrame* f, int16_t selector);
void CmdFontNumber(CommandFrame* f, int16_t selector);
void CmdFontName(CommandFrame* f, int16_t selector);
void CmdSquareRoot(CommandFrame* f, int16_t selector);
void CmdPopUpMenu(CommandFrame* f, int16_t selector);

// The items of a pop-up text (literal when the text starts with byte 1);
// an item reaching 255 characters ends there and the rest starts the next,
// and two separators in a row make an empty item.
struct PopUpItems {
  bool literal = false;
  std::vector<std::string> items;
};
PopUpItems ParsePopUpItems(const unsigned char* text, size_t length);
