// The platform layer's colour picker, answered from the scripted queue
// (tbx_script.h): the next queued colour is the one chosen, a queued
// cancel or none queued cancels.  Every request is recorded with its
// prompt and starting colour.  Not thread-safe (one program thread).
#pragma once

#include <string>
#include <vector>

#include "platform/tbx_types.h"

// Asks for a colour starting from start; true with the colour chosen.
bool TbxColorPick(TbxConstPString prompt, const TbxColor48& start, TbxColor48* out);

namespace tbx {

struct ColorPickRequest {
  std::string prompt;  // Mac Roman
  TbxColor48 start;
};
const std::vector<ColorPickRequest>& ColorPickRequests();
void ResetColorPicks();

}  // namespace tbx
