#include "chart/module/document/ct_turned_images.h"

#include <algorithm>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_shape_drawing.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_image_rotation.h"
#include "chart/module/support/ct_offscreen_images.h"
#include "platform/tbx_draw.h"

namespace {

// Sets the view to zoom 1.0 with the object's top-left corner at the
// port's origin, for drawing it into an image of its own; the view comes
// back at the end of the scope.
class ImageView {
 public:
  ImageView(CtArea* area, TbxHandle object) : area_(area), saved_(area->view) {
    const CtLongRect& b = CtObjectOf(object)->bounds;
    CtSetZoom(area_, 0x10000);
    CtSetDocOrigin(area_, b.left, b.top);
    CtSetPortOrigin(area_, 0, 0);
    CtDocToPortRect(area_, b, &rect_);
  }
  ~ImageView() { area_->view = saved_; }
  ImageView(const ImageView&) = delete;
  ImageView& operator=(const ImageView&) = delete;
  // The bounds in the image's pixels.
  const TbxRect& rect() const { return rect_; }

 private:
  CtArea* area_;
  CtViewState saved_;
  TbxRect rect_{};
};

struct ImageJob {
  CtArea* area;
  TbxHandle object;
  TbxRect rect;
  const CtUnturnedDrawing* drawing;
};

void DrawJob(void* data) {
  const auto* job = static_cast<const ImageJob*>(data);
  TbxRectErase(job->rect);
  job->drawing->draw(job->area, job->object, job->drawing->data);
}

bool Empty(const TbxRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The object drawn unturned at zoom 1.0 into a new image.
bool UnturnedImage(CtArea* area, TbxHandle object, const CtUnturnedDrawing& drawing,
                   TbxPixMap* out) {
  ImageView view(area, object);
  const TbxRect& rect = view.rect();
  if (Empty(rect) || TbxPixMapNew(out, rect, drawing.depth) != kNoErr) return false;
  ImageJob job{area, object, rect, &drawing};
  return CtDrawIntoImage(area, out, rect, &DrawJob, &job);
}

// The same turn of a full 1-bit image of the object's unturned size: set
// where the turned image holds the object, clear in the corners the turn
// uncovers.
bool TurnedMask(CtArea* area, TbxHandle object, TbxPixMap* out) {
  TbxRect rect{};
  {
    ImageView view(area, object);
    rect = view.rect();
  }
  TbxPixMap full;
  if (Empty(rect) || TbxPixMapNew(&full, rect, 1) != kNoErr) return false;
  std::fill(full.data.begin(), full.data.end(), uint8_t(0xFF));
  return CtRotateImage(area, CtIntToFixed(CtObjectOf(object)->rotation), full.bounds, full, out);
}

// Where the turned image goes: its size at the area's zoom, centred on the
// object's turned frame.
TbxRect TurnedDestination(CtArea* area, TbxHandle object, const TbxPixMap& image) {
  const TbxRect frame = CtObjectFrame(area, object);
  const int32_t w = CtUnitsToPixelsZoomed(area, CtPixelsToUnits(int16_t(image.Width())));
  const int32_t h = CtUnitsToPixelsZoomed(area, CtPixelsToUnits(int16_t(image.Height())));
  const int32_t ch = (frame.left + frame.right) / 2, cv = (frame.top + frame.bottom) / 2;
  return TbxRect{int16_t(cv - h / 2), int16_t(ch - w / 2), int16_t(cv - h / 2 + h),
                 int16_t(ch - w / 2 + w)};
}

}  // namespace

int16_t CtTurnedImageDepth() {
  return gCtGlobals != nullptr && gCtGlobals->colorDrawing ? gCtGlobals->scratchDepth : int16_t(1);
}

bool CtTurnedImage(CtArea* area, TbxHandle object, const CtUnturnedDrawing& drawing,
                   TbxPixMap* out) {
  if (CtImageRecordOf(object, kCtObjImageCache, out)) return true;
  TbxPixMap upright;
  if (!UnturnedImage(area, object, drawing, &upright)) return false;
  const TbxFixed angle = CtIntToFixed(CtObjectOf(object)->rotation);
  if (!CtRotateImage(area, angle, upright.bounds, upright, out)) return false;
  CtKeepImageCache(object, *out);
  return true;
}

void CtDrawTurnedImage(CtArea* area, TbxHandle object, const TbxPixMap& image) {
  TbxPixMap mask;
  const bool masked = TurnedMask(area, object, &mask) && mask.Width() == image.Width() &&
                      mask.Height() == image.Height();
  CtCopyImageToPort(area, image, image.bounds, TurnedDestination(area, object, image), 0,
                    masked ? &mask : nullptr);
}
