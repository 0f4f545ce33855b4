// The application's icon cache and AIcon, the small object through which
// code draws a cached colour icon: the first AIcon of a number loads the
// icon and builds its cached bitmap; later ones share both until a purge.
//
// Pixels are the drawing layer's: it installs IconDrawingHooks (the cached
// bitmap and the icon drawn directly).  Without them an icon is cached but
// draws nothing.  May yield: no.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"
#include "shell/icons/cached_resources.h"

// How an icon is drawn directly.
enum class IconLook : int16_t {
  kNormal = 0,
  kMonochrome = 1,  // colours turned black or white by luminance
  kDimmed = 2,      // colours halved
  kVariant = 3,     // the colour table adjusted by the drawing layer
};

// What the icons ask of the drawing layer.
struct IconDrawingHooks {
  // A cached bitmap of the 'cicn' handle (owned by the caller); null when it
  // cannot be built.
  VObject* (*make_bitmap)(TbxHandle icon) = nullptr;
  // Draws the bitmap into rect of the current port with its transparent
  // colour and the transfer mode.
  void (*draw_bitmap)(const VObject* bitmap, const TbxRect& rect, int16_t mode) = nullptr;
  // Draws the 'cicn' handle into rect as it is, in the look asked for.
  void (*draw_icon)(TbxHandle icon, const TbxRect& rect, IconLook look, int16_t mode) = nullptr;
  // Draws the plain icon ('ICN#') of number into rect.
  void (*draw_plain_icon)(int16_t number, const TbxRect& rect) = nullptr;
  // The current port is the window whose drawing is bracketed: icons are
  // drawn directly there.
  bool (*draw_directly)() = nullptr;
};
void SetIconDrawingHooks(const IconDrawingHooks& hooks);

// The application's icon cache: an AIconArray that keeps unused icons until
// a purge.
class AIconList : public VObject {
 public:
  AIconList() : icons_(false) {}
  AIconArray* icons() { return &icons_; }

 private:
  AIconArray icons_;
};

// The application's icon cache, made on first use.
AIconList* GetAppIconList();
// Deletes it (teardown; every AIcon must be gone).
void DisposeAppIconList();
// Frees every unused icon of the application cache (whatever wanted says);
// the bytes freed, 0 without a cache.  The memory-shortage routine and the
// teardown call it.
int32_t PurgeIconCache(int32_t wanted);

class AIcon : public VObject {
 public:
  // Takes the icon from the application cache when the cache exists (an
  // AIcon made before holds no icon).  plainIcon: without a cached icon,
  // draw the platform's plain icon of the number.
  AIcon(int16_t number, bool plainIcon);
  ~AIcon() override;
  AIcon(const AIcon&) = delete;
  AIcon& operator=(const AIcon&) = delete;

  // The icon's size; 0 and 0 without an icon.
  void GetSize(int16_t* width, int16_t* height) const;
  // Draws into rect (centred at its size when centre is set).
  void Draw(const TbxRect& rect, bool centre, bool monochrome, int16_t mode) const;
  void DrawDimmed(const TbxRect& rect, bool centre, int16_t mode) const;
  void DrawVariant(const TbxRect& rect, bool centre) const;

  int16_t number() const { return number_; }
  TbxHandle handle() const { return handle_; }
  const VObject* bitmap() const { return bitmap_; }

 private:
  TbxRect Place(const TbxRect& rect, bool centre) const;
  // Without a cached icon: the plain icon when asked for.  False when there
  // is a cached icon.
  bool DrawWithoutIcon(const TbxRect& rect) const;
  void DrawLook(const TbxRect& rect, bool centre, IconLook look, int16_t mode) const;

  int16_t number_;
  bool plainIcon_;
  TbxHandle handle_;
  const VObject* bitmap_ = nullptr;  // the cache entry's
  bool fromCache_ = false;
};

// An AIcon of the number (no plain icon) made for the call, drawn, destroyed.
void DrawIconOnce(const TbxRect& rect, int16_t number, bool centre, bool monochrome, int16_t mode);
void DrawIconDimmedOnce(const TbxRect& rect, int16_t number, bool centre, int16_t mode);
