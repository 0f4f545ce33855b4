// Sound output of the platform layer, recorded.
//
// Two ways out, as the program uses them: the default wave device, which
// plays a buffer of PCM samples, and sound devices opened on a sound file
// (the media control interface of the window system), and the beep.  This platform plays
// nothing; the layer records what was asked and keeps the devices' state.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

using TbxSoundDevice = uint32_t;

// The system beep for duration ticks: the X server's bell when the X11
// back end is open, otherwise only counted (tbx::BeepCount).  Nothing for a
// duration below 1.
void TbxBeep(int16_t duration);

// Opens the default wave device for 8-bit mono PCM at sampleRate, plays the
// count samples and closes it again; done is polled by the caller through
// TbxWaveDone.  kParamErr for a null buffer, a count below 1 or a rate of 0;
// the failure set by tbx::FailWaveOut otherwise.
OSErr TbxWavePlay(const uint8_t* samples, int32_t count, uint32_t sampleRate);
// Whether the last buffer has been played (always, here).
bool TbxWaveDone();

// Opens a sound file as a device; 0 when the file does not exist.
TbxSoundDevice TbxSoundDeviceOpen(const std::string& path);
// Plays it; with notifyWindow (non-zero) the window is told when the play
// ends (kNativeMsgSoundNotify, lParam the device).  kParamErr for an unknown
// device.
OSErr TbxSoundDevicePlay(TbxSoundDevice device, bool wait, uint32_t notifyWindow);
// Closes it; nothing for an unknown device.
void TbxSoundDeviceClose(TbxSoundDevice device);

namespace tbx {

// One recorded play.
struct SoundPlay {
  bool wave;            // the wave device (else a sound device)
  uint32_t sampleRate;  // wave: samples per second
  std::vector<uint8_t> samples;
  std::string path;  // device: the file
  bool wait;         // device: the caller waited
};
const std::vector<SoundPlay>& SoundPlays();
// Beeps sounded since the last reset.
int32_t BeepCount();
// Sound devices open now.
int32_t OpenSoundDeviceCount();
// Makes the next wave plays fail with code.  0 ends it.
void FailWaveOut(OSErr code);
void ResetSound();

}  // namespace tbx
