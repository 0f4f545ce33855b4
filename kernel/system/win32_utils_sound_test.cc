// Sampled sounds from 'snd ' resources and sound files.
#include "kernel/system/win32_utils_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_windows.h"

namespace {

void Put16(std::vector<uint8_t>* v, uint16_t x) {
  v->push_back(uint8_t(x >> 8));
  v->push_back(uint8_t(x));
}
void Put32(std::vector<uint8_t>* v, uint32_t x) {
  Put16(v, uint16_t(x >> 16));
  Put16(v, uint16_t(x));
}

// A format-1 sampled sound of the given samples at rate (16.16 fixed).
std::vector<uint8_t> SampledSound(const std::vector<uint8_t>& samples, uint32_t rateFixed) {
  std::vector<uint8_t> v;
  Put16(&v, 1);       // format
  Put16(&v, 1);       // data formats
  Put16(&v, 5);       // sampled sound
  Put32(&v, 0x80);    // initialisation options
  Put16(&v, 1);       // commands
  Put16(&v, 0x8051);  // buffer command
  Put16(&v, 0);
  Put32(&v, 20);  // the sound header's offset
  Put32(&v, 0);   // samples follow
  Put32(&v, uint32_t(samples.size()));
  Put32(&v, rateFixed);
  Put32(&v, 0);
  Put32(&v, 0);
  v.push_back(0);  // 8-bit mono
  v.push_back(60);
  v.insert(v.end(), samples.begin(), samples.end());
  return v;
}

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetSound();
    tbx::ResetNativeWindows();
    std::string templ = (std::filesystem::temp_directory_path() / "qz_sound_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/sounds.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
  }
  void TearDown() override {
    CloseSoundDevice();
    tbx::CloseAllResourceFiles();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static void AddSound(const char* name, const std::vector<uint8_t>& data) {
    TbxHandle h = TbxHandleNew(int32_t(data.size()));
    std::memcpy(TbxHandleDeref(h), data.data(), data.size());
    unsigned char pname[256] = {uint8_t(std::strlen(name))};
    std::memcpy(pname + 1, name, pname[0]);
    TbxResourceAdd(h, TbxFourCC("snd "), 128, pname);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }
  static std::vector<unsigned char> P(const std::string& s) {
    std::vector<unsigned char> p{uint8_t(s.size())};
    p.insert(p.end(), s.begin(), s.end());
    return p;
  }
  std::string dir_;
};

TEST_F(SoundTest, ASampledResourcePlaysItsSamplesAtTheIntegerRate) {
  AddSound("Ding", SampledSound({0x80, 0x90, 0xA0}, 0x56EE8BA3));  // 22254.54 Hz
  EXPECT_EQ(PlaySoundResource(P("Ding").data(), true), kNoErr);
  ASSERT_EQ(tbx::SoundPlays().size(), 1u);
  const tbx::SoundPlay& play = tbx::SoundPlays()[0];
  EXPECT_TRUE(play.wave);
  EXPECT_EQ(play.sampleRate, 22254u);
  EXPECT_EQ(play.samples, (std::vector<uint8_t>{0x80, 0x90, 0xA0}));
}

TEST_F(SoundTest, DamagedOrOtherSoundsAreNotPlayed) {
  const std::vector<uint8_t> good = SampledSound({1, 2, 3, 4}, 11025u << 16);
  struct Case {
    const char* name;
    size_t offset;
    uint8_t byte;
    size_t cut;  // bytes taken off the end
  };
  const Case kCases[] = {
      {"format 2", 1, 2, 0},
      {"two data formats", 3, 2, 0},
      {"not sampled", 5, 3, 0},
      {"other command", 13, 0x50, 0},
      {"header past the end", 19, 0xF0, 0},
      {"more samples than stored", 27, 9, 0},
      {"compressed", 40, 0xFE, 0},
      {"samples elsewhere", 23, 1, 0},
      {"rate 0", 28, 0, 0},
      {"cut short", 0, 0, 3},
      {"header only", 0, 0, 30},
  };
  for (const Case& c : kCases) {
    std::vector<uint8_t> bad = good;
    if (c.cut == 0) {
      bad[c.offset] = c.byte;
      if (std::string(c.name) == "rate 0") bad[29] = 0;
    } else {
      bad.resize(bad.size() - c.cut);
    }
    const uint8_t* samples = nullptr;
    int32_t count = -1;
    uint32_t rate = 0;
    EXPECT_FALSE(ParseSampledSound(bad.data(), int32_t(bad.size()), &samples, &count, &rate))
        << c.name;
    EXPECT_EQ(count, -1) << c.name;
  }
  const uint8_t* samples = nullptr;
  int32_t count = 0;
  uint32_t rate = 0;
  ASSERT_TRUE(ParseSampledSound(good.data(), int32_t(good.size()), &samples, &count, &rate));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(rate, 11025u);
  EXPECT_EQ(samples, good.data() + 42);

  // A resource that is not playable makes the name a path, which is missing.
  std::vector<uint8_t> bad = good;
  bad[1] = 2;
  AddSound("Odd", bad);
  EXPECT_EQ(PlaySoundResource(P("Odd").data(), true), kFnfErr);
  EXPECT_TRUE(tbx::SoundPlays().empty());
}

TEST_F(SoundTest, AFileIsPlayedThroughASoundDevice) {
  const std::string path = dir_ + "/chime.wav";
  std::ofstream(path) << "RIFF";
  const TbxNativeWindow frame = TbxNativeWindowCreate(TbxNativeWindowDesc{});
  TbxNativeSetMainFrame(frame);

  EXPECT_EQ(PlaySoundResource(P(path).data(), true), kNoErr);
  EXPECT_EQ(tbx::OpenSoundDeviceCount(), 0);  // waited and closed

  EXPECT_EQ(PlaySoundResource(P(path).data(), false), kNoErr);
  EXPECT_EQ(tbx::OpenSoundDeviceCount(), 1);  // stays open
  EXPECT_TRUE(TbxNativePeekMessage(frame, kNativeMsgSoundNotify, nullptr));
  // The next play closes the device left open first.
  EXPECT_EQ(PlaySoundResource(P(path).data(), false), kNoErr);
  EXPECT_EQ(tbx::OpenSoundDeviceCount(), 1);
  CloseSoundDevice();
  EXPECT_EQ(tbx::OpenSoundDeviceCount(), 0);
  ASSERT_EQ(tbx::SoundPlays().size(), 3u);
  EXPECT_EQ(tbx::SoundPlays()[0].path, path);
  EXPECT_TRUE(tbx::SoundPlays()[0].wait);

  EXPECT_EQ(PlaySoundResource(P(dir_ + "/missing.wav").data(), true), kFnfErr);
  EXPECT_EQ(PlaySoundResource(P("").data(), true), kFnfErr);
}

}  // namespace
