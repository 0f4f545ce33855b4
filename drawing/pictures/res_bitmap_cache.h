// The resource bitmap cache: colour icons of the resource chain turned into
// cached bitmaps once, by id, kept until the look handlers are freed.  The
// start of the look handlers makes it and keeps it in the runtime glue's
// ResBitmapCache.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "drawing/pictures/cached_bitmap.h"
#include "kernel/values/object.h"

class VResBitmapCache : public VObject {
 public:
  // The bitmap of 'cicn' id; null when there is none or it is damaged (asked
  // again next time: the resource chain may have changed).
  const VCachedBitmap* GetColorIcon(int16_t id);
  size_t Size() const { return icons_.size(); }

 private:
  std::map<int16_t, std::unique_ptr<VCachedBitmap>> icons_;
};

// The cache of the runtime glue, or null before the look handlers start.
VResBitmapCache* CurrentResBitmapCache();
