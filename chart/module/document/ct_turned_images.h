// Objects drawn turned by their rotation through an image of their own:
// the object drawn unturned at zoom 1.0 into an image, turned, kept as the
// object's image cache until it changes, and copied at the area's zoom
// centred on the object's turned frame, only inside the turned bounds so
// that what lies behind shows in the corners the turn uncovers.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// How an object is drawn unturned: draw puts it on the current port, where
// the area's view has been set to zoom 1.0 with the object's top-left
// corner at the port's origin and the image erased white; depth is the
// image's.
struct CtUnturnedDrawing {
  void (*draw)(CtArea* area, TbxHandle object, void* data);
  void* data;
  int16_t depth;
};

// The object's turned image: its image cache, made (and kept) when empty.
// False when the image could not be made.
bool CtTurnedImage(CtArea* area, TbxHandle object, const CtUnturnedDrawing& drawing,
                   TbxPixMap* out);
// The turned image copied onto the current port at the area's zoom.
void CtDrawTurnedImage(CtArea* area, TbxHandle object, const TbxPixMap& image);
// The depth of the images of the objects' turns: the scratch depth when
// the module draws in colour, else 1.
int16_t CtTurnedImageDepth();
