#include "commands/blob/blob_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "commands/blob/blob_stream.h"
#include "commands/blob/blob_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

using blobtest::Bytes;
using blobtest::Contents;
using blobtest::MakeHandle;
namespace fs = std::filesystem;

Bytes Range(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i);
  return b;
}

TEST(BlobEdit, PutsReplaceAppendOrWriteAtTheOffset) {
  const Bytes four = BlobEncodeInteger(0x01020304, 4, 0);
  ASSERT_EQ(four, (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(BlobEncodeInteger(0x01020304, 4, 1), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(BlobEncodeInteger(0x12345, 2, 0), (Bytes{0x45, 0x23}));

  TbxHandle h = MakeHandle(Range(100));
  int32_t offset = 0;
  EXPECT_EQ(BlobPut(&h, four, BlobPlace::kReplace, &offset), 0);
  EXPECT_EQ(Contents(h), four);
  TbxHandleDispose(h);

  h = MakeHandle(Range(100));
  offset = 98;
  EXPECT_EQ(BlobPut(&h, four, BlobPlace::kAtOffset, &offset), 0);
  EXPECT_EQ(offset, 102);
  Bytes want = Range(98);
  want.insert(want.end(), four.begin(), four.end());
  EXPECT_EQ(Contents(h), want);
  EXPECT_EQ(BlobPut(&h, four, BlobPlace::kAppend, &offset), 0);
  EXPECT_EQ(TbxHandleGetSize(h), 106);
  // Past the end: the gap is zero; inside: the rest is kept.
  offset = 110;
  EXPECT_EQ(BlobPut(&h, {9}, BlobPlace::kAtOffset, &offset), 0);
  EXPECT_EQ(Contents(h)[108], 0);
  EXPECT_EQ(Contents(h)[110], 9);
  offset = 0;
  EXPECT_EQ(BlobPut(&h, {7}, BlobPlace::kAtOffset, &offset), 0);
  EXPECT_EQ(TbxHandleGetSize(h), 111);
  for (int32_t bad : {-1, INT32_MAX - 2}) {
    offset = bad;
    EXPECT_EQ(BlobPut(&h, four, BlobPlace::kAtOffset, &offset), kBlobOutOfRange) << bad;
    EXPECT_EQ(offset, bad);
  }
  TbxHandleDispose(h);

  // A new BLOB made for a failed put is not left behind.
  TbxHandle none{};
  const int64_t live = tbx::LiveHandleCount();
  tbx::FailAllocation(2);
  EXPECT_EQ(BlobPut(&none, Bytes(100, 1), BlobPlace::kReplace, &offset), kMemFullErr);
  tbx::FailAllocation(0);
  EXPECT_FALSE(none);
  EXPECT_EQ(tbx::LiveHandleCount(), live);
}

TEST(BlobEdit, TakesNeedEveryByteBehindTheOffset) {
  const TbxHandle h = MakeHandle(Range(100));
  uint8_t out[10] = {};
  for (int32_t bad : {97, -1, INT32_MAX}) {
    int32_t offset = bad;
    EXPECT_EQ(BlobTake(h, 4, &offset, out), kBlobOutOfRange) << bad;
    EXPECT_EQ(offset, bad);
  }
  int32_t offset = 96;
  EXPECT_EQ(BlobTake(h, 4, &offset, out), 0);
  EXPECT_EQ(offset, 100);
  EXPECT_EQ(BlobDecodeInteger(out, 4, 0), 0x63626160);
  EXPECT_EQ(BlobDecodeInteger(out, 4, 1), 0x60616263);
  const uint8_t minus[] = {0xFE, 0xFF};
  EXPECT_EQ(BlobDecodeInteger(minus, 2, 0), -2);
  TbxHandleDispose(h);
}

TEST(BlobEdit, RealsInTheirThreeFormats) {
  EXPECT_EQ(BlobEncodeReal(1.0, 1), (Bytes{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BlobEncodeReal(1.0, 2), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BlobEncodeReal(1.0, 0), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  for (int32_t format : {0, 1, 2, 7}) {
    const Bytes b = BlobEncodeReal(-3.25e10, format);
    EXPECT_EQ(int32_t(b.size()), BlobRealWidth(format));
    EXPECT_EQ(BlobDecodeReal(b.data(), format), -3.25e10) << format;
  }
}

TEST(BlobEdit, TextFormats) {
  const std::string s300(300, 'x');
  const auto* c = reinterpret_cast<const uint8_t*>(s300.data());
  const Bytes one = BlobEncodeText(c, 300, 1);
  ASSERT_EQ(one.size(), 256u);
  EXPECT_EQ(one[0], 255);
  EXPECT_EQ(BlobEncodeText(c, 2, 0), (Bytes{'x', 'x', 0}));
  EXPECT_EQ(BlobEncodeText(c, 2, 2), (Bytes{0, 2, 'x', 'x'}));
  EXPECT_EQ(BlobEncodeText(c, 2, 5), (Bytes{'x', 'x'}));

  const TbxHandle h = MakeHandle({0x61, 0x62, 0, 0x63, 0x64});
  struct Case {
    int32_t format, length, offset;
    bool taken;
    std::string text;
    int32_t after;
  };
  const Case cases[] = {
      {0, -1, 0, true, "ab", 3},  {0, -1, 3, true, "cd", 5},
      {0, -1, 5, true, "", 5},    {0, -1, 6, false, "", 6},
      {0, -1, -1, false, "", -1}, {1, -1, 3, true, "d", 5},
      {2, -1, 1, true, "cd", 5},  // length 0x6200, cut to the end
      {2, -1, 4, true, "", 5},    {3, 2, 1, true, std::string("b\0", 2), 3},
      {3, -1, 3, true, "cd", 5},  {3, 99, 4, true, "d", 5},
      {4, -1, 0, true, "", 0},
  };
  for (const auto& k : cases) {
    int32_t offset = k.offset;
    std::string text = "old";
    EXPECT_EQ(BlobTakeText(h, k.format, k.length, &offset, &text), k.taken)
        << k.format << "@" << k.offset;
    EXPECT_EQ(text, k.text) << k.format << "@" << k.offset;
    EXPECT_EQ(offset, k.after) << k.format << "@" << k.offset;
  }
  TbxHandleDispose(h);
}

TEST(BlobEdit, InsertDeleteCopyResize) {
  TbxHandle h = MakeHandle(Range(6));
  EXPECT_TRUE(BlobInsertBytes(h, 10, 4, 0xEE));
  Bytes want = Range(6);
  want.resize(14, 0xEE);
  EXPECT_EQ(Contents(h), want);
  EXPECT_TRUE(BlobInsertBytes(h, 1, 2, 0xAA));
  EXPECT_EQ(Contents(h)[0], 0);
  EXPECT_EQ(Contents(h)[1], 0xAA);
  EXPECT_EQ(Contents(h)[3], 1);
  EXPECT_FALSE(BlobInsertBytes(h, -1, 2, 0));
  EXPECT_FALSE(BlobInsertBytes(h, INT32_MAX - 1, 2, 0));
  EXPECT_FALSE(BlobInsertBytes(h, 0, 0, 0));
  EXPECT_TRUE(BlobDeleteBytes(h, 1, 2));
  EXPECT_EQ(Contents(h), want);
  EXPECT_TRUE(BlobDeleteBytes(h, 4, 1000));
  EXPECT_EQ(Contents(h), Range(4));
  EXPECT_FALSE(BlobDeleteBytes(h, 5, 1));

  TbxHandle d{};
  EXPECT_TRUE(BlobCopyBytes(h, &d, 1, 3, 2));
  EXPECT_EQ(Contents(d), (Bytes{0, 0, 0, 1, 2}));
  EXPECT_FALSE(BlobCopyBytes(h, &d, 3, 0, 2));  // past the source
  EXPECT_FALSE(BlobCopyBytes(h, &d, 0, INT32_MAX, 2));
  EXPECT_TRUE(BlobCopyBytes(h, &h, 0, 1, 3));  // onto itself, overlapping
  EXPECT_EQ(Contents(h), (Bytes{0, 0, 1, 2}));

  EXPECT_EQ(BlobResize(&d, 8, 0x1FF), 0);
  EXPECT_EQ(Contents(d), (Bytes{0, 0, 0, 1, 2, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(BlobResize(&d, 2, 7), 0);
  EXPECT_EQ(Contents(d), (Bytes{0, 0}));
  TbxHandle fresh{};
  EXPECT_EQ(BlobResize(&fresh, 3, 5), 0);
  EXPECT_EQ(Contents(fresh), (Bytes{5, 5, 5}));
  EXPECT_NE(BlobResize(&fresh, -1, -1), 0);
  for (TbxHandle x : {h, d, fresh}) TbxHandleDispose(x);
}

TEST(BlobEdit, StoredValuesComeBackInOrder) {
  TbxHandle h{};
  int32_t offset = 0;
  ValueCell one = MakeLongCell(77);
  ValueCell two = MakeRealCell(2.5);
  ASSERT_EQ(BlobStoreValue(&h, &one, BlobPlace::kReplace, &offset), 0);
  EXPECT_EQ(offset, 9);
  EXPECT_EQ(Contents(h), (Bytes{'R', 'V', 'L', 'B', 9, 77, 0, 0, 0}));
  ASSERT_EQ(BlobStoreValue(&h, &two, BlobPlace::kAppend, &offset), 0);
  EXPECT_EQ(offset, 9 + 15);
  // Rewriting the first keeps the second behind it.
  ValueCell three = MakeLongCell(-1);
  offset = 0;
  ASSERT_EQ(BlobStoreValue(&h, &three, BlobPlace::kAtOffset, &offset), 0);
  EXPECT_EQ(TbxHandleGetSize(h), 24);

  offset = 0;
  ValueCell back;
  ASSERT_EQ(BlobRestoreValue(h, &offset, &back), 0);
  EXPECT_EQ(back.type, kValLong);
  EXPECT_EQ(CellLong(back), -1);
  ASSERT_EQ(BlobRestoreValue(h, &offset, &back), 0);
  EXPECT_EQ(CellReal(back), 2.5);
  EXPECT_EQ(offset, 24);
  EXPECT_NE(BlobRestoreValue(h, &offset, &back), 0);
  offset = 1;
  EXPECT_EQ(BlobRestoreValue(h, &offset, &back), 1);  // not a tag there
  EXPECT_EQ(offset, 1);
  TbxHandleDispose(h);

  // A BLOB a big-endian host wrote: 'BLVR' and the value most significant first.
  BlobWriter w;
  BlobWriterOpen(&w, 1, 1);
  BlobWriterAppendLong(&w, int32_t(kBlobVariableTag));
  ValueCell ints;
  ints.type = kValIntegerArray;
  SetCellCount(ints, 1);
  SetCellStorage(ints, MakeHandle({0x34, 0x12, 0xFE, 0xFF}));
  BlobWriterAppendValue(&w, &ints);
  ValueClear(&ints);
  h = BlobWriterDetach(&w);
  EXPECT_EQ(Contents(h)[0], 'B');
  offset = 0;
  ASSERT_EQ(BlobRestoreValue(h, &offset, &back), 0);
  EXPECT_EQ(back.type, kValIntegerArray);
  EXPECT_EQ(Contents(CellStorage(back)), (Bytes{0x34, 0x12, 0xFE, 0xFF}));
  ValueClear(&back);
  TbxHandleDispose(h);
}

TEST(BlobEdit, AValueThatCannotBeStoredCutsBackToTheOffset) {
  TbxHandle h = MakeHandle(Range(20));
  ValueCell values;
  values.type = kValValueArray;
  int32_t offset = 8;
  EXPECT_EQ(BlobStoreValue(&h, &values, BlobPlace::kAtOffset, &offset), kMemFullErr);
  EXPECT_EQ(Contents(h), Range(8));
  EXPECT_EQ(offset, 8);
  TbxHandleDispose(h);
  TbxHandle none{};
  const int64_t live = tbx::LiveHandleCount();
  EXPECT_EQ(BlobStoreValue(&none, &values, BlobPlace::kReplace, &offset), kMemFullErr);
  EXPECT_FALSE(none);
  EXPECT_EQ(tbx::LiveHandleCount(), live);
}

class BlobDocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "qz_blobdoc_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    tbx::ResetFileControls();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TbxFileSpec FileSpecOf(const std::string& name) {
    TbxFileSpec s{};
    const OSErr err = TbxPathToFileSpec(dir_ + "/" + name, &s);
    EXPECT_TRUE(err == 0 || err == kFnfErr) << err;
    return s;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  size_t Entries() const { return size_t(std::distance(fs::directory_iterator(dir_), {})); }
  std::string dir_;
};

TEST_F(BlobDocumentTest, WritesBesideAndReadsBack) {
  const TbxHandle h = MakeHandle({'d', 'a', 't', 'a'});
  ASSERT_EQ(BlobWriteDocument(FileSpecOf("new.bin"), h), 0);
  EXPECT_EQ(Read("new.bin"), "data");
  OSType type = 0, creator = 0;
  ASSERT_EQ(TbxFileGetInfo(FileSpecOf("new.bin"), &type, &creator), 0);
  EXPECT_EQ(type, TbxFourCC("BLOB"));
  EXPECT_EQ(creator, TbxFourCC("QzTl"));
  TbxHandle back{};
  ASSERT_EQ(BlobReadDocument(FileSpecOf("new.bin"), &back), 0);
  EXPECT_EQ(Contents(back), Contents(h));
  TbxHandleDispose(back);
  EXPECT_EQ(BlobReadDocument(FileSpecOf("missing"), &back), kFnfErr);
  EXPECT_FALSE(back);

  // An existing document keeps its type and permissions; a null BLOB empties it.
  ASSERT_EQ(TbxFileSetInfo(FileSpecOf("new.bin"), TbxFourCC("TEXT"), TbxFourCC("ttxt")), 0);
  ::chmod((dir_ + "/new.bin").c_str(), 0640);
  ASSERT_EQ(BlobWriteDocument(FileSpecOf("new.bin"), TbxHandle{}), 0);
  EXPECT_EQ(Read("new.bin"), "");
  ASSERT_EQ(TbxFileGetInfo(FileSpecOf("new.bin"), &type, &creator), 0);
  EXPECT_EQ(type, TbxFourCC("TEXT"));
  struct stat st{};
  ASSERT_EQ(::stat((dir_ + "/new.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  TbxHandleDispose(h);
}

TEST_F(BlobDocumentTest, AFailedWriteLeavesTheDocumentAsItWas) {
  const TbxHandle old = MakeHandle({'o', 'l', 'd'});
  ASSERT_EQ(BlobWriteDocument(FileSpecOf("doc"), old), 0);
  const TbxHandle h = MakeHandle(Bytes(5000, 'n'));
  for (int kind = 0; kind < 2; ++kind) {
    if (kind == 0) tbx::FailFileWrite(1, kDskFulErr);
    if (kind == 1) tbx::FailFileRename(1, kIOErr);
    EXPECT_NE(BlobWriteDocument(FileSpecOf("doc"), h), 0) << kind;
    tbx::ResetFileControls();
    EXPECT_EQ(Read("doc"), "old") << kind;
    EXPECT_EQ(Entries(), 1u) << kind;
  }
  TbxHandleDispose(h);
  TbxHandleDispose(old);
}

}  // namespace
