// A listing of what a picture draws, for the chart's tests: the picture is
// played into a scratch port whose procedures write one line per call
// ("rect 1 2,4,6,10", "comment 182 0001 0001", "line 3,4", "text AB"),
// coordinates as the picture's frame gives them.
#pragma once

#include <string>
#include <vector>

#include "platform/tbx_types.h"

std::vector<std::string> PictureListing(TbxHandle picture);
