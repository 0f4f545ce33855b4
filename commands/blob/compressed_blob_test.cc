#include "commands/blob/compressed_blob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/codecs/codec_test_data.h"
#include "commands/blob/blob_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

using blobtest::Bytes;
using blobtest::Contents;
using blobtest::MakeHandle;
using codectest::Noise;
using codectest::Prose;

struct Chunk {
  uint32_t stored, compressed;
};

// The chunk heads of a compressed BLOB, walked by their stored lengths.
std::vector<Chunk> Chunks(const Bytes& b) {
  std::vector<Chunk> out;
  for (size_t at = 12; at + 16 <= b.size();) {
    const uint32_t stored = TbxLoadBE32(&b[at]);
    out.push_back({stored, TbxLoadBE32(&b[at + 12])});
    at += 16 + stored;
  }
  return out;
}

TEST(BlobChecksum, RotatesGroupsOfFourThenSingleBytes) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(BlobChecksum(0, abc, 3), 0x00000246u);
  EXPECT_EQ(BlobChecksum(0x1234, abc, 0), 0x1234u);
  // One group: 0x80000001 rotated left gives 0x00000003.
  const uint8_t group[] = {0x80, 0, 0, 1};
  EXPECT_EQ(BlobChecksum(0, group, 4), 3u);
}

// Each method on inputs of one, two and three chunks, compressible or not,
// comes back byte for byte; the stored size is what the chunks account for.
TEST(CompressedBlob, BothMethodsRoundTrip) {
  auto mixed = Prose(40000);
  const auto noise = Noise(30000);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  const std::vector<Bytes> inputs = {Prose(255),   Bytes(255, 0x41), Noise(255),
                                     Prose(32000), Prose(96001),     mixed};
  for (int16_t method : {1, 2}) {
    for (const auto& input : inputs) {
      const TbxHandle h = MakeHandle(input);
      const int32_t size = BlobCompress(method, h);
      ASSERT_GT(size, 0);
      const Bytes stored = Contents(h);
      EXPECT_EQ(TbxLoadBE32(&stored[0]), kBlobMagic);
      EXPECT_EQ(TbxLoadBE32(&stored[4]), method == 1 ? kBlobTagLzss : kBlobTagLz3a);
      EXPECT_EQ(TbxLoadBE32(&stored[8]), input.size());
      size_t total = 12;
      for (const Chunk& c : Chunks(stored)) total += 16 + c.stored;
      EXPECT_EQ(total, stored.size());
      int16_t m;
      int32_t s, u;
      BlobCompressionInfo(h, &m, &s, &u);
      EXPECT_EQ(m, method);
      EXPECT_EQ(s, size);
      EXPECT_EQ(u, int32_t(input.size()));
      EXPECT_EQ(BlobExpand(h), int32_t(input.size()));
      EXPECT_EQ(Contents(h), input) << "method " << method << " size " << input.size();
      TbxHandleDispose(h);
    }
  }
}

TEST(CompressedBlob, ChunkLayoutBySize) {
  struct Case {
    const char* name;
    Bytes input;
    std::vector<Chunk> chunks;
    int32_t size;  // 0: not checked
  };
  const std::vector<Case> cases = {
      {"255 incompressible: one raw chunk", Noise(255), {{255, 0}}, 12 + 16 + 255},
      {"255 equal bytes: compressed", Bytes(255, 7), {}, 0},
      {"64000 noise: two raw chunks",
       Noise(64000),
       {{32000, 0}, {32000, 0}},
       12 + 2 * (16 + 32000)},
      {"64001 noise: the third holds 1 byte",
       Noise(64001),
       {{32000, 0}, {32000, 0}, {1, 0}},
       12 + 3 * 16 + 64001},
  };
  for (const auto& c : cases) {
    const TbxHandle h = MakeHandle(c.input);
    const int32_t size = BlobCompress(1, h);
    const auto chunks = Chunks(Contents(h));
    if (c.size != 0) {
      EXPECT_EQ(size, c.size) << c.name;
      ASSERT_EQ(chunks.size(), c.chunks.size()) << c.name;
      for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].stored, c.chunks[i].stored) << c.name << " chunk " << i;
        EXPECT_EQ(chunks[i].compressed, c.chunks[i].compressed) << c.name << " chunk " << i;
      }
    } else {
      ASSERT_EQ(chunks.size(), 1u) << c.name;
      EXPECT_EQ(chunks[0].compressed, 1u) << c.name;
      EXPECT_LE(chunks[0].stored, 255u - 16) << c.name;
    }
    EXPECT_EQ(BlobExpand(h), int32_t(c.input.size())) << c.name;
    EXPECT_EQ(Contents(h), c.input) << c.name;
    TbxHandleDispose(h);
  }
}

