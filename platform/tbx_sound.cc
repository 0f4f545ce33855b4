// The recorded wave device and sound devices.
#include "platform/tbx_sound.h"

#include <set>
#include <sys/stat.h>

#include "platform/tbx_windows.h"
#include "platform/x11/x11_display.h"

namespace {

struct SoundState {
  std::vector<tbx::SoundPlay> plays;
  std::set<TbxSoundDevice> open;
  std::vector<std::string> paths{""};  // by device id; 0 unused
  OSErr waveFailure = 0;
  int32_t beeps = 0;
};

SoundState& State() {
  static SoundState state;
  return state;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void TbxBeep(int16_t duration) {
  if (duration < 1) return;
  ++State().beeps;
  if (tbx::X11IsOpen()) tbx::X11Bell();
}

OSErr TbxWavePlay(const uint8_t* samples, int32_t count, uint32_t sampleRate) {
  if (!samples || count < 1 || sampleRate == 0) return kParamErr;
  if (State().waveFailure != 0) return State().waveFailure;
  tbx::SoundPlay play{};
  play.wave = true;
  play.sampleRate = sampleRate;
  play.samples.assign(samples, samples + count);
  State().plays.push_back(std::move(play));
  return kNoErr;
}

bool TbxWaveDone() { return true; }

TbxSoundDevice TbxSoundDeviceOpen(const std::string& path) {
  if (!FileExists(path)) return 0;
  SoundState& s = State();
  const auto device = TbxSoundDevice(s.paths.size());
  s.paths.push_back(path);
  s.open.insert(device);
  return device;
}

OSErr TbxSoundDevicePlay(TbxSoundDevice device, bool wait, uint32_t notifyWindow) {
  SoundState& s = State();
  if (!s.open.count(device)) return kParamErr;
  tbx::SoundPlay play{};
  play.path = s.paths[device];
  play.wait = wait;
  s.plays.push_back(std::move(play));
  // Nothing plays, so the play has ended at once.
  if (!wait && notifyWindow != 0) {
    TbxNativePostMessage(notifyWindow, kNativeMsgSoundNotify, 0, intptr_t(device));
  }
  return kNoErr;
}

void TbxSoundDeviceClose(TbxSoundDevice device) { State().open.erase(device); }

namespace tbx {

const std::vector<SoundPlay>& SoundPlays() { return State().plays; }
int32_t BeepCount() { return State().beeps; }
int32_t OpenSoundDeviceCount() { return int32_t(State().open.size()); }
void FailWaveOut(OSErr code) { State().waveFailure = code; }
void ResetSound() { State() = SoundState{}; }

}  // namespace tbx
