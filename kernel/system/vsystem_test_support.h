// Fixtures shared by the tests of the system services: a private folder, a
// resource file made in it, and a system object installed as gSystem.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/system/vsystem.h"
#include "kernel/values/vstring_text_forms.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace qz_test {

// A folder of its own under the temporary folder, removed with everything in
// it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qz_services_XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Bytes of a stored layout, built field by field in host order or big-endian.
class Bytes {
 public:
  explicit Bytes(bool bigEndian = !TbxHostIsLittleEndian()) : bigEndian_(bigEndian) {}
  Bytes& U8(uint8_t v) {
    data_.push_back(v);
    return *this;
  }
  Bytes& U16(uint16_t v) {
    uint8_t b[2];
    bigEndian_ ? TbxStoreBE16(b, v) : TbxStoreLE16(b, v);
    data_.insert(data_.end(), b, b + 2);
    return *this;
  }
  Bytes& U32(uint32_t v) {
    uint8_t b[4];
    bigEndian_ ? TbxStoreBE32(b, v) : TbxStoreLE32(b, v);
    data_.insert(data_.end(), b, b + 4);
    return *this;
  }
  // A length-prefixed text in a field of `field` bytes.
  Bytes& PString(const std::string& text, size_t field) {
    std::vector<uint8_t> f(field, 0);
    f[0] = uint8_t(text.size());
    std::memcpy(f.data() + 1, text.data(), text.size());
    data_.insert(data_.end(), f.begin(), f.end());
    return *this;
  }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  bool bigEndian_;
  std::vector<uint8_t> data_;
};

// A new resource file in folder, open for writing and current; its
// resources are in its map in memory (readable at once, never written).
inline int16_t NewResourceFile(const TempFolder& folder, const std::string& name) {
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(folder.Join(name), &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
  return TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
}

// Adds a resource of these bytes to the current resource file.
inline void AddResource(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  TbxResourceAdd(h, type, id, nullptr);
}

// A string list resource ('STR#': count, then length-prefixed strings; the
// count in big-endian order as the platform reads it).
inline std::vector<uint8_t> StringList(const std::vector<std::string>& items) {
  std::vector<uint8_t> bytes(2);
  TbxStoreBE16(bytes.data(), uint16_t(items.size()));
  for (const std::string& item : items) {
    bytes.push_back(uint8_t(item.size()));
    bytes.insert(bytes.end(), item.begin(), item.end());
  }
  return bytes;
}

// The memory manager, and the strings' conventions put back at the end
// (the system object installs the user's).
class SystemTest : public testing::Test {
 protected:
  // The memory manager comes first: members of derived fixtures may need it.
  SystemTest() { CreateGlobalMemoryMgr(); }
  void SetUp() override {
    savedConventions_ = GetStringConventions();
    savedHooks_ = GetSystemHooks();
  }
  void TearDown() override {
    delete gSystem;
    gSystem = nullptr;
    SetSystemHooks(savedHooks_);
    SetStringConventions(savedConventions_);
  }
  // A new system object installed as gSystem, its table loaded from the
  // open resource files.
  VSystem* MakeSystem() {
    delete gSystem;
    gSystem = new VSystem();
    gSystem->LoadFileTypeMap();
    return gSystem;
  }

  TempFolder folder_;

 private:
  VStringConventions savedConventions_;
  VSystemHooks savedHooks_;
};

// A four-character code from its text (up to four characters, the rest 0).
inline OSType Code(const char* text) {
  uint8_t b[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && text[i]; ++i) b[i] = uint8_t(text[i]);
  return (OSType(b[0]) << 24) | (OSType(b[1]) << 16) | (OSType(b[2]) << 8) | OSType(b[3]);
}

}  // namespace qz_test
