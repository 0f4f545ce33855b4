#include "kernel/system/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t (&digest)[16]) {
  std::string out;
  char two[3];
  for (uint8_t b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

std::string DigestOf(const std::string& text) {
  VChecksumMD5 md5;
  md5.AddBytes(text.data(), uint16_t(text.size()));
  uint8_t digest[16];
  md5.GetDigest(digest);
  return Hex(digest);
}

TEST(ChecksumMD5Test, MatchesTheRfcTestSuite) {
  struct Case {
    const char* input;
    const char* digest;
  };
  // RFC 1321, appendix A.5.
  const Case kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : kCases) EXPECT_EQ(DigestOf(c.input), c.digest) << '"' << c.input << '"';
}

TEST(ChecksumMD5Test, PiecesGiveTheSameDigestAsOneCall) {
  std::vector<uint8_t> bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
  VChecksumMD5 whole;
  whole.AddBytes(bytes.data(), 100);
  VChecksumMD5 pieces;
  pieces.AddBytes(bytes.data(), 1);
  pieces.AddBytes(bytes.data() + 1, 63);
  pieces.AddBytes(nullptr, 5);  // nothing
  pieces.AddBytes(bytes.data() + 64, 0);
  pieces.AddBytes(bytes.data() + 64, 36);
  uint8_t a[16], b[16];
  whole.GetDigest(a);
  pieces.GetDigest(b);
  EXPECT_EQ(Hex(a), Hex(b));
}

TEST(ChecksumMD5Test, AMillionBytesInFileSizedChunks) {
  // The plug-in interface digests files in chunks of 32768 bytes.
  const std::vector<uint8_t> chunk(32768, 'a');
  VChecksumMD5 md5;
  int32_t left = 1000000;
  while (left > 0) {
    const int32_t n = left < 32768 ? left : 32768;
    md5.AddBytes(chunk.data(), uint16_t(n));
    left -= n;
  }
  uint8_t digest[16];
  md5.GetDigest(digest);
  EXPECT_EQ(Hex(digest), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(ChecksumMD5Test, SecondDigestContinuesFromThePaddedContext) {
  VChecksumMD5 md5;
  md5.AddBytes("abc", 3);
  uint8_t first[16], second[16];
  md5.GetDigest(first);
  md5.GetDigest(second);
  EXPECT_EQ(Hex(first), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_NE(Hex(second), Hex(first));
  EXPECT_NE(Hex(second), "d41d8cd98f00b204e9800998ecf8427e") << "the context was reset";
  // The same steps give the same second digest.
  VChecksumMD5 again;
  again.AddBytes("abc", 3);
  uint8_t a1[16], a2[16];
  again.GetDigest(a1);
  again.GetDigest(a2);
  EXPECT_EQ(Hex(a2), Hex(second));
}

TEST(ChecksumMD5Test, NullDigestBufferLeavesTheContextUnfinished) {
  VChecksumMD5 md5;
  md5.AddBytes("ab", 2);
  md5.GetDigest(nullptr);
  md5.AddBytes("c", 1);
  uint8_t digest[16];
  md5.GetDigest(digest);
  EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
