#include "drawing/pictures/res_bitmap_cache.h"

#include "resources/runtime/shell_glue.h"

const VCachedBitmap* VResBitmapCache::GetColorIcon(int16_t id) {
  auto found = icons_.find(id);
  if (found != icons_.end()) return found->second.get();
  auto bitmap = std::make_unique<VCachedBitmap>();
  if (!bitmap->LoadColorIconResource(id)) return nullptr;
  return icons_.emplace(id, std::move(bitmap)).first->second.get();
}

VResBitmapCache* CurrentResBitmapCache() { return dynamic_cast<VResBitmapCache*>(ResBitmapCache); }
