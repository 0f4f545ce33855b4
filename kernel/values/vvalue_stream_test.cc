// The stream forms of the scalar values, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/handle_stream.h"
#include "kernel/files/ptr_stream.h"
#include "kernel/values/vvalue.h"

namespace {

using Bytes = std::vector<uint8_t>;
using ValuePtr = std::unique_ptr<VValue>;

class ValueStreamTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateGlobalMemoryMgr()); }
  void TearDown() override { DeleteGlobalMemoryMgr(); }

  // The bytes of writing `values` in turn with the tag, in the given orders.
  static Bytes Write(std::initializer_list<VValue*> values, uint32_t tag, int16_t streamOrder,
                     int32_t* result = nullptr) {
    TbxHandle h{};
    Bytes out;
    {
      VHandleStream s(&h);
      s.SetByteOrders(streamOrder, kStreamOrderLittleEndian);
      EXPECT_EQ(s.OpenWriting(), 0);
      for (VValue* v : values) {
        int32_t r = v->WriteToStream(&s, tag);
        if (result) *result = r;
      }
      EXPECT_EQ(s.CloseWriting(true), 0);
    }
    VMemoryMgr* mgr = GetMemoryMgr();
    out.resize(size_t(mgr->GetHandleSize(h)));
    if (!out.empty()) std::memcpy(out.data(), mgr->LockHandle(h), out.size());
    mgr->UnlockHandle(h);
    mgr->DisposeHandle(h);
    return out;
  }

  // Reads the values in turn from bytes; the result of each read.
  static std::vector<int32_t> Read(const Bytes& bytes, std::initializer_list<VValue*> values,
                                   int16_t streamOrder) {
    VPtrStream s(bytes.data(), int32_t(bytes.size()));
    s.SetByteOrders(streamOrder, kStreamOrderLittleEndian);
    EXPECT_EQ(s.OpenReading(), 0);
    std::vector<int32_t> results;
    for (VValue* v : values) results.push_back(v->ReadFromStream(&s, 0));
    s.CloseReading();
    return results;
  }
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A field in big-endian order and its little-endian counterpart.
Bytes BE(uint64_t value, int width) {
  Bytes b;
  for (int i = width - 1; i >= 0; --i) b.push_back(uint8_t(value >> (8 * i)));
  return b;
}
Bytes LE(uint64_t value, int width) {
  Bytes b;
  for (int i = 0; i < width; ++i) b.push_back(uint8_t(value >> (8 * i)));
  return b;
}

struct FormCase {
  const char* name;
  std::function<VValue*()> make;
  std::function<VValue*()> blank;  // what reads it back
  uint32_t kind;
  std::vector<std::pair<uint64_t, int>> fields;  // value, width, in stream order
};

// clang-format off
const FormCase kForms[] = {
    {"boolean true", [] { return new VBoolean(true); }, [] { return new VBoolean(); }, 1,
     {{1, 2}}},
    {"boolean false", [] { return new VBoolean(false); }, [] { return new VBoolean(true); }, 1,
     {{0, 2}}},
    {"word", [] { return new VWord(-2); }, [] { return new VWord(); }, 2, {{0xFFFE, 2}}},
    {"long", [] { return new VLong(0x01020304); }, [] { return new VLong(); }, 3,
     {{0x01020304, 4}}},
    {"hour", [] { return new VHour(86399); }, [] { return new VHour(); }, 6, {{86399, 4}}},
    {"real 1.0", [] { return new VReal(1.0); }, [] { return new VReal(); }, 5,
     {{0x3FF0000000000000ULL, 8}}},
    {"real -2.0", [] { return new VReal(-2.0); }, [] { return new VReal(); }, 5,
     {{0xC000000000000000ULL, 8}}},
    // A single date is stored year first.
    {"date", [] { return new VDate(DateRec{25, 12, 2007}); }, [] { return new VDate(); }, 7,
     {{2007, 2}, {12, 2}, {25, 2}}},
    {"empty", [] { return new VEmpty(); }, [] { return new VEmpty(); }, 0, {}},
};
// clang-format on

TEST_F(ValueStreamTest, EveryScalarsFormWithAndWithoutTheTagInBothOrders) {
  for (const FormCase& c : kForms) {
    for (int16_t order : {kStreamOrderBigEndian, kStreamOrderLittleEndian}) {
      auto field = order == kStreamOrderBigEndian ? BE : LE;
      Bytes body;
      for (auto [value, width] : c.fields) body = Cat({body, field(value, width)});
      ValuePtr v(c.make());
      int32_t result = -99;
      EXPECT_EQ(Write({v.get()}, 0, order, &result), body) << c.name << " order " << order;
      EXPECT_EQ(result, 0) << c.name;
      EXPECT_EQ(Write({v.get()}, kStreamTagValue, order), Cat({field(c.kind, 4), body}))
          << c.name << " tagged, order " << order;

      // Read back with tag 0, followed by a long that must still read right.
      VLong after(0x0A0B0C0D);
      Bytes stored = Cat({body, field(0x0A0B0C0D, 4)});
      ValuePtr back(c.blank());
      back->SetNull(true);
      VLong afterBack;
      EXPECT_EQ(Read(stored, {back.get(), &afterBack}, order), (std::vector<int32_t>{0, 0}))
          << c.name;
      EXPECT_EQ(back->CompareTo(v.get()), c.kind == 0 ? kValueNotComparable : 0) << c.name;
      EXPECT_TRUE(back->IsNull()) << c.name << ": reading leaves the null flag";
      EXPECT_EQ(afterBack.GetLong(), 0x0A0B0C0D) << c.name;
    }
  }
}

