#include "kernel/system/win32_utils_sound.h"

#include "kernel/system/win32_utils_names.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_windows.h"

namespace {

constexpr TbxResType kSoundType = TbxFourCC("snd ");
constexpr int32_t kCommandsEnd = 20;      // the format-1 header and its one command
constexpr int32_t kSoundHeaderSize = 22;  // the sampled-sound header
constexpr uint16_t kBufferCommand = 0x8051;
constexpr uint16_t kSampledSound = 5;

TbxSoundDevice gOpenDevice = 0;

uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Plays the resource's samples; false when it is not a playable sound.
bool PlayResource(TbxHandle sound, OSErr* code) {
  HandleStateSaver saver(sound);
  const auto* data = saver.as<const uint8_t>();
  const uint8_t* samples = nullptr;
  int32_t count = 0;
  uint32_t rate = 0;
  if (!data || !ParseSampledSound(data, TbxHandleGetSize(sound), &samples, &count, &rate)) {
    return false;
  }
  *code = TbxWavePlay(samples, count, rate);
  // The layer's idle call would run here until the buffer is done.
  while (*code == kNoErr && !TbxWaveDone()) {
  }
  return true;
}

}  // namespace

bool ParseSampledSound(const uint8_t* data, int32_t size, const uint8_t** samples, int32_t* count,
                       uint32_t* sampleRate) {
  if (!data || size < kCommandsEnd) return false;
  if (Be16(data) != 1 || Be16(data + 2) != 1 || Be16(data + 4) != kSampledSound ||
      Be16(data + 10) != 1 || Be16(data + 12) != kBufferCommand) {
    return false;
  }
  const uint32_t header = Be32(data + 16);
  if (header < uint32_t(kCommandsEnd) || header > uint32_t(size - kSoundHeaderSize)) return false;
  const uint8_t* h = data + header;
  const uint32_t n = Be32(h + 4);
  const uint32_t rate = Be32(h + 8) >> 16;
  const uint32_t start = header + kSoundHeaderSize;
  if (Be32(h) != 0 || h[20] != 0 || rate == 0 || n == 0 || n > uint32_t(size) - start) {
    return false;
  }
  *samples = data + start;
  *count = int32_t(n);
  *sampleRate = rate;
  return true;
}

OSErr PlaySoundResource(TbxConstPString name, bool wait) {
  if (!name || name[0] == 0) return kFnfErr;
  OSErr code = kNoErr;
  const TbxHandle sound = TbxResourceGetNamed(kSoundType, name);
  if (sound && PlayResource(sound, &code)) return code;
  CloseSoundDevice();
  const TbxSoundDevice device = TbxSoundDeviceOpen(PStringToNative(name));
  if (device == 0) return kFnfErr;
  code = TbxSoundDevicePlay(device, wait, wait ? 0 : TbxNativeMainFrame());
  if (wait || code != kNoErr) {
    TbxSoundDeviceClose(device);
  } else {
    gOpenDevice = device;
  }
  return code;
}

void CloseSoundDevice() {
  if (gOpenDevice == 0) return;
  TbxSoundDeviceClose(gOpenDevice);
  gOpenDevice = 0;
}
