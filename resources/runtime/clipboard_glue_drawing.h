// Drawing helpers for windows, forms and the chart code over the platform's
// ports (platform/tbx_ports.h): the drawing globals' patterns, region bounds,
// text and pictures, port colours by colour index, font metrics and the two
// tests of the current port against the form view.
#pragma once

#include <cstdint>

#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

// The patterns kept in the program's drawing globals.
const TbxPattern* GetQDBlackPattern();
const TbxPattern* GetQDDarkGrayPattern();
const TbxPattern* GetQDGrayPattern();
const TbxPattern* GetQDLightGrayPattern();
const TbxPattern* GetQDWhitePattern();

// The bounding box of the port's visible or clip region; nothing for a null
// or unknown port or a null out.
void GetPortVisRgnBounds(TbxPort port, TbxRect* bounds);
inline void PortVisRgnBounds(TbxPort port, TbxRect* bounds) { GetPortVisRgnBounds(port, bounds); }
void GetPortClipRgnBounds(TbxPort port, TbxRect* bounds);

void InvertRect(const TbxRect& rect);
// Moves the pen to (h, v) and draws length bytes of text.
void DrawTextAt(const char* text, int16_t length, int16_t h, int16_t v);
// Draws the picture with ReserveReleaseAllowed cleared and layer option 52
// set to 1 for the call; both are put back after it.
void DrawPictureNoPurge(TbxHandle picture, const TbxRect& frame);
constexpr int32_t kLayerOptionPictureDrawing = 52;

// What the drawing code keeps for the colour indexes 1000 and 1001: whether
// one of the Windows looks is current, and the foreground colour of each kind
// of look.  Set by the drawing layer; black under a Windows look until then.
struct LookColors {
  bool windowsLook = true;
  TbxColor48 windowsFore{0, 0, 0};
  TbxColor48 otherFore{0, 0, 0};
};
void SetLookColors(const LookColors& colors);
const LookColors& GetLookColors();

// Sets the current port's colours by colour index.  Below 256: a classic
// colour (0 black for the fore and white for the back, 1 the other way
// round, 2 red, 3 green, 4 blue, 5 cyan, 6 magenta, 7 yellow; 8-255 passed
// on as they are).  Fore 1000: the current look's foreground; back 1001:
// light grey (0xC000) under a Windows look, else white.  Any other index:
// palette entry index - 256 (255 from 512 on) through the platform's palette.
void SetPortColorsByIndex(int32_t fore, int32_t back);

// Ascent, descent, widest character and leading of the current port's font.
void GetFontMetrics(TbxFontMetrics* metrics);

// The form-view slot (the current form view's port) and what the port tests
// need of the processes and forms layers; null hooks answer as no process
// being current.  Nothing in this system stores a view in the slot or sets a
// process's form-view drawing flag.
struct PortGlueHooks {
  // Whether a process is current and its form-view drawing flag is set.
  bool (*form_view_drawing)() = nullptr;
  // The offscreen world replacing port while its window is being drawn
  // buffered for the current process; port itself otherwise.
  TbxPort (*offscreen_port_for)(TbxPort port) = nullptr;
};
void SetPortGlueHooks(const PortGlueHooks& hooks);
const PortGlueHooks& GetPortGlueHooks();
extern TbxPort FormViewSlot;
// False without a current process or with its flag clear; otherwise whether
// the current port (or its offscreen world) is the form view.
bool IsCurrentPortGlobalWindow();
// Whether the current port itself is the form view.
bool IsCurrentPortScrolledView();
