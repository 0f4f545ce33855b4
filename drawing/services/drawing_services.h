// One-line services of the drawing layer: memory and metrics answers, port
// defaults and fonts, rectangles on the screen, menu keys, counted lists in
// handles, small icons, colour tables for dimmed and one-bit icons, embossed
// areas and text in boxes.  All draw into the current port.
#pragma once

#include <cstdint>

#include "kernel/system/window_placement.h"
#include "platform/tbx_types.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

// The available memory the start-up's minimum check reads: 6000000.
int32_t AvailableMemoryBytes();
// The vertical scroll bar's width: the current look's metric 2.
int32_t GetVScrollBarWidth();
void SetTextFont(int16_t font);
// Pen 1 by 1 in copy with the black pattern, black on white.
void ResetPortDefaults();

// CenterRectOnScreen and GetWindowNormalGlobalRect: kernel/system/window_placement.h
// (the dialogs of the language place their windows with them).

// The menu command of a key-down event: 0 unless the modifiers hold the
// command-key bit (256); else the platform's menu key of its character.
int32_t MenuCommandForKey(const TbxEvent& event);

// A counted list of fixed-size entries in a handle: a 32-bit count and the
// 32-bit entry size, then the entries.  Null when memory is short.
TbxHandle NewListHandle(int32_t entrySize);
// Grows the list by n zeroed entries; false (the list unchanged) when memory
// is short or the list is not one.
bool GrowListHandle(TbxHandle list, int32_t n);
int32_t ListHandleCount(TbxHandle list);
// Entry i (from 0) of the list while the handle is locked; null out of range.
void* ListHandleEntry(TbxHandle list, int32_t i);

// Draws icon index (from 1) of 'SICN' id of the resource chain: its top left
// at point when topLeftCorner, else its bottom right.  Nothing when the
// resource or the icon is missing or damaged.
void DrawSICN(int16_t id, int16_t index, TbxPoint point, bool topLeftCorner);

// Colours (0x00RRGGBB) of an icon's table made dim (half way to white) or
// one-bit (black for the darker half, white for the rest), in place.
void DimColorTable(uint32_t* colors, int32_t count);
void ColorTableToMonochrome(uint32_t* colors, int32_t count);

// Redraws what rect of the current port shows as a disabled image: the face
// colour where it was light, the shadow where it was dark, with the light
// edge one pixel down and right of each dark pixel.
void DrawAreaEmbossed(const TbxRect& rect);

// Text wrapped at spaces into rect, line by line from its top, each line
// justified (0 left, 1 centred, -1 right); lines that do not fit are left
// out.
void DrawTextBox(const char* text, int32_t length, const TbxRect& rect, int16_t justification);
// One line of text in rect, cut with an ellipsis when it is wider.
void DrawTruncatedText(const char* text, int32_t length, const TbxRect& rect,
                       int16_t justification);
