// Damaged files: a good file with bytes changed at known offsets.  Each gives
// a reported error (at open, or when the damaged resource is read), never a
// crash and never wrong data; what the damage does not touch stays readable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/pseudo/pseudo_file_test_support.h"

namespace {

using namespace pseudo_test;

// The fixture: two TEXT resources, 1 at 5696 and 2 at 5760, the map at 4672
// (2 + 6 + 2 x 20 = 48 bytes), file size 5824.
constexpr size_t kEntry1 = 4672 + 2 + 6;
constexpr size_t kEntry2 = kEntry1 + 20;
const std::string kFirst = "hello, world";
const std::string kSecond = "second";

struct Damage {
  const char* name;
  size_t offset;
  int width;  // 2 or 4 bytes, little-endian
  uint32_t value;
  OSErr openError;   // 0: the file opens
  OSErr readError1;  // reading resource 1 (when it opens)
  bool secondReadable;
};

const Damage kDamages[] = {
    {"mark zeroed", 0, 4, 0, kPseudoErrNotPseudoFile, 0, false},
    // The mark read the other way round: the header's other fields then make
    // no sense in that order.
    {"mark reversed", 0, 4, 0x58554444, kPseudoErrDamaged, 0, false},
    {"file size not in units", 4, 4, 5825, kPseudoErrDamaged, 0, false},
    {"file size past 2 GiB", 4, 4, 0x80000000, kPseudoErrDamaged, 0, false},
    {"file size 0", 4, 4, 0, kPseudoErrDamaged, 0, false},
    {"map past the end", 8, 4, 5824, kPseudoErrDamaged, 0, false},
    {"map inside the header", 8, 4, 0, kPseudoErrDamaged, 0, false},
    {"map size past the file", 16, 4, 1200, kPseudoErrDamaged, 0, false},
    {"map size below the count", 16, 4, 1, kPseudoErrDamaged, 0, false},
    {"map size shorter than its lists", 16, 4, 30, kPseudoErrMapUnreadable, 0, false},
    {"page table past the end", 12, 4, 0x7FFFFF00, kPseudoErrDamaged, 0, false},
    {"negative type count", 4672, 2, 0xFFFF, kPseudoErrMapUnreadable, 0, false},
    {"type count past the map", 4672, 2, 5, kPseudoErrMapUnreadable, 0, false},
    {"entry count past the map", 4674, 2, 300, kPseudoErrMapUnreadable, 0, false},
    {"entry count above 32767", 4674, 2, 0x8001, kPseudoErrMapUnreadable, 0, false},
    {"entry offset past the end", kEntry1 + 4, 4, 0x00100000, 0, kPseudoErrDamaged, true},
    {"entry offset negative", kEntry1 + 4, 4, 0xFFFFFFC0, 0, kPseudoErrDamaged, true},
    {"entry offset in the header", kEntry1 + 4, 4, 0, 0, kPseudoErrDamaged, true},
    {"entry offset not in units", kEntry1 + 4, 4, 5697, 0, kPseudoErrDamaged, true},
    {"entry on the other block", kEntry1 + 4, 4, 5760, 0, kPseudoErrDamaged, true},
    {"stored size past the end", kEntry1 + 8, 4, 0x7FFFFFFF, 0, kPseudoErrDamaged, true},
    {"stored size below the block header", kEntry1 + 8, 4, 4, 0, kPseudoErrDamaged, true},
    {"stored size negative", kEntry1 + 8, 4, 0xFFFFFFF0, 0, kPseudoErrDamaged, true},
    {"entry id changed", kEntry1 + 14, 2, 7, 0, kPseudoErrNotFound, true},
    {"block marker", 5696, 2, 0x4447, 0, kPseudoErrDamaged, true},
    {"block type", 5698, 4, 0x58585858, 0, kPseudoErrDamaged, true},
    {"block id", 5702, 2, 2, 0, kPseudoErrDamaged, true},
};

class PseudoDamageTest : public PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    const int16_t ref = Create("Good.QzB");
    ASSERT_GT(ref, 0);
    PseudoAddResource(NewData(kFirst), kText, 1);
    PseudoAddResource(NewData(kSecond), kText, 2);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    good_ = ReadBytes("Good.QzB");
    ASSERT_EQ(good_.size(), 5824u);
    ASSERT_EQ(LE32(good_, kEntry1 + 4), 5696u);
    ASSERT_EQ(LE32(good_, kEntry2 + 4), 5760u);
  }

  // Lists and reads everything, as a caller walking the file would.
  void ReadEverything() {
    for (int16_t t = 1; t <= PseudoCountTypes(); ++t) {
      const TbxResType type = PseudoGetIndType(t);
      for (int16_t i = 1; i <= PseudoCountResources(type, true); ++i) {
        PseudoGet1IndResource(type, i, true);
      }
    }
    TbxHandle list = PseudoListAllResources(PseudoCurResFile());
    if (list) TbxHandleDispose(list);
    PseudoCheckSpace(nullptr, nullptr);
  }

  std::vector<uint8_t> good_;
};

