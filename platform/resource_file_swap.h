// Byte order of resource data in the platform's resource files.
//
// The layout is big-endian, so on a little-endian host every file is of the
// other byte order.  The types registered with TbxResourceSwapInstall
// (tbx_resources.h) are then turned around by the registered routine: from file
// order after reading, to file order (on a copy) before writing.  Data of other
// types, and all data on a big-endian host, is left as stored.
#pragma once

#include <cstdint>

#include "platform/tbx_resources.h"
#include "platform/tbx_types.h"

namespace tbx {

// Keeps a copy of the table and the routine (TbxResourceSwapInstall); a null
// routine, a null table or count <= 0 removes the registration.
void RegisterResourceSwap(const TbxResType* types, int16_t count, TbxResourceSwapProc routine);

// Turns size bytes of data of type around in place, in direction
// (kTbxSwapFromFile or kTbxSwapToFile), when the files are of the other byte
// order and the type is registered; otherwise nothing.
void SwapResourceData(TbxResType type, int16_t direction, void* data, int32_t size);

}  // namespace tbx