TEST_F(ValueStreamTest, RealUnderTheExtendedOrderTakesTenBytes) {
  VReal one(1.0);
  const Bytes kOneExtended = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Write({&one}, 0, kStreamOrderExtended), kOneExtended);
  VReal back;
  EXPECT_EQ(Read(kOneExtended, {&back}, kStreamOrderExtended), (std::vector<int32_t>{0}));
  EXPECT_EQ(back.GetReal(), 1.0);
}

TEST_F(ValueStreamTest, TaggedLongIsEightBytesAndTheKindReadsAsTheValue) {
  VLong l(77);
  Bytes stored = Write({&l}, kStreamTagValue, kStreamOrderBigEndian);
  ASSERT_EQ(stored.size(), 8u);
  VLong first, second;
  Read(stored, {&first, &second}, kStreamOrderBigEndian);
  EXPECT_EQ(first.GetLong(), 3);
  EXPECT_EQ(second.GetLong(), 77);
}

TEST_F(ValueStreamTest, ReadingTakesAnyNonZeroAsTrueAndDoesNotNormaliseDates) {
  VBoolean b;
  Read(BE(5, 2), {&b}, kStreamOrderBigEndian);
  uint8_t byte;
  b.WriteToPtr(&byte);
  EXPECT_EQ(byte, 1);

  VDate d;
  Read(Cat({BE(2001, 2), BE(4, 2), BE(31, 2)}), {&d}, kStreamOrderBigEndian);
  DateRec got;
  d.GetDate(&got);
  EXPECT_EQ(got, (DateRec{31, 4, 2001}));
}

TEST_F(ValueStreamTest, ViewsWithoutStorageWriteZerosAndStepOverTheirForm) {
  VWordInMem w(nullptr);
  VLongInMem l(nullptr);
  VHourInMem h(nullptr);
  VRealInMem r(nullptr);
  VDateInMem d(nullptr);
  VBoolInMem b(nullptr);
  EXPECT_EQ(Write({&b, &w, &l, &h, &r, &d}, 0, kStreamOrderBigEndian),
            Bytes(2 + 2 + 4 + 4 + 8 + 6, 0));

  for (int16_t order : {kStreamOrderBigEndian, kStreamOrderExtended}) {
    int realSize = order == kStreamOrderExtended ? 10 : 8;
    Bytes stored = Cat({Bytes(size_t(2 + 2 + 4 + 4 + realSize + 6), 0x55), BE(0x01020304, 4)});
    VLong after;
    EXPECT_EQ(Read(stored, {&b, &w, &l, &h, &r, &d, &after}, order), (std::vector<int32_t>(7, 0)));
    EXPECT_EQ(after.GetLong(), 0x01020304) << "order " << order;
  }
}

TEST_F(ValueStreamTest, AShortStreamGivesItsErrorAndLeavesTheValue) {
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    size_t available;
  };
  const Case kCases[] = {
      {"word", [] { return new VWord(9); }, 1},
      {"long", [] { return new VLong(9); }, 3},
      {"hour", [] { return new VHour(9); }, 2},
      {"real", [] { return new VReal(9); }, 7},
      {"date", [] { return new VDate(DateRec{9, 9, 9}); }, 4},
      {"boolean", [] { return new VBoolean(true); }, 1},
  };
  for (const Case& c : kCases) {
    ValuePtr v(c.make());
    ValuePtr before(v->Clone());
    Bytes stored(c.available, 0);
    EXPECT_EQ(Read(stored, {v.get()}, kStreamOrderBigEndian),
              (std::vector<int32_t>{kFileErrEndOfData}))
        << c.name;
    EXPECT_EQ(v->CompareTo(before.get()), 0) << c.name;
  }
}

TEST_F(ValueStreamTest, ValuesWithoutAFormAnswerMinusTwo) {
  VBlob blob;
  VPointer pointer;
  for (VValue* v : std::initializer_list<VValue*>{&blob, &pointer}) {
    int32_t result = 0;
    EXPECT_EQ(Write({v}, kStreamTagValue, kStreamOrderBigEndian, &result), Bytes{});
    EXPECT_EQ(result, kObjNoStreamForm);
    EXPECT_EQ(Read(Bytes(4, 0), {v}, kStreamOrderBigEndian),
              (std::vector<int32_t>{kObjNoStreamForm}));
  }
}

TEST_F(ValueStreamTest, NoStreamIsNotOpen) {
  VLong l(1);
  EXPECT_EQ(l.WriteToStream(nullptr, 0), kFileErrNotOpen);
  EXPECT_EQ(l.ReadFromStream(nullptr, 0), kFileErrNotOpen);
}

}  // namespace
