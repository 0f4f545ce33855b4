// The stream forms of the value arrays, byte for byte, and their reading.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/handle_stream.h"
#include "kernel/files/ptr_stream.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/varray_value_test_support.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_memory.h"

namespace {

using Bytes8 = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

constexpr int16_t kBig = kStreamOrderBigEndian;
constexpr int16_t kLittle = kStreamOrderLittleEndian;

// The bytes of one object written with the given stream order.
Bytes8 Write(VObject& object, int16_t order, bool tagged, int32_t* result = nullptr) {
  TbxHandle h{};
  Bytes8 out;
  {
    VHandleStream stream(&h);
    stream.SetByteOrders(order, kStreamOrderArgUnchanged);
    EXPECT_EQ(stream.OpenWriting(), 0);
    const int32_t r = stream.WriteObject(&object, tagged);
    if (result) *result = r;
    stream.CloseWriting(true);
    const auto* p = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(h));
    out.assign(p, p + gMemoryMgr->GetHandleSize(h));
    gMemoryMgr->UnlockHandle(h);
  }
  gMemoryMgr->DisposeHandle(h);
  return out;
}

struct ReadOutcome {
  int32_t result;
  int32_t position;
  int16_t streamError;
};

ReadOutcome Read(VObject& object, const Bytes8& bytes, int16_t order) {
  VPtrStream stream(bytes.data(), int32_t(bytes.size()));
  stream.SetByteOrders(order, kStreamOrderArgUnchanged);
  EXPECT_EQ(stream.OpenReading(), 0);
  const int32_t result = stream.ReadObject(&object);
  const ReadOutcome outcome{result, stream.GetPos(), stream.GetError()};
  stream.CloseReading();
  return outcome;
}

std::unique_ptr<VArrayValue> NineBooleans() {
  auto a = std::make_unique<VArrayBoolean>(9);
  a->FromBoolean(true, 1);
  a->FromBoolean(true, 9);
  return a;
}

std::unique_ptr<VArrayValue> TwoWords() {
  auto a = std::make_unique<VArrayWord>();
  Fill(*a, {1, -2});
  return a;
}

std::unique_ptr<VArrayValue> OneLong() {
  auto a = std::make_unique<VArrayLong>();
  Fill(*a, {0x01020304});
  return a;
}

std::unique_ptr<VArrayValue> OneReal() {
  auto a = std::make_unique<VArrayReal>();
  Fill(*a, {1.5});
  return a;
}

std::unique_ptr<VArrayValue> Christmas() {
  auto a = std::make_unique<VArrayDate>(1);
  a->FromDate(DateRec{25, 12, 2007}, 1);
  return a;
}

// A Mac Roman "Hi", then a missing element.
std::unique_ptr<VArrayValue> HiAndMissing() {
  auto a = std::make_unique<VArrayString>(2);
  auto* hi = new VMacStr<8>;
  hi->FromCString("Hi", kEncodingMacRoman);
  a->SetObjectAt(hi, 1);
  return a;
}

struct FormCase {
  const char* name;
  std::unique_ptr<VArrayValue> (*make)();
  int16_t order;
  bool tagged;
  Bytes8 want;
};

