// The test card the drawing tests draw: every shape in every verb,
// patterns, pen sizes and the sixteen transfer modes, 320 by 200 pixels.
#pragma once

#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"

// Draws the card into the current port (at least 320 by 200) from its top left.
void DrawTestCard();

// A 32 by 32 one-bit icon: a filled square with a diagonal hole.
TbxPixMap TestIcon();
