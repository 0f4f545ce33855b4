// A drop-frame locator for drags that only text edits take: the frame
// under the point when it is a text-edit frame, null over any other.
#pragma once

#include "gui/frames/dragger.h"

class VDropFrameLocatorVFrameTextEdit : public VDropFrameLocator {
 public:
  VFrame* FindFrame(TbxWindow native, const VPoint& point) override;
  VFrame* FindDropTarget(VDragger* drag, TbxWindow native, const VPoint& point) override;
};