// clang-format off
const FormCase kForms[] = {
    {"booleans, 9 in 2 bytes", NineBooleans, kBig, false, {0, 0, 0, 9, 0x01, 0x01}},
    {"booleans little-endian", NineBooleans, kLittle, false, {9, 0, 0, 0, 0x01, 0x01}},
    {"booleans tagged", NineBooleans, kBig, true, {0, 0, 0, 100, 0, 0, 0, 9, 0x01, 0x01}},
    {"words", TwoWords, kBig, false, {0, 0, 0, 2, 0x00, 0x01, 0xFF, 0xFE}},
    {"words little-endian", TwoWords, kLittle, true, {101, 0, 0, 0, 2, 0, 0, 0, 0x01, 0x00, 0xFE, 0xFF}},
    {"long", OneLong, kBig, false, {0, 0, 0, 1, 1, 2, 3, 4}},
    {"long little-endian", OneLong, kLittle, true, {102, 0, 0, 0, 1, 0, 0, 0, 4, 3, 2, 1}},
    {"real", OneReal, kBig, false, {0, 0, 0, 1, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
    {"real little-endian", OneReal, kLittle, true, {104, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
    {"real as extended", OneReal, kStreamOrderExtended, false, {0, 0, 0, 1, 0x3F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
    {"date: day, month, year", Christmas, kBig, false, {0, 0, 0, 1, 0, 25, 0, 12, 0x07, 0xD7}},
    {"date little-endian", Christmas, kLittle, true, {106, 0, 0, 0, 1, 0, 0, 0, 25, 0, 12, 0, 0xD7, 0x07}},
    {"strings", HiAndMissing, kBig, false,
     {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 'H', 'i', 0, 'N', 'U', 'L', 'L'}},
    {"strings little-endian", HiAndMissing, kLittle, true,
     {107, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 'H', 'i', 0, 'L', 'L', 'U', 'N'}},
};
// clang-format on

TEST_F(ArrayTest, StreamFormsByteForByte) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VArrayValue> a = c.make();
    int32_t result = -1;
    EXPECT_EQ(Write(*a, c.order, c.tagged, &result), c.want);
    EXPECT_EQ(result, 0);
  }
  VArrayLong empty;
  EXPECT_EQ(Write(empty, kBig, false), (Bytes8{0, 0, 0, 0}));
}

// What an array shows, for comparing a read array with the one written.
std::string Shown(const VArrayValue& a) {
  std::string s = std::to_string(a.GetValueKind()) + ":" + std::to_string(a.GetCount()) + ":";
  for (int32_t i = 1; i <= a.GetCount(); ++i) {
    VText text;
    a.GetString(&text, nullptr, i);
    DateRec d;
    a.GetDate(&d, i);
    s += std::to_string(a.GetLong(i)) + "/" + std::to_string(a.GetReal(i)) + "/" + Utf8(text) +
         "/" + std::to_string(d.day) + "." + std::to_string(d.month) + "." +
         std::to_string(d.year) + (a.GetObjectAt(i) ? "" : "/missing") + ";";
  }
  return s;
}

TEST_F(ArrayTest, EveryFormReadsBackInEveryOrder) {
  const std::function<std::unique_ptr<VArrayValue>()> makers[] = {
      NineBooleans,
      TwoWords,
      OneLong,
      OneReal,
      Christmas,
      HiAndMissing,
      [] {
        auto a = std::make_unique<VArrayReal>();
        Fill(*a, {-0.1, 1e300, 0.0});
        return std::unique_ptr<VArrayValue>(std::move(a));
      },
      [] {
        auto a = std::make_unique<VArrayDate>();
        Fill(*a, {DateRec{31, 4, 2001}, DateRec{}, DateRec{1, 1, -4}});
        return std::unique_ptr<VArrayValue>(std::move(a));
      },
  };
  for (const auto& make : makers) {
    for (int16_t order : {kBig, kLittle, int16_t(kStreamOrderExtended)}) {
      std::unique_ptr<VArrayValue> written = make();
      SCOPED_TRACE(testing::Message() << written->GetValueKind() << " order " << order);
      const Bytes8 bytes = Write(*written, order, false);
      std::unique_ptr<VArrayValue> read(static_cast<VArrayValue*>(written->Clone()));
      read->SetCount(0);
      const ReadOutcome outcome = Read(*read, bytes, order);
      EXPECT_EQ(outcome.result, 0);
      EXPECT_EQ(outcome.position, int32_t(bytes.size()));
      EXPECT_EQ(Shown(*read), Shown(*written));
    }
  }
}

TEST_F(ArrayTest, StringElementsComeBackAsTheClassOfTheirKind) {
  VArrayString written(5);
  auto* text = new VText(Text("growable"));
  auto* fixed = new VStr<16>(Text("fixed"));
  auto* ansi = new VAnsiText(Text("ansi"));
  written.SetObjectAt(text, 1);
  written.SetObjectAt(fixed, 2);
  written.SetObjectAt(ansi, 3);
  written.SetObjectAt(new VText, 5);  // an empty string, not a missing one
  const Bytes8 bytes = Write(written, kBig, false);

  VArrayString read;
  FillTexts(read, {"old", "old", "old", "old", "old", "old", "old"});
  const ReadOutcome outcome = Read(read, bytes, kBig);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(Texts(read), (Strings{"growable", "fixed", "ansi", "-", ""}));
  const auto kindAt = [&](int32_t i) {
    return static_cast<VString*>(read.GetObjectAt(i))->GetStringKind();
  };
  EXPECT_EQ(kindAt(1), kStringKindText);
  EXPECT_EQ(kindAt(2), kStringKindUniInMem);
  EXPECT_EQ(static_cast<VString*>(read.GetObjectAt(2))->GetCapacity(), 255);
  EXPECT_EQ(kindAt(3), kStringKindAnsiText);
}

TEST_F(ArrayTest, AnUnknownStringKindLeavesTheElementMissingAndReadsNothingMore) {
  const Bytes8 bytes{0, 0, 0, 2, 0, 0, 0, 99, 'N', 'U', 'L', 'L'};
  VArrayString read;
  FillTexts(read, {"a", "b"});
  const ReadOutcome outcome = Read(read, bytes, kBig);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.position, 12);
  EXPECT_EQ(Texts(read), (Strings{"-", "-"}));
}

TEST_F(ArrayTest, PictureArraysHaveNoStreamForm) {
  VArrayImage p(1);
  int32_t result = 0;
  EXPECT_EQ(Write(p, kBig, true, &result), Bytes8{});
  EXPECT_EQ(result, kObjNoStreamForm);
  EXPECT_EQ(Read(p, Bytes8{0, 0, 0, 0}, kBig).result, kObjNoStreamForm);
}

TEST_F(ArrayTest, ACountBeyondTheDataIsEndOfDataAndChangesNothing) {
  struct Case {
    const char* name;
    Bytes8 bytes;
  };
  const Case cases[] = {
      {"no count", {0, 0}},
      {"five words, one there", {0, 0, 0, 5, 0, 1}},
      {"a count no memory could hold", {0x7F, 0xFF, 0xFF, 0xFF, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VArrayWord w;
    Fill(w, {7, 8});
    const ReadOutcome outcome = Read(w, c.bytes, kBig);
    EXPECT_EQ(outcome.result, kFileErrEndOfData);
    EXPECT_EQ(outcome.streamError, kFileErrEndOfData);
    EXPECT_EQ(Longs(w), (std::vector<int32_t>{7, 8}));
  }
  VArrayBoolean b;
  Fill(b, {true});
  EXPECT_EQ(Read(b, Bytes8{0, 0, 0, 17, 0xFF, 0xFF}, kBig).result, kFileErrEndOfData);
  EXPECT_EQ(b.GetCount(), 1);
}

// A read that cannot make room for the stored elements fails with the memory
// manager's code, and the array keeps what it held.
TEST_F(ArrayTest, AFailedResizeDuringAReadIsAnError) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<VArrayValue>()> make;  // two elements
  };
  const Case cases[] = {
      {"boolean",
       [] {
         auto a = std::make_unique<VArrayBoolean>();
         Fill(*a, {true, false});
         return std::unique_ptr<VArrayValue>(std::move(a));
       }},
      {"word",
       [] {
         auto a = std::make_unique<VArrayWord>();
         Fill(*a, {1, 2});
         return std::unique_ptr<VArrayValue>(std::move(a));
       }},
      {"long",
       [] {
         auto a = std::make_unique<VArrayLong>();
         Fill(*a, {1, 2});
         return std::unique_ptr<VArrayValue>(std::move(a));
       }},
      {"real",
       [] {
         auto a = std::make_unique<VArrayReal>();
         Fill(*a, {0.5, 1.5});
         return std::unique_ptr<VArrayValue>(std::move(a));
       }},
      {"date",
       [] {
         auto a = std::make_unique<VArrayDate>();
         Fill(*a, {DateRec{1, 2, 2003}, DateRec{4, 5, 2006}});
         return std::unique_ptr<VArrayValue>(std::move(a));
       }},
      {"string",
       [] {
         auto a = std::make_unique<VArrayString>();
         FillTexts(*a, {"a", "b"});
         return std::unique_ptr<VArrayValue>(std::move(a));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A form of 40 elements of the same class.
    std::unique_ptr<VArrayValue> source = c.make();
    std::unique_ptr<VArrayValue> big(static_cast<VArrayValue*>(source->Clone()));
    big->SetCount(40);
    const Bytes8 bytes = Write(*big, kBig, false);

    std::unique_ptr<VArrayValue> target = c.make();
    const std::string before = Shown(*target);
    tbx::FailAllocation(1);
    const ReadOutcome outcome = Read(*target, bytes, kBig);
    tbx::FailAllocation(0);
    EXPECT_NE(outcome.result, 0);
    EXPECT_EQ(outcome.result, gMemoryMgr->GetStatus());
    EXPECT_EQ(outcome.result, kMemFullErr);
    EXPECT_EQ(outcome.streamError, kFileErrMemory) << "later reads of the stream stop";
    EXPECT_EQ(Shown(*target), before);

    // With the memory there, the same bytes read.
    EXPECT_EQ(Read(*target, bytes, kBig).result, 0);
    EXPECT_EQ(target->GetCount(), 40);
  }
}

}  // namespace
