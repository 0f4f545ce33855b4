// Sound for toolbox-style callers: a sampled 'snd ' resource played through
// the default wave device, or a sound file played through a sound device.
//
// 'snd ' resources played (big-endian; every offset and length is checked
// against the resource's size):
//   0  2  format, 1
//   2  2  number of data formats, 1
//   4  2  data format, 5 (sampled sound)
//   6  4  initialisation options (not read)
//   10 2  number of commands, 1
//   12 2  command, 0x8051 (buffer command with a data offset)
//   14 2  first parameter (not read)
//   16 4  offset of the sound header (20 in every resource written so far)
// The sound header at that offset (22 bytes; the samples follow it, 42 bytes
// into the resource when the offset is 20):
//   +0  4  sample pointer (0: the samples follow)
//   +4  4  number of samples
//   +8  4  sample rate, 16.16 fixed point (the integer part is used)
//   +12 8  loop start and end (not read)
//   +20 1  encoding, 0 (8-bit mono PCM)
//   +21 1  base frequency (not read)
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Plays the 'snd ' resource named name (current resource chain) when it is a
// sampled sound of the layout above, synchronously.  Otherwise name is a
// sound file's path: a device left open is closed, the file is opened as a
// sound device and played; with wait the call waits and closes it, else the
// main frame is told when the play ends and the device stays open
// (CloseSoundDevice).  kFnfErr when name is neither; the wave device's or
// sound device's code otherwise.
OSErr PlaySoundResource(TbxConstPString name, bool wait);
// Closes the device PlaySoundResource left open; nothing when none is.
void CloseSoundDevice();

// The samples of a 'snd ' resource of the layout above: false (outs left
// as they were) for any other resource or a damaged one.
bool ParseSampledSound(const uint8_t* data, int32_t size, const uint8_t** samples, int32_t* count,
                       uint32_t* sampleRate);
