// The 'schd' resource: the structure file's scheduling preset, read and written
// for the maintenance code (the scheduler itself does not use it).
//
// Layout, 26 bytes, cleared before writing, in the byte order the resource
// layer hands out (native):
//   0  int16   first value, 0..60 (clamped on reading)
//   2  uint8   high byte of the third value (third = byte x 256)
//   3  uint8   0
//   4  uint8   high byte of the second value (second = byte x 256)
//   5  uint8   0
//   6  int16   preset number + 1 (0: none stored)
//   8  18      zero
//
// Presets (first, second, third): 0 = (0, 256, 4096), 1 = (0, 0, 256),
// 2 = (5, 0, 256); any other combination is preset 3 (custom).  When a stored
// resource names no preset, reading derives it from the values with a table in
// which preset 1 is (0, 0, 2048).
#pragma once

#include <cstdint>

constexpr int32_t kSchdResourceSize = 26;
constexpr int16_t kSchdCustomPreset = 3;

struct SchdValues {
  int16_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
};

// The values of a preset 0..2 into *values (true); false for any other preset
// (*values unchanged).
bool SchdPresetValues(int16_t preset, SchdValues* values);
// The preset the values form (0..2), or 3.
int16_t SchdPresetOf(const SchdValues& values);

// The 26 bytes for the values: the preset found for them (or 3) stored with them.
void SchdEncode(const SchdValues& values, uint8_t out[kSchdResourceSize]);
// Reads a stored resource of size bytes into *values: the first value clamped to
// 0..60, the preset derived when none is stored, and a preset other than 3
// replaced by its values.  False (values unchanged) when size is below 8.
bool SchdDecode(const uint8_t* data, int32_t size, SchdValues* values);
// What reading gives when the resource is missing: with a resource error
// pending (0, 0, 256); without one the caller's values stay.
void SchdMissing(bool errorPending, SchdValues* values);
