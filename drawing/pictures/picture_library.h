// The structure's picture library: the pseudo resource 'PIC#' 128, a 16-bit
// entry count followed by 34-byte entries {name: length-prefixed, at most 31
// characters, in 32 bytes; 16-bit picture id}, in the structure's order once
// read (the pseudo resources swap it).  The pictures are the structure's
// 'PICT' resources of those ids.  A count past the resource's bytes is cut to
// the entries it holds.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The id of the library's picture of that name (names compared as variable
// names are); -1 when none or without a library.
int16_t FindPictureByName(TbxConstPString name);
// Whether the library names picture id.
bool PictureLibraryHasId(int16_t id);
