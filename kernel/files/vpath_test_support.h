// A fixture for the tests of paths, files, folders and file streams: the
// memory manager, a system object whose file-type table knows the system's
// own types, a private temporary folder (removed afterwards), and the
// platform's file layer put back between tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/system/vsystem.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_text_forms.h"
#include "platform/file_system.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"

namespace files_test {

// A VText of UTF-8 text.
inline VText Text(const std::string& utf8) {
  VText text;
  text.FromBlock(utf8.data(), 0, int32_t(utf8.size()), kEncodingUtf8);
  text.SetNull(false);
  return text;
}

inline std::string Utf8(const VString& text) {
  std::vector<char> buffer(size_t(text.GetLength()) * 4 + 4);
  const int32_t n = text.ToBlock(buffer.data(), int32_t(buffer.size()), kEncodingUtf8);
  return std::string(buffer.data(), size_t(n));
}

// A four-character code from its text (up to four characters, the rest 0).
inline OSType Code(const char* text) {
  uint8_t b[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && text[i]; ++i) b[i] = uint8_t(text[i]);
  return (OSType(b[0]) << 24) | (OSType(b[1]) << 16) | (OSType(b[2]) << 8) | OSType(b[3]);
}

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    tbx::ResetFileControls();
    tbx::CloseAllResourceFiles();
    savedConventions_ = GetStringConventions();
    savedHooks_ = GetSystemHooks();
    delete gSystem;
    gSystem = new VSystem();
    for (const char* row : {"BAS5QzB", "dat5QzD", "dax5QzS", "TEXTtxt"}) {
      const std::string text(row);
      gSystem->AddFileType(Code(text.substr(0, 4).c_str()), Code(text.substr(4).c_str()),
                           Code(text.substr(0, 4).c_str()));
    }
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qzfiles.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    root_ = std::filesystem::canonical(buffer.data()).string();
  }
  void TearDown() override {
    tbx::CloseAllFiles();
    tbx::ResetFileControls();
    tbx::CloseAllResourceFiles();
    delete gSystem;
    gSystem = nullptr;
    SetSystemHooks(savedHooks_);
    SetStringConventions(savedConventions_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    DeleteGlobalMemoryMgr();
  }

  // The absolute path of a name under the test folder.
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void WriteFile(const std::string& relative, const std::string& content) const {
    std::ofstream(Path(relative), std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Present(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::symlink_status(Path(relative)));
  }
  void MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
  }

  std::string root_;

 private:
  VStringConventions savedConventions_;
  VSystemHooks savedHooks_;
};

// A backend that refuses to open one path for writing, as a file the process
// may only read (the tests may run with permissions that ignore modes).
class ReadOnlyFile : public tbx::FileSystem {
 public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {}
  OSErr Open(const std::string& path, tbx::OpenMode mode,
             std::unique_ptr<tbx::File>* file) override {
    if (path == path_ && mode != tbx::OpenMode::kRead) return kPermErr;
    return base_.Open(path, mode, file);
  }
  OSErr Remove(const std::string& path) override { return base_.Remove(path); }
  OSErr Rename(const std::string& from, const std::string& to) override {
    return base_.Rename(from, to);
  }
  OSErr Stat(const std::string& path, tbx::FileStat* stat) override {
    return base_.Stat(path, stat);
  }
  OSErr ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return base_.ListDirectory(path, names);
  }
  OSErr GetAttribute(const std::string& path, const std::string& name, std::string* value,
                     bool* present) override {
    return base_.GetAttribute(path, name, value, present);
  }
  OSErr SetAttribute(const std::string& path, const std::string& name, const std::string& value,
                     bool* stored) override {
    return base_.SetAttribute(path, name, value, stored);
  }
  OSErr MakeDirectory(const std::string& path) override { return base_.MakeDirectory(path); }

 private:
  std::string path_;
  tbx::FileSystem& base_ = tbx::PosixFileSystem();
};

}  // namespace files_test
