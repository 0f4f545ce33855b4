// The two small dialogs of the link routines, on the host's dialog
// services: "ct_HLPublish" asks for a new link's name, "ct_HLChoose" for a
// link to work on: mode 1 among the links of the selected objects (groups
// searched), 2 and 3 among the area's links, each name once.  A dialog the
// host cannot open counts as cancelled.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// True when accepted with a name (at most 31 characters) in name.
bool CtPublishLinkDialog(TbxPString name);
// True when accepted with a link chosen: its name and, when kind is
// given, its data kind.
bool CtChooseLinkDialog(CtArea* area, int16_t mode, TbxPString name, TbxResType* kind = nullptr);
// The same on the module's current area.
bool CtChooseLinkDialog(int16_t mode, TbxPString name);
