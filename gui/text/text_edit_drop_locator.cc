#include "gui/text/text_edit_drop_locator.h"

#include "gui/text/vframe_text_edit.h"

namespace {

VFrame* TextEditOnly(VFrame* frame) {
  return dynamic_cast<VFrameTextEdit*>(frame) != nullptr ? frame : nullptr;
}

}  // namespace

VFrame* VDropFrameLocatorVFrameTextEdit::FindFrame(TbxWindow native, const VPoint& point) {
  return TextEditOnly(VDropFrameLocator::FindFrame(native, point));
}

VFrame* VDropFrameLocatorVFrameTextEdit::FindDropTarget(VDragger* drag, TbxWindow native,
                                                        const VPoint& point) {
  return TextEditOnly(VDropFrameLocator::FindDropTarget(drag, native, point));
}
