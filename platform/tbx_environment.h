// What the porting layer tells a caller about the machine it runs on: the
// environment record, free memory, the international number and date
// settings, the script system's variables, and bit tests over bytes.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The environment record (version 1 and later).
struct TbxEnvironment {
  int16_t environsVersion;
  int16_t machineType;
  int16_t systemVersion;
  int16_t processor;
  uint8_t hasFPU;
  uint8_t hasColorDrawing;  // 1: colour ports and RGB colours are available
  int16_t keyboardType;
  int16_t appleTalkVersion;
  int16_t systemVolume;
};

constexpr OSErr kTbxEnvNotPresent = -5500;  // a version of 0 or less asks for none
constexpr OSErr kTbxEnvVersTooBig = -5502;  // a later version than the layer knows

// Fills *out for the version asked (this layer knows version 2; a later one
// gets version 2's record and kTbxEnvVersTooBig).  kParamErr for a null out.
OSErr TbxEnvironmentQuery(int16_t version, TbxEnvironment* out);

// The bytes that new handles could still take: the room left under the test
// memory limit (tbx::SetMemoryLimit), else the largest 32-bit size.
int32_t TbxFreeMemory();

// The international resource of the number and date formats (number 0): a
// handle the layer owns (never dispose it) of 32 bytes: the decimal point at
// 0, the thousands separator at 1, the list separator at 2, the currency
// symbol at 3 to 5, the currency format at 6, the date order at 7 (0 month
// day year), the date and time settings after.  Null for other numbers.
TbxHandle TbxInternationalResource(int16_t number);

// Script variables by selector; 4 is the number of enabled script systems
// (1: this layer has the Roman script only).  0 for an unknown selector.
enum : int16_t { kTbxScriptEnabled = 4 };
int32_t TbxScriptVariable(int16_t selector);

// Bit n of the bytes at `bytes`, numbered from the high bit of the first
// byte (bit 0 is 0x80 of byte 0, bit 9 is 0x40 of byte 1).  n must lie in
// the caller's bytes; a negative n is ignored (false, nothing set).
bool TbxBitTest(const void* bytes, int32_t n);
void TbxBitSet(void* bytes, int32_t n);
void TbxBitClear(void* bytes, int32_t n);
