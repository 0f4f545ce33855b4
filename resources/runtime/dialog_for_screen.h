// Dialogs of the application's resource file placed for the screen they show
// on, over the platform's dialogs (platform/tbx_dialogs.h).
#pragma once

#include <cstdint>

#include "platform/tbx_dialogs.h"
#include "platform/tbx_types.h"

// Picks the variant of dialog id for the screen: on a screen of at least 800
// by 600 'DLOG' id + 6000 when it exists; else, for an id below 5000 on a
// screen of at least 640 by 480, 'DLOG' id + 5000 when it exists; else id.
int16_t DialogVariantForScreen(int16_t id);
// Creates that variant (layer option 31 set to 2 first), centres it
// horizontally on the screen and places its top at 20 plus a third of the
// height left under a 20-pixel band, shows it unless DialogKeepHidden asked
// otherwise (the request is then reset) and selects it.  LastOSError keeps
// the value it had.  0 when no variant can be made.
TbxNativeWindow DialogNewForScreen(int16_t id, void* storage, TbxNativeWindow behind);
// A caller's request that the next DialogNewForScreen leave its dialog hidden.
extern bool DialogKeepHidden;
constexpr int32_t kLayerOptionWindowStyle = 31;
