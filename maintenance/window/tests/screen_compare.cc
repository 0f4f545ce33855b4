// screen_compare ACTUAL.png GOLDEN.png [LEFT,TOP,RIGHT,BOTTOM ...]
//
// Compares a screen the program dumped with its golden, pixel for pixel,
// leaving out the rectangles given (figures that differ from run to run, as
// the free space of a disk).  With QZ_UPDATE_GOLDENS=1 the actual screen
// becomes the golden.  Exit status: 0 the same, 1 different (the number of
// differing pixels and the first one are printed), 2 a file cannot be read.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tbx_png.h"

namespace {

struct Mask {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

bool ParseMask(const char* text, Mask* out) {
  return std::sscanf(text, "%d,%d,%d,%d", &out->left, &out->top, &out->right, &out->bottom) == 4;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: screen_compare ACTUAL.png GOLDEN.png [LEFT,TOP,RIGHT,BOTTOM ...]\n", stderr);
    return 2;
  }
  const std::string actualPath = argv[1], goldenPath = argv[2];
  std::vector<Mask> masks;
  for (int i = 3; i < argc; ++i) {
    Mask m;
    if (!ParseMask(argv[i], &m)) {
      std::fprintf(stderr, "screen_compare: %s: not a rectangle LEFT,TOP,RIGHT,BOTTOM\n", argv[i]);
      return 2;
    }
    masks.push_back(m);
  }
  const char* update = std::getenv("QZ_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    std::error_code ec;
    std::filesystem::copy_file(actualPath, goldenPath,
                               std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? 2 : 0;
  }
  TbxRaster actual, golden;
  if (TbxPngRead(actualPath, &actual) != kNoErr) {
    std::fprintf(stderr, "screen_compare: %s cannot be read\n", actualPath.c_str());
    return 2;
  }
  if (TbxPngRead(goldenPath, &golden) != kNoErr) {
    std::fprintf(stderr, "screen_compare: %s cannot be read\n", goldenPath.c_str());
    return 2;
  }
  if (actual.width != golden.width || actual.height != golden.height) {
    std::fprintf(stderr, "screen_compare: %dx%d, the golden %dx%d\n", actual.width, actual.height,
                 golden.width, golden.height);
    return 1;
  }
  int64_t differing = 0;
  int32_t firstX = -1, firstY = -1;
  for (int32_t y = 0; y < actual.height; ++y) {
    for (int32_t x = 0; x < actual.width; ++x) {
      bool masked = false;
      for (const Mask& m : masks) masked = masked || m.Contains(x, y);
      if (masked || actual.At(x, y) == golden.At(x, y)) continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (differing == 0) return 0;
  std::fprintf(stderr, "screen_compare: %s differs from %s in %lld pixels, the first at %d,%d\n",
               actualPath.c_str(), goldenPath.c_str(), static_cast<long long>(differing), firstX,
               firstY);
  return 1;
}
