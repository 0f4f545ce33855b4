// Dragging rows out of a list box.  The rows travel with the flavour of form
// objects, so the drag runs as any form object's drag does: another object
// that accepts the flavour may take them, and the list box itself takes them
// back between its rows when its view lets rows move.  For the drag the
// list box's drag-and-drop properties are made to provide (and, for a move
// inside it, accept) the flavour; afterwards the record holds exactly the
// properties it held before.
#include <cstring>

#include "forms/context/form_context.h"
#include "forms/context/form_window.h"
#include "forms/entry/form_drag.h"
#include "forms/records/form_records.h"
#include "grid/view/form_grid.h"
#include "gui/clipboard/drag_drop.h"
#include "kernel/system/vclic.h"
#include "platform/tbx_memory.h"

namespace {

constexpr char16_t kObjectFlavor[] = u"__OBJECTQz__";
// The actions of a drag between objects and of a move inside the list box.
constexpr uint32_t kObjectAction = kFormDragAction;
constexpr uint32_t kRowMoveAction = 0x10000;

// Puts the drag's properties into the record for the time of the drag and
// the record's own back at the end, byte for byte (or none again).
class DragPropertiesScope {
 public:
  DragPropertiesScope(TbxHandle record, const VDragDropProperties& properties)
      : record_(record), saved_{uint32_t(ObjGet32(record, kGridDragDrop))} {
    const TbxHandle h = TbxHandleNew(properties.GetBlockSize());
    if (!h) return;
    std::memcpy(TbxHandleDeref(h), properties.GetBlock(), size_t(properties.GetBlockSize()));
    ObjPutHandle(record_, kGridDragDrop, h);
    installed_ = h;
  }
  ~DragPropertiesScope() {
    if (!installed_) return;
    TbxHandleDispose(installed_);
    ObjPutHandle(record_, kGridDragDrop, saved_);
  }
  DragPropertiesScope(const DragPropertiesScope&) = delete;
  DragPropertiesScope& operator=(const DragPropertiesScope&) = delete;
  bool Installed() const { return bool(installed_); }

 private:
  TbxHandle record_;
  TbxHandle saved_;
  TbxHandle installed_{};
};

}  // namespace

bool VFormGrid::DragRows(const VClic& click, int32_t* row, bool* movedHere) {
  *row = -1;
  *movedHere = false;
  dropColumn_ = -1;
  VFormGridView* grid = GetGridView();
  if (grid == nullptr) return false;
  VDragDropProperties properties;
  const bool stored = ReadObjectDragProperties(record(), &properties);
  drag_ = std::make_unique<DragData>();
  drag_->rowDrag = grid->rowDragAllowed != 0;
  drag_->provides = stored && properties.GetProvideFlags(kObjectFlavor) != 0;
  drag_->accepts = stored && properties.GetAcceptFlags(kObjectFlavor) != 0;
  const DragData data = *drag_;
  if (!data.accepts && !data.rowDrag) {
    drag_.reset();
    return false;
  }
  // The drag's actions: between objects only, or a move inside the list box
  // too; the properties take them so that the list box accepts its own rows.
  uint32_t actions = kObjectAction;
  if (!data.accepts) {
    properties.AddFlavor(1, 1, kObjectFlavor);
    actions = kRowMoveAction;
  } else if (!data.provides && data.rowDrag) {
    properties.AddFlavor(1, 0, kObjectFlavor);
    actions = kObjectAction | kRowMoveAction;
  }
  properties.AddActions(actions);
  bool ran = false;
  {
    DragPropertiesScope scope(record(), properties);
    VFormWindow* w = context()->Root()->window();
    const TbxWindow window = w != nullptr ? w->GetHWND() : 0;
    TbxRect r;
    GetDisplayRect(&r);
    const TbxPoint start{int16_t(r.top + click.v), int16_t(r.left + click.h)};
    // The outline that follows the pointer is the pressed row's band.
    const VRect band = grid->GetRowBandAt(click.v);
    const TbxRect outline{int16_t(r.top + band.GetTop()), int16_t(r.left + band.GetLeft()),
                          int16_t(r.top + band.GetBottom()), int16_t(r.left + band.GetRight())};
    FormDropInfo drop;
    if (scope.Installed() && window != 0 && IsDraggableObject(record(), window, start, false) &&
        DragFormObject(record(), window, outline, actions, start, &drop)) {
      ran = true;
      *row = drop.row;
      if (drop.target == record() && data.rowDrag) {
        *movedHere = true;
        dropColumn_ = -1;
      }
    }
  }
  drag_.reset();
  ClearDropPosition();
  return ran;
}

int32_t VFormGrid::DropRowAt(TbxPoint point) {
  int32_t row = -1;
  VRect shape;
  const bool ownRows = drag_ != nullptr && drag_->rowDrag;
  TrackDropPosition(point, false, ownRows ? record() : TbxHandle{}, &row, &shape);
  ClearDropPosition();
  return row;
}
