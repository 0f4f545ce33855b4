#include "shell/icons/icons.h"

#include <new>

#include "platform/handle_state_saver.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_memory.h"

namespace {

IconDrawingHooks drawing;
AIconList* app_icons = nullptr;

// The icon's width and height from the bounds of its 'cicn' bytes; false for
// a damaged one.
bool IconSize(TbxHandle icon, int16_t* width, int16_t* height) {
  const int32_t size = TbxHandleGetSize(icon);
  if (size <= 0) return false;
  const HandleStateSaver locked(icon);
  TbxColorIcon decoded;
  if (TbxColorIconDecode(locked.as<uint8_t>(), size_t(size), &decoded) != kNoErr) return false;
  *width = static_cast<int16_t>(decoded.pixels.Width());
  *height = static_cast<int16_t>(decoded.pixels.Height());
  return true;
}

}  // namespace

void SetIconDrawingHooks(const IconDrawingHooks& hooks) { drawing = hooks; }

AIconList* GetAppIconList() {
  if (app_icons == nullptr) app_icons = new (std::nothrow) AIconList();
  return app_icons;
}

void DisposeAppIconList() {
  delete app_icons;
  app_icons = nullptr;
}

int32_t PurgeIconCache(int32_t /*wanted*/) {
  return app_icons != nullptr ? CachePurgeUnused(app_icons->icons(), 0) : 0;
}

AIcon::AIcon(int16_t number, bool plainIcon) : number_(number), plainIcon_(plainIcon) {
  if (app_icons == nullptr) return;
  AIconArray* icons = app_icons->icons();
  const int32_t index = CacheAcquire(icons, number, 0);
  CachedResourceEntry entry{};
  if (index < 0 || !icons->EntryAt(index, &entry)) return;
  fromCache_ = true;
  handle_ = entry.handle;
  if (entry.object == nullptr && drawing.make_bitmap != nullptr) {
    entry.object = drawing.make_bitmap(entry.handle);
    icons->SetEntry(index, entry);
  }
  bitmap_ = entry.object;
}

AIcon::~AIcon() {
  if (fromCache_ && app_icons != nullptr) CacheRelease(app_icons->icons(), number_, handle_);
}

void AIcon::GetSize(int16_t* width, int16_t* height) const {
  *width = 0;
  *height = 0;
  if (handle_ && !IconSize(handle_, width, height)) *width = *height = 0;
}

TbxRect AIcon::Place(const TbxRect& rect, bool centre) const {
  if (!centre) return rect;
  int16_t w = 0, h = 0;
  GetSize(&w, &h);
  if (w == 0 || h == 0) return rect;
  TbxRect r;
  r.left = static_cast<int16_t>(rect.left + (rect.right - rect.left - w) / 2);
  r.top = static_cast<int16_t>(rect.top + (rect.bottom - rect.top - h) / 2);
  r.right = static_cast<int16_t>(r.left + w);
  r.bottom = static_cast<int16_t>(r.top + h);
  return r;
}

bool AIcon::DrawWithoutIcon(const TbxRect& rect) const {
  if (handle_) return false;
  if (plainIcon_ && drawing.draw_plain_icon != nullptr) drawing.draw_plain_icon(number_, rect);
  return true;
}

void AIcon::DrawLook(const TbxRect& rect, bool centre, IconLook look, int16_t mode) const {
  if (DrawWithoutIcon(rect)) return;
  if (drawing.draw_icon != nullptr) drawing.draw_icon(handle_, Place(rect, centre), look, mode);
}

void AIcon::Draw(const TbxRect& rect, bool centre, bool monochrome, int16_t mode) const {
  if (DrawWithoutIcon(rect)) return;
  const TbxRect at = Place(rect, centre);
  if (monochrome) return DrawLook(rect, centre, IconLook::kMonochrome, mode);
  const bool direct = drawing.draw_directly != nullptr && drawing.draw_directly();
  if (bitmap_ != nullptr && !direct && drawing.draw_bitmap != nullptr) {
    drawing.draw_bitmap(bitmap_, at, mode);
  } else if (drawing.draw_icon != nullptr) {
    drawing.draw_icon(handle_, at, IconLook::kNormal, mode);
  }
}

void AIcon::DrawDimmed(const TbxRect& rect, bool centre, int16_t mode) const {
  DrawLook(rect, centre, IconLook::kDimmed, mode);
}

void AIcon::DrawVariant(const TbxRect& rect, bool centre) const {
  DrawLook(rect, centre, IconLook::kVariant, 0);
}

void DrawIconOnce(const TbxRect& rect, int16_t number, bool centre, bool monochrome, int16_t mode) {
  const AIcon icon(number, false);
  icon.Draw(rect, centre, monochrome, mode);
}

void DrawIconDimmedOnce(const TbxRect& rect, int16_t number, bool centre, int16_t mode) {
  const AIcon icon(number, false);
  icon.DrawDimmed(rect, centre, mode);
}
