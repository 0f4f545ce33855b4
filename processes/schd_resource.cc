#include "processes/schd_resource.h"

#include <cstring>

namespace {

constexpr int16_t kFirstMax = 60;

struct Preset {
  int16_t first;
  int32_t second;
  int32_t third;
};

// The presets as written, and the table reading derives a missing preset from.
constexpr Preset kPresets[3] = {{0, 256, 4096}, {0, 0, 256}, {5, 0, 256}};
constexpr Preset kDerivePresets[3] = {{0, 256, 4096}, {0, 0, 2048}, {5, 0, 256}};

int16_t FindPreset(const Preset (&table)[3], const SchdValues& v) {
  for (int16_t i = 0; i < 3; ++i) {
    if (table[i].first == v.first && table[i].second == v.second && table[i].third == v.third)
      return i;
  }
  return kSchdCustomPreset;
}

}  // namespace

bool SchdPresetValues(int16_t preset, SchdValues* values) {
  if (preset < 0 || preset > 2) return false;
  values->first = kPresets[preset].first;
  values->second = kPresets[preset].second;
  values->third = kPresets[preset].third;
  return true;
}

int16_t SchdPresetOf(const SchdValues& values) { return FindPreset(kPresets, values); }

void SchdEncode(const SchdValues& values, uint8_t out[kSchdResourceSize]) {
  std::memset(out, 0, kSchdResourceSize);
  const int16_t first = values.first;
  std::memcpy(out, &first, 2);
  out[2] = static_cast<uint8_t>(values.third >> 8);
  out[4] = static_cast<uint8_t>(values.second >> 8);
  const int16_t stored_preset = static_cast<int16_t>(SchdPresetOf(values) + 1);
  std::memcpy(out + 6, &stored_preset, 2);
}

bool SchdDecode(const uint8_t* data, int32_t size, SchdValues* values) {
  if (data == nullptr || size < 8) return false;
  int16_t first = 0;
  int16_t stored_preset = 0;
  std::memcpy(&first, data, 2);
  std::memcpy(&stored_preset, data + 6, 2);
  if (first < 0) first = 0;
  if (first > kFirstMax) first = kFirstMax;
  values->first = first;
  values->third = int32_t{data[2]} * 256;
  values->second = int32_t{data[4]} * 256;
  int16_t preset = static_cast<int16_t>(stored_preset - 1);
  if (stored_preset == 0) preset = FindPreset(kDerivePresets, *values);
  if (preset != kSchdCustomPreset) SchdPresetValues(preset, values);
  return true;
}

void SchdMissing(bool errorPending, SchdValues* values) {
  if (!errorPending) return;
  values->first = 0;
  values->second = 0;
  values->third = 256;
}
