#include "resources/runtime/dialog_for_screen.h"

#include "platform/tbx_options.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "resources/runtime/handle_wrappers.h"

bool DialogKeepHidden = false;

namespace {

constexpr int16_t kLargeVariant = 6000;
constexpr int16_t kMediumVariant = 5000;
constexpr int16_t kTopBand = 20;
constexpr int32_t kDialogWindowStyle = 2;

bool ScreenAtLeast(int32_t width, int32_t height) {
  const TbxRect s = TbxNativeScreenRect();
  return s.right - s.left >= width && s.bottom - s.top >= height;
}

// id + offset when it stays a valid id and that template exists.
bool VariantExists(int16_t id, int16_t offset, int16_t* variant) {
  const int32_t v = int32_t(id) + offset;
  if (v > INT16_MAX || !TbxDialogTemplateExists(int16_t(v))) return false;
  *variant = int16_t(v);
  return true;
}

// Centres the dialog's rectangle: a toolbox window's content, else the
// native frame.
void PlaceOnScreen(TbxNativeWindow dialog) {
  TbxRect frame{};
  if (TbxWindowIsToolbox(dialog)) {
    frame = TbxWindowContentRect(dialog);
  } else {
    TbxNativeWindowGetFrame(dialog, &frame);
  }
  const TbxRect s = TbxNativeScreenRect();
  const int32_t width = frame.right - frame.left;
  const int32_t height = frame.bottom - frame.top;
  const int32_t left = s.left + (s.right - s.left - width) / 2;
  const int32_t top = s.top + kTopBand + (s.bottom - s.top - kTopBand - height) / 3;
  TbxWindowMove(dialog, int16_t(left), int16_t(top));
}

}  // namespace

int16_t DialogVariantForScreen(int16_t id) {
  int16_t variant = id;
  if (ScreenAtLeast(800, 600) && VariantExists(id, kLargeVariant, &variant)) return variant;
  if (id < kMediumVariant && ScreenAtLeast(640, 480) &&
      VariantExists(id, kMediumVariant, &variant)) {
    return variant;
  }
  return id;
}

TbxNativeWindow DialogNewForScreen(int16_t id, void* storage, TbxNativeWindow behind) {
  const OSErr kept = LastOSError;
  const int16_t variant = DialogVariantForScreen(id);
  TbxLayerOptionSet(kLayerOptionWindowStyle, kDialogWindowStyle);
  const TbxNativeWindow dialog = TbxDialogNew(variant, storage, behind);
  if (dialog != 0) {
    PlaceOnScreen(dialog);
    if (!DialogKeepHidden) TbxWindowShow(dialog);
    TbxWindowSelect(dialog);
  }
  DialogKeepHidden = false;
  LastOSError = kept;
  return dialog;
}
