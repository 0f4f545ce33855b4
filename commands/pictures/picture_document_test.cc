#include "commands/pictures/picture_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "commands/blob/blob_test_support.h"
#include "commands/pictures/picture_library.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

using blobtest::Bytes;
using blobtest::Contents;
using blobtest::MakeHandle;
namespace fs = std::filesystem;

// size 20, frame 10 20 110 220 in host order, 4 data bytes, trailer 1 2 3.
Bytes PictureValue() {
  Bytes b(10);
  const int16_t head[5] = {20, 10, 20, 110, 220};
  std::memcpy(b.data(), head, 10);
  b.insert(b.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0, 1, 0, 2, 0, 3});
  return b;
}

class PictureDocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "qz_pictdoc_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    if (ref_) TbxFileClose(ref_);
    tbx::ResetFileControls();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int16_t Open(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    TbxFileSpec s{};
    EXPECT_EQ(TbxPathToFileSpec(dir_ + "/" + name, &s), 0);
    EXPECT_EQ(TbxFileOpenSpec(s, kTbxReadWritePerm, &ref_), 0);
    return ref_;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
  int16_t ref_ = 0;
};

TEST_F(PictureDocumentTest, WrittenPicturesReadBackAsTheSameValue) {
  const Bytes value = PictureValue();
  const TbxHandle h = MakeHandle(value);
  const int16_t ref = Open("pict", std::string(2000, 'x'));
  ASSERT_EQ(WritePictureDocument(ref, h), 0);
  EXPECT_EQ(Contents(h), value);  // the head was swapped on a copy
  TbxFileFlush(ref);
  const std::string doc = Read("pict");
  ASSERT_EQ(doc.size(), 512u + value.size() - 6);
  EXPECT_EQ(doc.substr(0, 512), std::string(512, '\0'));
  EXPECT_EQ(Bytes(doc.begin() + 512, doc.begin() + 516), (Bytes{0, 20, 0, 10}));
  TbxHandle back{};
  ASSERT_EQ(ReadPictureDocument(ref, &back), 0);
  Bytes want(value.begin(), value.end() - 6);
  want.resize(value.size(), 0);  // a zero trailer
  EXPECT_EQ(Contents(back), want);
  TbxHandleDispose(back);
  TbxHandleDispose(h);
}

TEST_F(PictureDocumentTest, HeaderOnlyAndShortDocuments) {
  int16_t ref = Open("exact", std::string(512, '\0'));
  TbxHandle back{};
  ASSERT_EQ(ReadPictureDocument(ref, &back), 0);
  EXPECT_EQ(Contents(back), Bytes(6, 0));
  TbxHandleDispose(back);
  TbxFileClose(ref);
  ref_ = 0;
  ref = Open("short", std::string(511, '\0'));
  const int64_t live = tbx::LiveHandleCount();
  EXPECT_EQ(ReadPictureDocument(ref, &back), kEofErr);
  EXPECT_FALSE(back);
  EXPECT_EQ(tbx::LiveHandleCount(), live);
}

TEST(PictureValue, SizeFrameAndTrailer) {
  struct Case {
    const char* name;
    Bytes value;
    int32_t width, height;
    int16_t trailer[3];
  };
  const Case cases[] = {
      {"whole", PictureValue(), 200, 100, {1, 2, 3}},
      {"trailer only", {0, 7, 0, 8, 0, 9}, 0, 0, {7, 8, 9}},
      {"too short for a trailer", {1, 2, 3}, 0, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const TbxHandle h = MakeHandle(c.value);
    int32_t w = -1, ht = -1;
    int16_t t[3] = {-1, -1, -1};
    PictureValueInfo(h, &w, &ht, t);
    EXPECT_EQ(w, c.width) << c.name;
    EXPECT_EQ(ht, c.height) << c.name;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i], c.trailer[i]) << c.name;
    EXPECT_EQ(PictureValueSize(h), int32_t(c.value.size()));
    TbxHandleDispose(h);
  }
  EXPECT_EQ(PictureValueSize(TbxHandle{}), 0);
}

TEST(PictureValue, CodecCodes) {
  EXPECT_EQ(NormalizeCodecCode(TbxFourCC("JPEG")), TbxFourCC("jpeg"));
  EXPECT_EQ(NormalizeCodecCode(TbxFourCC("RLE ")), TbxFourCC("rle "));
  EXPECT_EQ(NormalizeCodecCode(TbxFourCC("cvid")), TbxFourCC("cvid"));
  EXPECT_EQ(NormalizeCodecCode(TbxFourCC("ABCD")), TbxFourCC("ABCD"));
}

TEST(PictureLibrary, EntriesAreReadWithinTheirBytes) {
  Bytes two = {0, 2};
  Bytes e(34, 0);
  e[0] = 3;
  e[1] = 'c';
  e[2] = 'a';
  e[3] = 't';
  e[32] = 0x01;
  e[33] = 0x02;
  two.insert(two.end(), e.begin(), e.end());
  e[0] = 1;
  e[33] = 0x05;
  two.insert(two.end(), e.begin(), e.end());
  std::vector<PictureLibraryEntry> entries;
  ASSERT_TRUE(ParsePictureLibrary(two.data(), int32_t(two.size()), true, &entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(std::string(entries[0].name + 1, entries[0].name + 4), "cat");
  EXPECT_EQ(entries[0].id, 0x0102);
  EXPECT_EQ(entries[1].id, 0x0105);
  // Little-endian: the count 0x0200 cannot fit.
  EXPECT_FALSE(ParsePictureLibrary(two.data(), int32_t(two.size()), false, &entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(ParsePictureLibrary(two.data(), int32_t(two.size()) - 1, true, &entries));
  two[2] = 32;  // a name longer than 31
  EXPECT_FALSE(ParsePictureLibrary(two.data(), int32_t(two.size()), true, &entries));
  EXPECT_TRUE(entries.empty());
  // Without a structure: no library, nothing found.
  EXPECT_TRUE(PictureLibrary().empty());
  const unsigned char cat[] = {3, 'c', 'a', 't'};
  EXPECT_EQ(FindLibraryPictureByName(cat), -1);
}

}  // namespace