TEST(CompressedBlob, CompressRefusalsLeaveTheBytes) {
  EXPECT_EQ(BlobCompress(1, TbxHandle{}), 0);
  const Bytes small = Prose(254);
  TbxHandle h = MakeHandle(small);
  EXPECT_EQ(BlobCompress(1, h), kBlobTooSmall);
  EXPECT_EQ(Contents(h), small);
  TbxHandleDispose(h);

  h = MakeHandle(Prose(1000));
  ASSERT_GT(BlobCompress(2, h), 0);
  const Bytes once = Contents(h);
  EXPECT_EQ(BlobCompress(1, h), kBlobAlreadyCompressed);
  EXPECT_EQ(Contents(h), once);
  TbxHandleDispose(h);

  // No memory for the work buffer, then none for the growth.
  const Bytes input = Prose(5000);
  for (int64_t n : {1, 2}) {
    h = MakeHandle(input);
    tbx::FailAllocation(n);
    EXPECT_EQ(BlobCompress(1, h), kMemFullErr) << n;
    tbx::FailAllocation(0);
    EXPECT_EQ(Contents(h), input) << n;
    TbxHandleDispose(h);
  }
}

Bytes CompressedProse(int16_t method, size_t n) {
  const TbxHandle h = MakeHandle(Prose(n));
  BlobCompress(method, h);
  Bytes b = Contents(h);
  TbxHandleDispose(h);
  return b;
}

int32_t ExpandBytes(const Bytes& b, Bytes* after = nullptr) {
  const TbxHandle h = MakeHandle(b);
  const int32_t r = BlobExpand(h);
  if (after) *after = Contents(h);
  TbxHandleDispose(h);
  return r;
}

// Damage at known places of a one-chunk BLOB (header 0-11, chunk head 12-27,
// stored bytes from 28); the header's refusals leave the handle as it was.
TEST(CompressedBlob, ExpandRefusesDamage) {
  const Bytes good = CompressedProse(1, 3000);
  ASSERT_EQ(Chunks(good).size(), 1u);
  ASSERT_EQ(Chunks(good)[0].compressed, 1u);
  const uint32_t stored = Chunks(good)[0].stored;
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;  // a 32-bit big-endian value written at offset
    int32_t want;
    bool unchanged;
  };
  const Case cases[] = {
      {"no magic", 0, 0x4A695662u, kBlobNotCompressed, true},
      {"unknown method", 4, 0x4C5A3362u, kBlobUnknownMethod, true},
      {"size needing more chunk heads than stored", 8, 32000u * 200, kBlobNotCompressed, true},
      {"size past 32 bits", 8, 0xFFFFFFFFu, kBlobNotCompressed, true},
      {"size grows the handle less than its bytes", 8, 1, kBlobNotCompressed, true},
      {"stored length past the end", 12, stored + 1, kBlobDamagedChunk, false},
      {"stored length 0", 12, 0, kBlobDamagedChunk, false},
      {"raw chunk of another length", 24, 0, kBlobDamagedChunk, false},
      {"stored checksum", 20, 0x12345678u, kBlobStoredChecksum, false},
      {"input checksum", 16, 0x12345678u, kBlobDamagedChunk, false},
      {"a stored byte", 28 + stored / 2, 0xA5A5A5A5u, kBlobStoredChecksum, false},
  };
  for (const auto& c : cases) {
    Bytes bad = good;
    TbxStoreBE32(&bad[c.offset], c.value);
    Bytes after;
    EXPECT_EQ(ExpandBytes(bad, &after), c.want) << c.name;
    if (c.unchanged) {
      EXPECT_EQ(after, bad) << c.name;
    }
  }
  EXPECT_EQ(ExpandBytes(Bytes(27, 0)), kBlobNotCompressed);
  Bytes magic27 = Bytes(good.begin(), good.begin() + 27);
  EXPECT_EQ(ExpandBytes(magic27), kBlobNotCompressed);
  EXPECT_EQ(ExpandBytes(Bytes(good.begin(), good.end() - 1)), kBlobDamagedChunk);
}