TEST_F(PseudoDamageTest, EachDamageIsReported) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> bytes = good_;
    if (d.width == 2) {
      PutLE16(bytes, d.offset, uint16_t(d.value));
    } else {
      PutLE32(bytes, d.offset, d.value);
    }
    WriteBytes("Bad.QzB", bytes);
    for (bool readOnly : {true, false}) {
      const int16_t ref = Open("Bad.QzB", readOnly);
      if (d.openError != 0) {
        EXPECT_EQ(ref, 0);
        EXPECT_EQ(ResErrorCode, d.openError);
        EXPECT_EQ(ReadBytes("Bad.QzB"), bytes) << "a file that fails to open is not written";
        continue;
      }
      ASSERT_GT(ref, 0) << ResErrorCode;
      EXPECT_FALSE(PseudoGet1Resource(kText, 1));
      EXPECT_EQ(ResErrorCode, d.readError1);
      if (d.secondReadable) {
        EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 2)), kSecond);
      }
      ReadEverything();
      PseudoCloseResFile(ref, false);
    }
  }
}

TEST_F(PseudoDamageTest, TruncatedFileReportsTheMissingBlock) {
  std::vector<uint8_t> bytes = good_;
  bytes.resize(5770);  // the second block's header survives, not its data
  WriteBytes("Bad.QzB", bytes);
  const int16_t ref = Open("Bad.QzB", true);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), kFirst);
  EXPECT_FALSE(PseudoGet1Resource(kText, 2));
  EXPECT_EQ(ResErrorCode, kPseudoErrDamaged);
  PseudoCloseResFile(ref, false);

  bytes.resize(4680);  // in the middle of the map
  WriteBytes("Bad.QzB", bytes);
  EXPECT_EQ(Open("Bad.QzB", true), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrMapUnreadable);
}

TEST_F(PseudoDamageTest, DamagedBitmapPageStopsAllocationNotReading) {
  std::vector<uint8_t> bytes = good_;
  PutLE32(bytes, 64, 0x00FFFFC0);  // page 0 said to lie far past the end
  WriteBytes("Bad.QzB", bytes);
  const int16_t ref = Open("Bad.QzB");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), kFirst);
  EXPECT_EQ(PseudoAddResource(NewData("more"), kText, 3), kPseudoErrDamaged);
  EXPECT_FALSE(PseudoCheckSpace(nullptr, nullptr));
  EXPECT_EQ(ResErrorCode, kPseudoErrDamaged);
  PseudoCloseResFile(ref, false);
}

TEST_F(PseudoDamageTest, EntryOverTheFormatsOwnAreasNeverFreesThem) {
  // Resource 1 claims the bitmap page; replacing it must not give the page's
  // units back, or a later block would overwrite the bitmap.
  std::vector<uint8_t> bytes = good_;
  PutLE32(bytes, kEntry1 + 4, 4160);
  PutLE32(bytes, kEntry1 + 8, 512);
  WriteBytes("Bad.QzB", bytes);
  const int16_t ref = Open("Bad.QzB");
  ASSERT_GT(ref, 0);
  ASSERT_EQ(PseudoAddResource(NewData("replacement"), kText, 1), kNoErr);
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  for (int16_t id = 10; id < 30; ++id) PseudoAddResource(NewData("filler"), kText, id);
  ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  const int16_t again = Open("Bad.QzB", true);
  ASSERT_GT(again, 0);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "replacement");
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 2)), kSecond);
  EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr)) << ResErrorCode;
  PseudoCloseResFile(again, false);
}

// A bitmap that marks a resource's units free: nothing written later lands
// on them (the resource keeps its bytes), and the space check still reports
// the damage until it is mended.
TEST_F(PseudoDamageTest, UnitsTheBitmapCallsFreeButTheMapClaimsAreNeverGivenOut) {
  for (const size_t entry : {kEntry1, kEntry2}) {
    SCOPED_TRACE(entry == kEntry1 ? "first resource" : "second resource");
    std::vector<uint8_t> bytes = good_;
    const size_t page = LE32(bytes, 64);
    const uint32_t unit = LE32(bytes, entry + 4) / 64;
    bytes[page + unit / 8] &= uint8_t(~(1u << (unit % 8)));
    WriteBytes("Bad.QzB", bytes);
    const int16_t ref = Open("Bad.QzB");
    ASSERT_GT(ref, 0);
    ASSERT_EQ(PseudoAddResource(NewData("more"), kText, 3), kNoErr);
    ASSERT_EQ(PseudoAddResource(NewData(std::string(200, 'x')), kText, 4), kNoErr);
    ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    const int16_t again = Open("Bad.QzB", true);
    ASSERT_GT(again, 0);
    EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), kFirst);
    EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 2)), kSecond);
    EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 3)), "more");
    EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 4)), std::string(200, 'x'));
    EXPECT_FALSE(PseudoCheckSpace(nullptr, nullptr));
    EXPECT_EQ(ResErrorCode, kPseudoErrSpaceCheck);
    PseudoCloseResFile(again, false);
  }
}

}  // namespace
