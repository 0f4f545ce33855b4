// The golden comparison of drawing tests.
#include "tests/golden.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/tbx_png.h"

namespace {

uint32_t Fade(uint32_t p) {
  const auto mix = [](uint32_t c) { return (c + 3 * 0xFF) / 4; };
  return 0xFF000000u | (mix((p >> 16) & 0xFF) << 16) | (mix((p >> 8) & 0xFF) << 8) | mix(p & 0xFF);
}

testing::AssertionResult Fail(const TbxRaster& actual, const TbxRaster* golden,
                              const std::string& name, const std::string& why) {
  const std::filesystem::path out = std::filesystem::path(QZ_GOLDEN_OUT_DIR);
  std::error_code ec;
  // A golden in a folder of goldens (forms/...) gets that folder here too.
  std::filesystem::create_directories((out / name).parent_path(), ec);
  const std::string actual_path = (out / (name + ".actual.png")).string();
  TbxPngWrite(actual, actual_path);
  std::string message = "golden " + name + ": " + why + "; actual in " + actual_path;
  if (golden && golden->width == actual.width && golden->height == actual.height) {
    TbxRaster diff = actual;
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
      diff.pixels[i] = actual.pixels[i] == golden->pixels[i] ? Fade(actual.pixels[i]) : 0xFFFF0000u;
    }
    const std::string diff_path = (out / (name + ".diff.png")).string();
    TbxPngWrite(diff, diff_path);
    message += ", difference in " + diff_path;
  }
  return testing::AssertionFailure() << message;
}

}  // namespace

testing::AssertionResult MatchesGolden(const TbxRaster& actual, const std::string& name) {
  const std::string path = std::string(QZ_GOLDEN_DIR) + "/" + name + ".png";
  const char* update = std::getenv("QZ_UPDATE_GOLDENS");
  if (update && std::strcmp(update, "1") == 0) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (TbxPngWrite(actual, path) != kNoErr) {
      return testing::AssertionFailure() << "cannot write golden " << path;
    }
    return testing::AssertionSuccess();
  }
  TbxRaster golden;
  if (TbxPngRead(path, &golden) != kNoErr) {
    return Fail(actual, nullptr, name,
                "no readable golden " + path + " (scripts/update-goldens.sh makes it)");
  }
  if (golden.width != actual.width || golden.height != actual.height) {
    return Fail(actual, &golden, name, "size differs from the golden's");
  }
  size_t differing = 0;
  for (size_t i = 0; i < golden.pixels.size(); ++i)
    differing += golden.pixels[i] != actual.pixels[i];
  if (differing != 0) {
    return Fail(actual, &golden, name, std::to_string(differing) + " pixels differ");
  }
  return testing::AssertionSuccess();
}
