// Shared fixture of the pseudo resource tests: a private folder, a fresh
// manager, no converters or hooks installed, and a fake clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/pseudo_scramble.h"
#include "resources/pseudo/pseudo_swap_hooks.h"

namespace pseudo_test {

constexpr TbxResType kText = TbxFourCC("TEXT");
constexpr TbxResType kLong = TbxFourCC("LONG");
constexpr OSType kCreator = TbxFourCC("QzTl");
constexpr OSType kStructureType = TbxFourCC("BAS5");
// 1 January 2003 plus a day: every resource made in a test gets this time.
constexpr uint32_t kTestTime = 3124224000u + 86400u;

inline uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
inline uint16_t LE16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}
inline uint32_t BE32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
         uint32_t(b[at + 3]);
}
inline void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline void PutLE16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
inline void PutBE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
inline void PutBE16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

// A new handle holding the bytes of text (the file takes it when added).
inline TbxHandle NewData(const std::string& text) {
  TbxHandle h = TbxHandleNew(int32_t(text.size()));
  if (!text.empty()) std::memcpy(TbxHandleDeref(h), text.data(), text.size());
  return h;
}

inline std::string DataOf(TbxHandle h) {
  if (!h) return "<null>";
  const int32_t size = TbxHandleGetSize(h);
  const auto* p = static_cast<const char*>(TbxHandleDeref(h));
  return size > 0 ? std::string(p, size_t(size)) : std::string();
}

class PseudoTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_pseudo_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    ASSERT_EQ(TbxFolderIdOfPath(dir_, &folder_), kNoErr);
    clock_.SetDateTime(kTestTime);
    tbx::SetClock(&clock_);
    SetPseudoSwapHooks(PseudoSwapHooks{});
    SetPseudoManagerHooks(PseudoManagerHooks{});
    SetPseudoHiddenKeySetting(nullptr);
    PseudoResManagerInit();
  }

  void TearDown() override {
    PseudoResManagerExit();
    SetPseudoSwapHooks(PseudoSwapHooks{});
    SetPseudoManagerHooks(PseudoManagerHooks{});
    SetPseudoHiddenKeySetting(nullptr);
    tbx::ResetFileControls();
    tbx::CloseAllFiles();
    tbx::SetClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  TbxFileSpec FileSpecOf(const std::string& name) const {
    TbxFileSpec fileSpec;
    fileSpec.volume = kTbxVolume;
    fileSpec.folder = folder_;
    fileSpec.name[0] = uint8_t(name.size());
    std::memcpy(fileSpec.name + 1, name.data(), name.size());
    return fileSpec;
  }
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

  std::vector<uint8_t> ReadBytes(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

  int16_t Create(const std::string& name) {
    return PseudoCreateResFile(FileSpecOf(name), kCreator, kStructureType);
  }
  int16_t Open(const std::string& name, bool readOnly = false) {
    return PseudoOpenResFile(FileSpecOf(name), readOnly);
  }

  std::string dir_;
  int32_t folder_ = 0;
  tbx::FakeClock clock_;
};

}  // namespace pseudo_test
