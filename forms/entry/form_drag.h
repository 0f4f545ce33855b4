// Dragging form objects.  An object record keeps its drag-and-drop
// properties (fields at 128, variables at 200, list boxes at 114) as a block
// in a handle: an action mask and named flavours, each with provide and
// accept flags (gui/clipboard/drag_drop.h gives the layout).  An object
// whose properties provide a flavour can be dragged; an object whose
// properties accept a flavour the dragged one provides, and share an action
// with the drag, takes the drop.
//
// The drag follows the mouse through the input until the button is up (a
// script's input ends the loop too), showing the object's rectangle moved
// with the mouse as an inverted outline in the window it started from.
// Nothing happens until the mouse has gone 3 pixels from where it was
// pressed: a press released before that is a click, not a drag.
#pragma once

#include <cstdint>

#include "gui/frames/dragger.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_types.h"

class VDragDropProperties;
class VFormObject;

// The action of a drag between form objects.
constexpr uint32_t kFormDragAction = 1024;
// The mouse must go this far (in pixels, either way) for a press to drag.
constexpr int16_t kFormDragSlop = 3;

// Where a drag of a form object ended.
struct FormDropInfo {
  TbxHandle target;     // the object record that took the drop; null none
  int32_t row = -1;     // the row of a list box that took it; -1 none
  uint32_t action = 0;  // the actions the drag and the target share
  TbxWindow window = 0;
  TbxPoint where{};  // in the target window's coordinates
};

// The properties the record keeps, read into properties; false when it
// keeps none or its block is damaged (then properties are left as they
// were).
bool ReadObjectDragProperties(TbxHandle record, VDragDropProperties* properties);

// True when the object can be dragged (its properties provide a flavour, or
// dragSource says the object is one by its kind) and the mouse, still held,
// leaves start (local to window) by the slop.
bool IsDraggableObject(TbxHandle record, TbxWindow window, TbxPoint start, bool dragSource);

// Runs the drag of the object shown in rect (local to window), pressed at
// start, with the allowed actions.  True when the drag ran (the mouse left
// the slop); out then tells the drop: its target (null when nothing took
// it), row and the shared actions.
bool DragFormObject(TbxHandle record, TbxWindow window, const TbxRect& rect, uint32_t actions,
                    TbxPoint start, FormDropInfo* out);

// What the last drag of a form object answered (kept until the next one
// starts): the drop has no effect of its own here, so it is recorded for
// those who ask, tests among them.
const FormDropInfo& LastFormDrop();
// How many drags of form objects have run since the start: a dialog that
// looks at LastFormDrop after a mouse-down knows from it whether that press
// dragged.
uint32_t FormDragCount();

// The topmost active object of a form window under point (local to window)
// whose properties accept what the source record's properties provide, with
// an action of actions; null when none.
VFormObject* FindFormDropTarget(TbxWindow window, TbxPoint point, TbxHandle source,
                                uint32_t actions);

// The drop locator of form windows: the frame of the form object under a
// drop point (a list box's view), else what the window's frames give.
class DropFrameLocatorQz : public VDropFrameLocator {
 public:
  VFrame* FindFrame(TbxWindow native, const VPoint& point) override;
  VFrame* FindDropTarget(VDragger* drag, TbxWindow native, const VPoint& point) override;
};
