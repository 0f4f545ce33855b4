// The MD5 digest of a file (606): the RFC 1321 test vectors, a file longer
// than one read piece, and the refusals that leave the text as it was.
#include "commands/host/checksum_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_files.h"

namespace {

namespace fs = std::filesystem;

class ChecksumServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qz_md5_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // 606 on the path; the block it answered, text prefilled with "stale".
  PluginParamBlock Digest(std::string path, int32_t stream = 0) {
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back(0);
    const ScopedHostObject registered(HostObjectKind::kBuffer, buffer.data(),
                                      int32_t(buffer.size()));
    PluginParamBlock block{};
    std::memcpy(block.text, "stale", 6);
    block.paramA = int32_t(registered.id());
    block.paramB = stream;
    PluginCallback(-606, &block);
    return block;
  }
  static std::string Text(const PluginParamBlock& block) {
    return std::string(reinterpret_cast<const char*>(block.text));
  }
  std::string dir_;
};

TEST_F(ChecksumServicesTest, TheDigestsOfTheRfcVectors) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  std::string pieces;
  for (int i = 0; i < 70000; ++i) pieces.push_back(char(i % 251));
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {pieces, "83a59980ece79dbb8eaadbea1819fd2b"},  // three read pieces
  };
  int n = 0;
  for (const Case& c : cases) {
    const PluginParamBlock block = Digest(Write("f" + std::to_string(n++), c.bytes));
    EXPECT_EQ(block.result, 0) << c.bytes.size();
    EXPECT_EQ(Text(block), c.digest) << c.bytes.size();
  }
}

TEST_F(ChecksumServicesTest, RefusalsLeaveTheTextAsItWas) {
  const std::string file = Write("data", "abc");
  struct Case {
    const char* what;
    PluginParamBlock block;
    int16_t result;
  };
  PluginParamBlock unknownId{};
  std::memcpy(unknownId.text, "stale", 6);
  unknownId.paramA = 0x5A5A5A5A;
  PluginCallback(606, &unknownId);
  tbx::FailFileOpen(1, -54);  // the open refused for another reason than a missing file
  const PluginParamBlock refused = Digest(file);
  tbx::ResetFileControls();
  const Case cases[] = {
      {"a missing file", Digest(dir_ + "/missing"), -43},
      {"the second stream", Digest(file, 1), -43},
      {"an open refused", refused, -38},
      {"no buffer", unknownId, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.block.result, c.result) << c.what;
    EXPECT_EQ(Text(c.block), "stale") << c.what;
  }
}

}  // namespace
