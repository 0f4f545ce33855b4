// The platform text-edit record of an entry area on the older paths (the
// record input windows): made over the area's rectangle with the area's
// font, inactive, its lines laid out.
#pragma once

#include <cstdint>

#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

// A styled record over rect moved up by offset (destination and view), in
// the current port with its font, size and style set to the area's; left
// aligned (the platform writes left to right), deactivated.  owner and the
// creation flag are the caller's (the platform's records keep neither).
// 0 when the platform cannot make one.
TbxTextEdit NewEntryTextEdit(const TbxRect& rect, int16_t font, int16_t size, int16_t style,
                             int16_t offset, bool creationFlag, void* owner);
