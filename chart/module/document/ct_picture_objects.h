// Picture objects (kind 2): how one is drawn in its rectangle.  Its
// display mode (byte 53) says where the picture goes: 0 scaled to the
// object's bounds, 1 at its own size centred in them, 2 at its own size
// from their top-left corner; any other mode draws nothing.  A turned
// object is drawn from its image cache: the object drawn unturned at zoom
// 1.0, turned by its rotation, kept until the object changes.  While the
// area does not show values, an object linked to a source or bound to a
// record field shows a label naming its source instead of its picture.
// May yield: no (the field label's names come from the host, which does
// not yield for them).
#pragma once

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// True when the object is bound to a record field (table and field both
// above 0).
bool CtPictureBoundToField(CtArea* area, TbxHandle object);
// True when a label is drawn in place of the picture.
bool CtPictureShowsLabel(CtArea* area, TbxHandle object);
// Draws the object (outline mode frames its bounds only); filtered draws
// the picture through the area's drawing filter.
void CtDrawPictureObject(CtArea* area, TbxHandle object, bool filtered);
// Gives the object a new picture (none allowed), disposing the old one and
// the image cache; a picture with an empty frame is dropped.  A picture
// that came through the object's link takes an object with the
// natural-size flag to the picture's own size, its top-left corner kept; a
// field's picture keeps the object's bounds.
void CtReplacePicture(CtArea* area, TbxHandle object, TbxHandle picture, bool throughLink);
