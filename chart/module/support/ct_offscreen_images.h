// Drawing into, and copying between, the module's offscreen images (the
// platform's pixel maps).  A 1-bit image is drawn into through a plain port
// of its own; an image of the module's colour port's depth through that
// port pointed at it.  Images of other depths are neither drawn into nor
// copied to a port.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

using CtImageDraw = void (*)(void* data);

// Lets draw(data) draw into image, clipped to rect (the image's
// coordinates), with the caller's text and pen state and a black
// foreground; the caller's port, clip and state are kept.  False when the
// image was not drawn into.
bool CtDrawIntoImage(CtArea* area, TbxPixMap* image, const TbxRect& rect, CtImageDraw draw,
                     void* data);
// Copies srcRect of image onto dstRect of the current port in mode, only
// where mask (1-bit, srcRect's size) is set when given.  False when the
// image's depth is neither 1 nor the colour port's.
bool CtCopyImageToPort(CtArea* area, const TbxPixMap& image, const TbxRect& srcRect,
                       const TbxRect& dstRect, int16_t mode, const TbxPixMap* mask);
// Copies srcRect of source onto dstRect of dest.  A deep source going to a
// rectangle of another size is scaled with the screen's colours;
// otherwise the rows are copied as bits (each pixel depth bits wide) in
// mode 0 to 3 (copy, or, xor, bic), which needs both images at one depth.
// False when nothing could be copied.
bool CtCopyImage(CtArea* area, const TbxPixMap& source, TbxPixMap* dest, const TbxRect& srcRect,
                 const TbxRect& dstRect, int16_t mode, const TbxPixMap* mask);
