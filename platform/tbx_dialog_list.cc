// The scroll bar of a dialog's list (the file chooser's entries, the list
// dialog's lines): shown when the lines are more than the rows, 16 pixels
// wide inside the list's right edge, with an arrow box at each end, a
// track and a thumb as long as the rows are of the lines.  A press on an
// arrow steps a line (repeating while held), on the track a page, and the
// thumb follows the mouse while it is held; the wheel scrolls three lines a
// notch.  Only the top line changes: the chosen line stays chosen.
#include <algorithm>

#include "platform/tbx_dialog_internal.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kBarWidth = 16;
constexpr int16_t kArrowHeight = 16;
constexpr int16_t kLeastThumb = 12;
constexpr int32_t kWheelLines = 3;
constexpr TbxPattern kTrackPattern{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};

struct BarParts {
  TbxRect bar, up, down, track, thumb;
};

const TbxRect& ListBox(const tbx::DialogRecord& d) { return d.items[size_t(d.listItem - 1)].t.box; }

int32_t LineCount(const tbx::DialogRecord& d) { return int32_t(d.lines.size()); }

int32_t MaxTop(const tbx::DialogRecord& d) {
  return std::max(0, LineCount(d) - tbx::DialogListRows(d));
}

BarParts Parts(const tbx::DialogRecord& d) {
  const TbxRect& box = ListBox(d);
  BarParts p;
  p.bar = TbxRect{box.top, int16_t(box.right - kBarWidth), box.bottom, box.right};
  p.up = TbxRect{p.bar.top, p.bar.left, int16_t(p.bar.top + kArrowHeight), p.bar.right};
  p.down = TbxRect{int16_t(p.bar.bottom - kArrowHeight), p.bar.left, p.bar.bottom, p.bar.right};
  p.track = TbxRect{p.up.bottom, p.bar.left, p.down.top, p.bar.right};
  const int32_t trackLength = std::max(0, p.track.bottom - p.track.top);
  const int32_t lines = std::max(1, LineCount(d));
  const int32_t thumbLength =
      std::clamp(trackLength * tbx::DialogListRows(d) / lines, int32_t(kLeastThumb), trackLength);
  const int32_t room = trackLength - thumbLength;
  const int32_t offset = MaxTop(d) == 0 ? 0 : room * d.listTop / MaxTop(d);
  p.thumb = TbxRect{int16_t(p.track.top + offset), p.bar.left,
                    int16_t(p.track.top + offset + thumbLength), p.bar.right};
  return p;
}

bool In(const TbxRect& r, TbxPoint p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

// A small filled triangle pointing up or down in box.
void DrawArrow(const TbxRect& box, bool up) {
  const int16_t mid = int16_t((box.left + box.right) / 2);
  const int16_t top = int16_t(box.top + 5), bottom = int16_t(box.bottom - 6);
  for (int16_t row = 0; row <= bottom - top; ++row) {
    const int16_t v = up ? int16_t(top + row) : int16_t(bottom - row);
    TbxPenMoveTo(int16_t(mid - row), v);
    TbxPenLineTo(int16_t(mid + row), v);
  }
}

void Redraw(TbxNativeWindow dialog) { TbxDialogDraw(dialog); }

bool ScrollTo(TbxNativeWindow dialog, tbx::DialogRecord& d, int32_t top) {
  top = std::clamp(top, 0, MaxTop(d));
  if (top == d.listTop) return false;
  d.listTop = top;
  Redraw(dialog);
  return true;
}

}  // namespace

namespace tbx {

int32_t DialogListRows(const DialogRecord& d) {
  if (d.listItem == 0) return 1;
  const TbxRect& box = ListBox(d);
  return std::max(1, (box.bottom - box.top - 2) / kDialogListLineHeight);
}

bool DialogListHasScrollBar(const DialogRecord& d) {
  return d.listItem != 0 && LineCount(d) > DialogListRows(d);
}

int16_t DialogListTextRight(const DialogRecord& d) {
  const TbxRect& box = ListBox(d);
  return DialogListHasScrollBar(d) ? int16_t(box.right - kBarWidth) : int16_t(box.right - 1);
}

void DrawDialogListScrollBar(const DialogRecord& d) {
  if (!DialogListHasScrollBar(d)) return;
  const BarParts p = Parts(d);
  TbxRectErase(p.bar);
  TbxRectFill(p.track, kTrackPattern);
  TbxRectFrame(p.bar);
  TbxRectFrame(p.up);
  TbxRectFrame(p.down);
  DrawArrow(p.up, true);
  DrawArrow(p.down, false);
  TbxRectErase(p.thumb);
  TbxRectFrame(p.thumb);
}

bool DialogListPress(TbxNativeWindow dialog, DialogRecord& d, TbxPoint local) {
  if (!DialogListHasScrollBar(d)) return false;
  const BarParts p = Parts(d);
  if (!In(p.bar, local)) return false;
  const int32_t rows = DialogListRows(d);
  if (In(p.thumb, local)) {
    // The thumb follows the mouse, the top line with it.
    const int32_t grab = local.v - p.thumb.top;
    const int32_t room = (p.track.bottom - p.track.top) - (p.thumb.bottom - p.thumb.top);
    while (TbxMouseButtonHeld()) {
      TbxPoint now{};
      TbxMouseGetLocal(&now);
      const int32_t offset = std::clamp(now.v - grab - p.track.top, 0, std::max(room, 0));
      ScrollTo(dialog, d, room <= 0 ? 0 : (offset * MaxTop(d) + room / 2) / room);
    }
    TbxMouseWaitUp();
    return true;
  }
  int32_t step = 0;
  if (In(p.up, local)) step = -1;
  else if (In(p.down, local)) step = 1;
  else step = local.v < p.thumb.top ? -(rows - 1) : rows - 1;
  ScrollTo(dialog, d, d.listTop + step);
  // Held, it goes on until the mouse is let go (or the thumb passes it).
  while (TbxMouseButtonHeld()) {
    TbxPoint now{};
    TbxMouseGetLocal(&now);
    const BarParts q = Parts(d);
    const bool still = step == -1  ? In(q.up, now)
                       : step == 1 ? In(q.down, now)
                       : step < 0  ? In(q.track, now) && now.v < q.thumb.top
                                   : In(q.track, now) && now.v >= q.thumb.bottom;
    if (still) ScrollTo(dialog, d, d.listTop + step);
  }
  TbxMouseWaitUp();
  return true;
}

bool DialogListWheel(TbxNativeWindow dialog, DialogRecord& d, TbxPoint local, int16_t notches) {
  if (d.listItem == 0 || !In(ListBox(d), local)) return false;
  ScrollTo(dialog, d, d.listTop - int32_t(notches) * kWheelLines);
  return true;
}

}  // namespace tbx
