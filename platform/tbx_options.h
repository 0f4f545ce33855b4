// Settings of the porting layer that the program switches: numbered layer
// options, the default creator and type of new files, and the native style
// handed over before the layer creates a window.  Recorded; apart from the
// picture options they change nothing else on this platform.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/tbx_types.h"

// Numbered options of the layer (0 until set).
// Pictures are drawn transparent, their white pixels leaving what lies under
// them, while kLayerOptionTransparentPictures is set and
// kLayerOptionOpaquePictures is not.
constexpr int32_t kLayerOptionOpaquePictures = 1010;
constexpr int32_t kLayerOptionTransparentPictures = 1011;
void TbxLayerOptionSet(int32_t option, int32_t value);
int32_t TbxLayerOptionGet(int32_t option);

// Sets a default of new files: selector 1 the creator code (the second
// argument is unused then).
void TbxFileDefaultSet(int16_t selector, int32_t unused, OSType code);
// The default creator of new files (0 until set).
OSType TbxFileDefaultCreator();

// The native window description the layer uses for the next window it
// creates.  The resource ids and flags are the layer's and passed through.
struct TbxNativeStyle {
  uint32_t owner;  // the owner window (the main frame)
  uint32_t style;
  int16_t flag;
  int16_t iconId;
  int16_t resourceId1;
  int16_t resourceId2;
  int32_t flags;
};
// Hands the style for the next window over (a copy is kept).
void TbxNativeStyleSet(const TbxNativeStyle& style);

namespace tbx {

// The style handed over last, if any.
std::optional<TbxNativeStyle> LastNativeStyle();
int32_t NativeStyleCount();
void ResetLayerOptions();

}  // namespace tbx
