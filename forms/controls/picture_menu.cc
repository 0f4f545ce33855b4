// The pop-up of a picture menu: the whole picture shown as a menu on the
// platform's menus, its cells the items.
#include <algorithm>
#include <cstdint>

#include "drawing/appearance/rich_elements.h"
#include "forms/controls/picture_buttons.h"
#include "forms/controls/scheduler_hold.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_monitors.h"
#include "platform/tbx_options.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int16_t kFirstMenuId = 2578;
// Beside the picture and its margins the pop-up's frame and shadow take 5
// pixels each way.
constexpr int16_t kPopUpExtra = 5;

struct PictureSize {
  int16_t width = 0, height = 0;
};

PictureSize SizeOf(const VPictureButtonInfoBlock& block) {
  TbxRect f{};
  if (!block.picture || !TbxHandleIsValid(block.picture) || !TbxPictureGetFrame(block.picture, &f))
    return {};
  return {int16_t(f.right - f.left), int16_t(f.bottom - f.top)};
}

TbxRect Grown(const TbxRect& r, int16_t by) {
  return TbxRect{int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by),
                 int16_t(r.right + by)};
}

// Cell n of the picture placed at picture (local), false for no such cell.
bool CellAt(const VPictureButtonInfoBlock& block, const TbxRect& picture, int32_t n, TbxRect* out) {
  const TbxRect origin{0, 0, int16_t(picture.bottom - picture.top),
                       int16_t(picture.right - picture.left)};
  TbxRect k;
  if (!PictureCellRect(n, origin, block.columns, block.rows, &k)) return false;
  *out = TbxRect{int16_t(k.top + picture.top), int16_t(k.left + picture.left),
                 int16_t(k.bottom + picture.top), int16_t(k.right + picture.left)};
  return true;
}

// The menu's pixels in an offscreen of its size: the picture inside its
// margins, the item it opened on framed in grey (a 2 by 2 pen one pixel
// out), the hilited one in white (3 by 3, two out) and black (one further).
void DrawMenuInto(const VPictureButtonInfoBlock& block, const TbxRect& local, int16_t hilite) {
  TbxPenReset();
  TbxRectErase(local);
  const PictureSize size = SizeOf(block);
  const TbxRect picture{int16_t(local.top + block.vMargin), int16_t(local.left + block.hMargin),
                        int16_t(local.top + block.vMargin + size.height),
                        int16_t(local.left + block.hMargin + size.width)};
  if (size.width > 0) TbxDrawPicture(block.picture, picture);
  TbxRect cell;
  if (CellAt(block, picture, block.currentItem, &cell)) {
    TbxPenSizeSet(2, 2);
    TbxPenPat(*TbxQDPattern(TbxQDPatternKind::kGray));
    TbxRectFrame(Grown(cell, 1));
    TbxPenReset();
  }
  if (CellAt(block, picture, hilite, &cell)) {
    TbxPenSizeSet(3, 3);
    TbxPenPat(*TbxQDPattern(TbxQDPatternKind::kWhite));
    TbxRectFrame(Grown(cell, 2));
    TbxPenReset();
    TbxRectFrame(Grown(cell, 3));
  }
}

void DrawMenu(const VPictureButtonInfoBlock& block, const TbxRect& rect, int16_t hilite) {
  const TbxRect local{0, 0, int16_t(rect.bottom - rect.top), int16_t(rect.right - rect.left)};
  if (local.bottom <= 0 || local.right <= 0) return;
  const TbxPort shown = TbxPortGet();
  TbxPort offscreen = 0;
  if (TbxOffscreenNew(local, 32, &offscreen) != 0) return;
  TbxPortSet(offscreen);
  DrawMenuInto(block, local, hilite);
  TbxPortSet(shown);
  TbxPixelsCopy(TbxPixelSourceOfPort(offscreen), local, rect, kTbxSrcCopy, nullptr);
  TbxPortDispose(offscreen);
}

