// Fixture of the international layer's tests: a memory manager, a private
// folder, a resource file open for writing whose resources the tests add in
// the machine's order (as the platform's swap routine would deliver them),
// and converter files written into the folder.  Every override is undone
// and every manager released after each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_converter.h"
#include "kernel/intl/intl_languages.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_root.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace intl_test {

using Bytes = std::vector<uint8_t>;

// 16-bit words in the machine's order.
inline Bytes Words(std::initializer_list<int32_t> words) {
  Bytes out;
  for (int32_t w : words) {
    const auto v = uint16_t(w);
    uint8_t b[2];
    std::memcpy(b, &v, 2);
    out.insert(out.end(), b, b + 2);
  }
  return out;
}

inline void Append(Bytes* to, const Bytes& more) {
  to->insert(to->end(), more.begin(), more.end());
}

// A case table with one range: first..first + n - 1 replaced by the units.
inline Bytes CaseTable(uint16_t first, std::initializer_list<int32_t> replacements) {
  Bytes out = Words({1, first, int32_t(first + replacements.size() - 1)});
  Append(&out, Words(replacements));
  return out;
}

// A single-byte converter file for index: the Mac and ANSI bytes 128-255
// map to macHigh[b - 128] and ansiHigh[b - 128] (0 = unmapped); bytes below
// 128 map to themselves.
struct ConverterFileSpec {
  int32_t index = 0;
  std::vector<uint16_t> macHigh = std::vector<uint16_t>(128, 0);
  std::vector<uint16_t> ansiHigh = std::vector<uint16_t>(128, 0);
  bool dropAnsiTable = false;
};

inline void StoreBE16(Bytes* b, size_t at, uint16_t v) { TbxStoreBE16(b->data() + at, v); }

inline Bytes SingleByteConverterFile(const ConverterFileSpec& fileSpec) {
  constexpr size_t kToSize = 12 + 512;
  constexpr size_t kFromSize = 12 + 65536;
  Bytes file(44 + 2 * kToSize + 2 * kFromSize, 0);
  std::memcpy(file.data(), "UCVT", 4);
  TbxStoreBE32(file.data() + 8, uint32_t(fileSpec.index));
  const size_t macTo = 44, macFrom = macTo + kToSize, ansiTo = macFrom + kFromSize,
               ansiFrom = ansiTo + kToSize;
  TbxStoreBE32(file.data() + 12, uint32_t(macTo));
  TbxStoreBE32(file.data() + 16, uint32_t(macFrom));
  TbxStoreBE32(file.data() + 20, fileSpec.dropAnsiTable ? 0u : uint32_t(ansiTo));
  TbxStoreBE32(file.data() + 24, uint32_t(ansiFrom));
  for (size_t t : {macTo, macFrom, ansiTo, ansiFrom}) StoreBE16(&file, t + 8, 1);
  auto fill = [&](size_t to, size_t from, const std::vector<uint16_t>& high) {
    for (int b = 0; b < 256; ++b) {
      const uint16_t u = b < 128 ? uint16_t(b) : high[size_t(b - 128)];
      StoreBE16(&file, to + 12 + 2 * size_t(b), u);
      if (u != 0 || b == 0) file[from + 12 + u] = uint8_t(b);
    }
  };
  fill(macTo, macFrom, fileSpec.macHigh);
  fill(ansiTo, ansiFrom, fileSpec.ansiHigh);
  return file;
}

class IntlFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    ReleaseIntlMgrs();
    handlesAtStart_ = tbx::LiveHandleCount();
    std::string templ = (std::filesystem::temp_directory_path() / "qz_intl_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    std::filesystem::create_directory(ConverterDir());
    intl::SetConverterFolderOverride(ConverterDir());
  }
  void TearDown() override {
    ReleaseIntlMgrs();
    intl::SetConverterFolderOverride("");
    intl::SetDefaultLanguageOverride(0);
    tbx::CloseAllResourceFiles();
    EXPECT_EQ(tbx::LiveHandleCount(), handlesAtStart_) << "a handle was not freed";
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    DeleteGlobalMemoryMgr();
  }

  std::string ConverterDir() const { return dir_ + "/converters"; }

  // Creates and opens a resource file for writing; it becomes current.
  void OpenResources() {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/tables.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, 0);
    ASSERT_EQ(TbxResourceError(), kNoErr);
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(ref_, 0);
  }
  // Adds data as the resource of type (four characters) and id of the file.
  void AddResource(const char* type, int16_t id, const Bytes& data) {
    if (ref_ <= 0) OpenResources();
    const TbxHandle h = TbxHandleNew(int32_t(data.size()));
    ASSERT_TRUE(h);
    if (!data.empty()) {
      TbxHandleLock(h);
      std::memcpy(TbxHandleDeref(h), data.data(), data.size());
      TbxHandleUnlock(h);
    }
    const unsigned char noName[1] = {0};
    const TbxResType code = (uint32_t(uint8_t(type[0])) << 24) |
                            (uint32_t(uint8_t(type[1])) << 16) | (uint32_t(uint8_t(type[2])) << 8) |
                            uint32_t(uint8_t(type[3]));
    TbxResourceAdd(h, code, id, noName);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }
  // The case tables of id (lower: A-C to a-c; variant a: A to '1'; upper:
  // a-c to A-C; variant a: a to '2') and the 'uset' tables 0-3.
  void AddCaseTables(int16_t id = 0, bool withUsets = true) {
    AddResource("lwrn", id, CaseTable('A', {'a', 'b', 'c'}));
    AddResource("lwra", id, CaseTable('A', {'1'}));
    AddResource("uprn", id, CaseTable('a', {'A', 'B', 'C'}));
    AddResource("upra", id, CaseTable('a', {'2'}));
    if (withUsets) {
      for (int16_t u = 0; u < 4; ++u) AddResource("uset", u, Words({0}));
    }
  }
  void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream(ConverterDir() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::string dir_;
  int16_t ref_ = 0;

 private:
  int64_t handlesAtStart_ = 0;
};

// A manager of language (retained), released at scope end.
class Mgr {
 public:
  explicit Mgr(int32_t language) : mgr_(GetIntlMgr(language)) {}
  ~Mgr() {
    if (mgr_) mgr_->Release();
  }
  Mgr(const Mgr&) = delete;
  Mgr& operator=(const Mgr&) = delete;
  VIntlMgr* operator->() const { return mgr_; }
  VIntlMgr& operator*() const { return *mgr_; }
  VIntlMgr* get() const { return mgr_; }

 private:
  VIntlMgr* mgr_;
};

inline std::vector<UniChar> ToUni(const VIntlMgr& m, const Bytes& bytes, bool ansi) {
  std::vector<UniChar> out(bytes.size() + 1);
  const uint8_t* s = bytes.data();
  UniChar* d = out.data();
  if (ansi) {
    m.AnsiToUni(&s, &d, out.data() + out.size(), int32_t(bytes.size()));
  } else {
    m.MacRomanToUni(&s, &d, out.data() + out.size(), int32_t(bytes.size()));
  }
  out.resize(size_t(d - out.data()));
  return out;
}

inline Bytes FromUni(const VIntlMgr& m, const std::vector<UniChar>& units, bool ansi) {
  Bytes out(units.size() * 2 + 2);
  const UniChar* s = units.data();
  uint8_t* d = out.data();
  if (ansi) {
    m.UniToAnsi(&s, &d, out.data() + out.size(), int32_t(units.size()));
  } else {
    m.UniToMacRoman(&s, &d, out.data() + out.size(), int32_t(units.size()));
  }
  out.resize(size_t(d - out.data()));
  return out;
}

}  // namespace intl_test
