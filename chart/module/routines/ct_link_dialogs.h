// The two small dialogs of the link routines, on the host's dialog
// services: "ct_HLPublish" asks for a new link's name, "ct_HLChoose" (modes
// 1 to 3) for a link to work on.  A dialog the host cannot open counts as
// cancelled.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// True when accepted with a name (at most 31 characters) in name.
bool CtPublishLinkDialog(TbxPString name);
bool CtChooseLinkDialog(int16_t mode, TbxPString name);