TbxRect MonitorUnder(TbxPoint where) {
  TbxMonitorInfo info;
  const TbxMonitor m = TbxMonitorFromPoint(where.h, where.v, kTbxMonitorDefaultToNone);
  if (m == 0 || !TbxMonitorGetInfo(m, &info)) return TbxNativeScreenRect();
  return TbxRect{int16_t(info.monitor[1]), int16_t(info.monitor[0]), int16_t(info.monitor[3]),
                 int16_t(info.monitor[2])};
}

// A menu id no menu of the program uses, from 2578 on.
int16_t FreeMenuId() {
  int16_t id = kFirstMenuId;
  while (TbxMenuGet(id) && id < INT16_MAX) ++id;
  return id;
}

}  // namespace

void PictureMenuDefProc(const VPictureButtonInfoBlock& block, TbxMenuDefCall* call) {
  const PictureSize size = SizeOf(block);
  switch (call->message) {
    case kTbxMenuSize:
      call->width = int16_t(size.width + 2 * block.hMargin);
      call->height = int16_t(size.height + 2 * block.vMargin);
      break;
    case kTbxMenuPlace:
      call->rect = TbxRect{call->point.v, call->point.h,
                           int16_t(call->point.v + size.height + 2 * block.vMargin),
                           int16_t(call->point.h + size.width + 2 * block.hMargin)};
      break;
    case kTbxMenuChoose: {
      const VRect r(call->rect.left, call->rect.top, call->rect.right - call->rect.left,
                    call->rect.bottom - call->rect.top);
      call->item = int16_t(
          GridCellFromPoint(r, block.columns, block.rows, 0, VPoint{call->point.h, call->point.v}));
      break;
    }
    case kTbxMenuDraw: DrawMenu(block, call->rect, call->item); break;
  }
}

TbxPoint PictureMenuPlace(const VPictureButtonInfoBlock& block, TbxPoint where) {
  const PictureSize size = SizeOf(block);
  const int32_t width = size.width + 2 * block.hMargin + kPopUpExtra;
  const int32_t height = size.height + 2 * block.vMargin + kPopUpExtra;
  const TbxRect screen = MonitorUnder(where);
  TbxPoint at = where;
  if (at.h + width > screen.right) at.h = int16_t(std::max<int32_t>(screen.right - width, 0));
  if (at.v + height > screen.bottom) at.v = int16_t(std::max<int32_t>(screen.bottom - height, 0));
  return at;
}

bool VFormObject_PictureMenuButtonBase::TrackPictureMenu(const FormClick& click) {
  if (!TbxHandleIsValid(info_.picture) || SizeOf(info_).width <= 0 || LacksValue()) return false;
  const int32_t v = GetValueAsLong();
  info_.currentItem = int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
  const int16_t id = FreeMenuId();
  const TbxMenu menu = TbxMenuNew(id, reinterpret_cast<const unsigned char*>("\0"));
  if (!menu) return false;
  // The definition reads its own copy of the block while the menu is up.
  VPictureButtonInfoBlock shown;
  shown.CopyFrom(info_);
  TbxMenuSetDefinition(menu, [shown](TbxMenuDefCall* call) { PictureMenuDefProc(shown, call); });
  TbxMenuInsert(menu, kTbxMenuHierarchical);
  TbxPoint at = click.where;
  TbxPointLocalToGlobal(&at);
  at = PictureMenuPlace(info_, at);
  const TbxPort port = TbxPortGet();
  const int32_t opaque = TbxLayerOptionGet(kLayerOptionOpaquePictures);
  TbxLayerOptionSet(kLayerOptionOpaquePictures, 1);
  int32_t picked = 0;
  {
    const SchedulerHold hold;
    picked = TbxMenuPopUpSelect(menu, at.v, at.h, info_.currentItem);
  }
  TbxLayerOptionSet(kLayerOptionOpaquePictures, opaque);
  TbxPortSet(port);
  TbxMenuDelete(id);
  TbxMenuDispose(menu);
  const int32_t chosen = picked & 0xFFFF;
  if (picked == 0 || chosen < 1) return false;
  if (chosen != v) {
    SetLongValue(chosen);
    InvalidateIfShown(false);
  }
  return true;
}