// A compressed chunk whose checksums match but whose stream is damaged, or
// claims more than n - 16 bytes, is refused without touching memory outside.
TEST(CompressedBlob, ConsistentChecksumsDoNotHideABadStream) {
  for (int16_t method : {1, 2}) {
    Bytes bad = CompressedProse(method, 3000);
    const uint32_t stored = TbxLoadBE32(&bad[12]);
    for (uint32_t i = 28; i < 28 + stored; i += 5) bad[i] ^= 0x3C;
    TbxStoreBE32(&bad[20], BlobChecksum(0, &bad[28], int32_t(stored)));
    EXPECT_EQ(ExpandBytes(bad), kBlobDamagedChunk) << method;

    // A raw 300-byte chunk relabelled compressed: 300 > n - 16.
    const TbxHandle h = MakeHandle(Noise(300));
    ASSERT_EQ(BlobCompress(method, h), 12 + 16 + 300);
    Bytes raw = Contents(h);
    TbxHandleDispose(h);
    TbxStoreBE32(&raw[24], 1);
    TbxStoreBE32(&raw[20], BlobChecksum(0, &raw[28], 300));
    EXPECT_EQ(ExpandBytes(raw), kBlobDamagedChunk) << method;
  }
}

// A BLOB whose header claims more bytes than its chunk holds is refused:
// the expander does not fill the claimed length from past the stored bytes.
// A random text (no repeats to lean on) and prose both, by both methods.
TEST(CompressedBlob, ASizeRaisedPastTheStoredBytesIsRefused) {
  for (int16_t method : {1, 2}) {
    for (const Bytes& input : {Prose(3000), Noise(3000)}) {
      const TbxHandle h = MakeHandle(input);
      ASSERT_GT(BlobCompress(method, h), 0);
      const Bytes good = Contents(h);
      TbxHandleDispose(h);
      for (uint32_t more : {1u, 128u, 256u, 1280u}) {
        Bytes raised = good;
        TbxStoreBE32(&raised[8], uint32_t(input.size()) + more);
        EXPECT_EQ(ExpandBytes(raised), kBlobDamagedChunk) << method << " +" << more;
      }
      Bytes after;
      EXPECT_EQ(ExpandBytes(good, &after), int32_t(input.size()));
      EXPECT_EQ(after, input);
    }
  }
}

TEST(CompressedBlob, InfoOnPlainAndCompressedHandles) {
  int16_t m = 9;
  int32_t s = 9, u = 9;
  BlobCompressionInfo(TbxHandle{}, &m, &s, &u);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(u, 0);
  TbxHandle h = MakeHandle(Prose(100));
  BlobCompressionInfo(h, &m, &s, &u);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(u, 100);
  TbxHandleDispose(h);
  // The magic with another method: method 0, the header's size.
  Bytes other = CompressedProse(1, 1000);
  TbxStoreBE32(&other[4], 0x41424344u);
  h = MakeHandle(other);
  BlobCompressionInfo(h, &m, &s, &u);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, int32_t(other.size()));
  EXPECT_EQ(u, 1000);
  TbxHandleDispose(h);
}

}  // namespace
