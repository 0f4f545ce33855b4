#include "shell/entry/frame_position.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "shell/entry/ini_write.h"
#include "processes/ini_profile.h"

namespace {

constexpr int16_t kFailingCoordinate = 10000;

}  // namespace

TbxRect ParseFrameRectangle(const std::string* text) {
  TbxRect r{0, 0, 0, 0};
  if (text == nullptr) {
    r.right = kFailingCoordinate;
    return r;
  }
  int16_t values[4] = {};
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    while (at < text->size() && (*text)[at] != '-' && ((*text)[at] < '0' || (*text)[at] > '9'))
      ++at;
    if (at >= text->size()) {
      r.left = kFailingCoordinate;
      return r;
    }
    bool negative = false;
    if ((*text)[at] == '-') {
      negative = true;
      ++at;
    }
    uint16_t value = 0;
    while (at < text->size() && (*text)[at] >= '0' && (*text)[at] <= '9')
      value = static_cast<uint16_t>(value * 10 + ((*text)[at++] - '0'));
    values[i] = static_cast<int16_t>(negative ? -value : value);
  }
  r.left = values[0];
  r.top = values[1];
  r.right = values[2];
  r.bottom = values[3];
  return r;
}

TbxRect FrameRectangleWithin(const TbxRect& remembered, const TbxRect& workArea) {
  // An incomplete text leaves an inverted or empty rectangle: never a frame.
  if (remembered.left >= remembered.right || remembered.top >= remembered.bottom) return workArea;
  if (remembered.left < workArea.left || remembered.right > workArea.right ||
      remembered.top < workArea.top || remembered.bottom > workArea.bottom)
    return workArea;
  return remembered;
}

TbxRect RememberedFrameRectangle(const TbxRect& workArea) {
  const std::string missing = "\x01";
  const std::string text = IniGetString(kWinIniName, kFrameSection, kFrameKey, missing);
  const TbxRect remembered = ParseFrameRectangle(text == missing ? nullptr : &text);
  return FrameRectangleWithin(remembered, workArea);
}

std::string FrameRectangleText(const TbxRect& frame) {
  return std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
         std::to_string(frame.right) + " " + std::to_string(frame.bottom);
}

bool SaveFramePosition(const TbxRect& frame) {
  return IniWriteString(IniFolder() + "/" + kWinIniName, kFrameSection, kFrameKey,
                        FrameRectangleText(frame));
}
