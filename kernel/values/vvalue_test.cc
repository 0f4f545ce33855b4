#include "kernel/values/vvalue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vvalue_cleared.h"

namespace {

using ValuePtr = std::unique_ptr<VValue>;

// A value that records which of its From operations was called, to show which
// one a source picks for its natural type.
class Recorder : public VValueSingle {
 public:
  VValue* Clone() const override { return new Recorder(); }
  VValueKind GetValueKind(int32_t = -1) const override { return kValueKindEmpty; }
  void Clear(int32_t = -1) override { log = "Clear"; }
  void FromBoolean(bool f, int32_t = -1) override { log = "FromBoolean " + std::to_string(f); }
  void FromWord(int16_t v, int32_t = -1) override { log = "FromWord " + std::to_string(v); }
  void FromLong(int32_t v, int32_t = -1) override { log = "FromLong " + std::to_string(v); }
  void FromLong8(int64_t v, int32_t = -1) override { log = "FromLong8 " + std::to_string(v); }
  void FromHour(int32_t v, int32_t = -1) override { log = "FromHour " + std::to_string(v); }
  void FromReal(double v, int32_t = -1) override { log = "FromReal " + std::to_string(v); }
  void FromDate(const DateRec& d, int32_t = -1) override {
    log = "FromDate " + std::to_string(d.day) + "/" + std::to_string(d.month) + "/" +
          std::to_string(d.year);
  }
  void FromValue(const VValue* v, int32_t = -1) override {
    log = "FromValue kind " + std::to_string(v->GetValueKind());
  }
  std::string log;
};

TEST(Values, KindAndClassFacts) {
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    VValueKind kind;
    bool numeric, comparable;
    int32_t space;
  };
  const Case kCases[] = {
      {"boolean", [] { return new VBoolean(true); }, kValueKindBoolean, false, true, 1},
      {"word", [] { return new VWord(1); }, kValueKindWord, true, true, 2},
      {"long", [] { return new VLong(1); }, kValueKindLong, true, true, 4},
      {"hour", [] { return new VHour(1); }, kValueKindTime, false, true, 4},
      {"real", [] { return new VReal(1); }, kValueKindReal, true, true, 8},
      {"date", [] { return new VDate(); }, kValueKindDate, false, true, 6},
      {"empty", [] { return new VEmpty(); }, kValueKindEmpty, false, false, 0},
      {"blob", [] { return new VBlob(); }, kValueKindBlob, false, false, 0},
      {"pointer", [] { return new VPointer(); }, kValueKindPointer, false, false, 0},
  };
  for (const Case& c : kCases) {
    ValuePtr v(c.make());
    EXPECT_EQ(v->GetValueKind(), c.kind) << c.name;
    EXPECT_EQ(v->IsNumeric(), c.numeric) << c.name;
    EXPECT_EQ(v->IsComparable(), c.comparable) << c.name;
    EXPECT_EQ(v->GetSpace(), c.space) << c.name;
    EXPECT_FALSE(v->IsArray()) << c.name;
    EXPECT_FALSE(v->IsReadOnly()) << c.name;
  }
}

TEST(Values, GettersOfEveryScalar) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    bool b;
    int16_t w;
    int32_t l;
    int64_t l8;
    int32_t h;
    double r;
  };
  const Case kCases[] = {
      {"true", [] { return new VBoolean(true); }, true, 1, 1, 1, 1, 1.0},
      {"false", [] { return new VBoolean(false); }, false, 0, 0, 0, 0, 0.0},
      {"word -3", [] { return new VWord(-3); }, true, -3, -3, -3, -3, -3.0},
      {"long 70000", [] { return new VLong(70000); }, true, 4464, 70000, 70000, 70000, 70000.0},
      {"long -1", [] { return new VLong(-1); }, true, -1, -1, -1, -1, -1.0},
      // A time is never true.
      {"hour 70000", [] { return new VHour(70000); }, false, 4464, 70000, 70000, 70000, 70000.0},
      {"real -2.7", [] { return new VReal(-2.7); }, true, -2, -2, -2, -2, -2.7},
      {"real 0.5", [] { return new VReal(0.5); }, true, 0, 0, 0, 0, 0.5},
      // Truncated to 64 bits, then narrowed keeping the low bits.
      {"real 3e9", [] { return new VReal(3e9); }, true, int16_t(3000000000LL & 0xFFFF),
       int32_t(3000000000LL - 4294967296LL), 3000000000LL, int32_t(3000000000LL - 4294967296LL),
       3e9},
      {"real 1e30", [] { return new VReal(1e30); }, true, 0, 0, INT64_MIN, 0, 1e30},
      {"date", [] { return new VDate(DateRec{1, 1, 2000}); }, false, 0, 0, 0, 0, 0.0},
      {"empty", [] { return new VEmpty(); }, false, 0, 0, 0, 0, 0.0},
      {"blob", [] { return new VBlob(); }, false, 0, 0, 0, 0, 0.0},
  };
  for (const Case& c : kCases) {
    ValuePtr v(c.make());
    EXPECT_EQ(v->GetBoolean(), c.b) << c.name;
    EXPECT_EQ(v->GetWord(), c.w) << c.name;
    EXPECT_EQ(v->GetLong(), c.l) << c.name;
    EXPECT_EQ(v->GetLong8(), c.l8) << c.name;
    EXPECT_EQ(v->GetHour(), c.h) << c.name;
    EXPECT_EQ(v->GetReal(), c.r) << c.name;
    if (v->GetValueKind() != kValueKindDate) {
      DateRec d{9, 9, 9};
      v->GetDate(&d);
      EXPECT_EQ(d, DateRec{}) << c.name << ": only a date has a date";
    }
  }
  VReal nan(kNaN);
  EXPECT_TRUE(nan.GetBoolean());
  EXPECT_EQ(nan.GetLong(), 0);
  EXPECT_EQ(nan.GetLong8(), INT64_MIN);
}

TEST(Values, FromOperationsStoreAndClearNull) {
  struct Case {
    const char* name;
    std::function<VValue*()> make;  // starts at 77 (or true), then set null
    std::function<void(VValue&)> op;
    double want;  // read back by GetReal
    bool wantNull;
  };
  const auto word = [] { return new VWord(77); };
  const auto lng = [] { return new VLong(77); };
  const auto hour = [] { return new VHour(77); };
  const auto real = [] { return new VReal(77); };
  const auto boolean = [] { return new VBoolean(true); };
  const Case kCases[] = {
      {"word FromLong 70000", word, [](VValue& v) { v.FromLong(70000); }, 4464, false},
      {"word FromReal -2.7", word, [](VValue& v) { v.FromReal(-2.7); }, -2, false},
      {"word FromLong8", word, [](VValue& v) { v.FromLong8(0x100000005LL); }, 5, false},
      {"word FromHour 65543", word, [](VValue& v) { v.FromHour(65543); }, 7, false},
      {"word FromBoolean", word, [](VValue& v) { v.FromBoolean(true); }, 1, false},
      {"long FromWord -3", lng, [](VValue& v) { v.FromWord(-3); }, -3, false},
      {"long FromLong8", lng, [](VValue& v) { v.FromLong8(0x100000005LL); }, 5, false},
      {"long FromReal -2.7", lng, [](VValue& v) { v.FromReal(-2.7); }, -2, false},
      {"long FromReal 3e9", lng, [](VValue& v) { v.FromReal(3e9); }, 3e9 - 4294967296.0, false},
      {"hour FromReal 59.9", hour, [](VValue& v) { v.FromReal(59.9); }, 59, false},
      {"hour FromWord -1", hour, [](VValue& v) { v.FromWord(-1); }, -1, false},
      {"hour FromBoolean does nothing", hour, [](VValue& v) { v.FromBoolean(true); }, 77, true},
      {"real FromLong8", real, [](VValue& v) { v.FromLong8(1LL << 40); }, 1099511627776.0, false},
      {"real FromBoolean", real, [](VValue& v) { v.FromBoolean(false); }, 0, false},
      {"real FromHour", real, [](VValue& v) { v.FromHour(-5); }, -5, false},
      {"bool FromReal 0.5", boolean, [](VValue& v) { v.FromBoolean(false), v.FromReal(0.5); }, 1,
       false},
      {"bool FromWord 0", boolean, [](VValue& v) { v.FromWord(0); }, 0, false},
      {"bool FromLong8 2^40", boolean,
       [](VValue& v) { v.FromBoolean(false), v.FromLong8(1LL << 40); }, 1, false},
      {"bool FromHour 0", boolean, [](VValue& v) { v.FromHour(0); }, 0, false},
      {"long FromDate does nothing", lng, [](VValue& v) { v.FromDate({1, 1, 2000}); }, 77, true},
  };
  for (const Case& c : kCases) {
    ValuePtr v(c.make());
    v->SetNull(true);
    c.op(*v);
    EXPECT_EQ(v->GetReal(), c.want) << c.name;
    EXPECT_EQ(v->IsNull(), c.wantNull) << c.name;
  }
  // A date takes no number at all.
  VDate d(DateRec{3, 4, 2005});
  d.FromLong(5);
  d.FromReal(5);
  d.FromBoolean(true);
  DateRec got;
  d.GetDate(&got);
  EXPECT_EQ(got, (DateRec{3, 4, 2005}));
}

TEST(Values, FromNumberAndFromValueTakeTheSourcesNullFlag) {
  VLong nullFive(5);
  nullFive.SetNull(true);
  VLong five(5);
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    const VValue* source;
    bool viaValue;  // FromValue, else FromNumber
    double want;
    bool wantNull;
  };
  const auto word = [] { return new VWord(1); };
  const auto lng = [] { return new VLong(1); };
  const auto hour = [] { return new VHour(1); };
  const auto real = [] { return new VReal(1); };
  const auto boolean = [] { return new VBoolean(false); };
  const Case kCases[] = {
      // FromNumber: booleans and words store only a value that is not null ...
      {"bool number null", boolean, &nullFive, false, 0, true},
      {"bool number", boolean, &five, false, 1, false},
      {"word number null", word, &nullFive, false, 1, true},
      {"word number", word, &five, false, 5, false},
      // ... longs, times and reals store it anyway.
      {"long number null", lng, &nullFive, false, 5, true},
      {"hour number null", hour, &nullFive, false, 5, true},
      {"real number null", real, &nullFive, false, 5, true},
      // FromValue always stores, then takes the flag.
      {"bool value null", boolean, &nullFive, true, 1, true},
      {"word value null", word, &nullFive, true, 5, true},
      {"long value null", lng, &nullFive, true, 5, true},
      {"hour value null", hour, &nullFive, true, 5, true},
      {"real value", real, &five, true, 5, false},
  };
  for (const Case& c : kCases) {
    ValuePtr v(c.make());
    if (c.viaValue) {
      v->FromValue(c.source);
    } else {
      v->FromNumber(c.source);
    }
    EXPECT_EQ(v->GetReal(), c.want) << c.name;
    EXPECT_EQ(v->IsNull(), c.wantNull) << c.name;
  }

  // A date normalises only a value that is not null.
  VDate odd(DateRec{31, 4, 2001});
  VDate target;
  DateRec got;
  odd.SetNull(true);
  target.FromValue(&odd);
  target.GetDate(&got);
  EXPECT_EQ(got, (DateRec{31, 4, 2001}));
  EXPECT_TRUE(target.IsNull());
  odd.SetNull(false);
  target.FromValue(&odd);
  target.GetDate(&got);
  EXPECT_EQ(got, (DateRec{1, 5, 2001}));
  EXPECT_FALSE(target.IsNull());
  // FromNumber is not a date operation.
  target.FromNumber(&five);
  target.GetDate(&got);
  EXPECT_EQ(got, (DateRec{1, 5, 2001}));
}

TEST(Values, GetNumberAndGetValueDispatchToTheTargetsFromOperation) {
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    const char* number;
    const char* value;
  };
  const Case kCases[] = {
      {"boolean", [] { return new VBoolean(true); }, "FromLong 1", "FromBoolean 1"},
      {"word", [] { return new VWord(-3); }, "FromWord -3", "FromWord -3"},
      {"long", [] { return new VLong(70000); }, "FromLong 70000", "FromLong 70000"},
      {"hour", [] { return new VHour(3600); }, "FromLong 3600", "FromHour 3600"},
      {"real", [] { return new VReal(2.5); }, "FromReal 2.500000", "FromReal 2.500000"},
      {"date", [] { return new VDate(DateRec{25, 12, 2007}); }, "FromValue kind 7",
       "FromDate 25/12/2007"},
      {"empty", [] { return new VEmpty(); }, "FromValue kind 0", "Clear"},
      {"blob", [] { return new VBlob(); }, "FromValue kind 9", "Clear"},
  };
  for (const Case& c : kCases) {
    ValuePtr v(c.make());
    Recorder r;
    v->GetNumber(&r);
    EXPECT_EQ(r.log, c.number) << c.name;
    v->GetValue(&r);
    EXPECT_EQ(r.log, c.value) << c.name;
  }
}

TEST(Values, CompareTo) {
  VBoolean f(false), t(true);
  VWord w(-3);
  VLong l(70000), seven(7);
  VHour h(100);
  VReal r(99.5), onePointFive(1.5);
  VEmpty e;
  VBlob b;
  VPointer p;
  struct Case {
    const char* name;
    const VValue* a;
    const VValue* b;
    int32_t want;
  };
  const Case kCases[] = {
      {"false < true", &f, &t, -1},
      {"true > false", &t, &f, 1},
      {"false < long 7 (true)", &f, &seven, -1},
      {"true = long 7", &t, &seven, 0},
      {"word -3 < long 70000", &w, &l, -1},
      {"long 70000 > word", &l, &w, 1},
      {"hour 100 > real 99.5 (its hour is 99)", &h, &r, 1},
      {"real 1.5 < long 7", &onePointFive, &seven, -1},
      {"real 99.5 < hour 100", &r, &h, -1},
      {"long vs empty (0)", &seven, &e, 1},
      {"empty", &e, &seven, kValueNotComparable},
      {"blob", &b, &seven, kValueNotComparable},
      {"pointer", &p, &seven, kValueNotComparable},
      {"null other", &seven, nullptr, kValueNotComparable},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.a->CompareTo(c.b), c.want) << c.name;
}

TEST(Values, ClearGivesTheEmptyContentNotNull) {
  std::function<VValue*()> makers[] = {
      [] { return new VBoolean(true); }, [] { return new VWord(5); },
      [] { return new VLong(5); },       [] { return new VHour(5); },
      [] { return new VReal(5); },       [] { return new VDate(DateRec{1, 2, 3}); },
  };
  for (auto& make : makers) {
    ValuePtr v(make());
    v->SetNull(true);
    v->Clear();
    EXPECT_FALSE(v->IsNull()) << v->GetValueKind();
    EXPECT_EQ(v->GetReal(), 0.0) << v->GetValueKind();
    DateRec d{1, 1, 1};
    v->GetDate(&d);
    EXPECT_EQ(d, DateRec{}) << v->GetValueKind();
  }
}

TEST(Values, CloneIsTheInsideClassAndNeverNull) {
  int32_t storage = 42;
  VLongInMem view(&storage);
  view.SetNull(true);
  ValuePtr copy(view.Clone());
  ASSERT_NE(dynamic_cast<VLong*>(copy.get()), nullptr);
  EXPECT_EQ(copy->GetLong(), 42);
  EXPECT_FALSE(copy->IsNull());
  copy->FromLong(1);
  EXPECT_EQ(storage, 42) << "the clone has storage of its own";

  DateRec date{31, 4, 2001};
  VDateInMem dateView(&date);
  ValuePtr dateCopy(dateView.Clone());
  ASSERT_NE(dynamic_cast<VDate*>(dateCopy.get()), nullptr);
  DateRec got;
  dateCopy->GetDate(&got);
  EXPECT_EQ(got, date) << "cloning does not normalise";

  EXPECT_NE(dynamic_cast<VBoolean*>(ValuePtr(VBoolean(true).Clone()).get()), nullptr);
  EXPECT_NE(dynamic_cast<VWord*>(ValuePtr(VWord(1).Clone()).get()), nullptr);
  EXPECT_NE(dynamic_cast<VHour*>(ValuePtr(VHour(1).Clone()).get()), nullptr);
  EXPECT_NE(dynamic_cast<VReal*>(ValuePtr(VReal(1).Clone()).get()), nullptr);

  VEmpty e;
  ValuePtr emptyCopy(e.Clone());
  EXPECT_EQ(emptyCopy->GetValueKind(), kValueKindEmpty);
  EXPECT_TRUE(emptyCopy->IsNull());
}

TEST(Values, InsideClassesCopyTheirValueNotTheirStorage) {
  VLong a(5);
  VLong b(a);
  b.FromLong(6);
  EXPECT_EQ(a.GetLong(), 5);
  VDate c(DateRec{1, 2, 2003});
  c.SetNull(true);
  VDate d;
  d = c;
  d.FromDate({5, 5, 2005});
  DateRec got;
  c.GetDate(&got);
  EXPECT_EQ(got, (DateRec{1, 2, 2003}));
  EXPECT_TRUE(c.IsNull());
}

TEST(Values, FlatFormIsTheStorageInHostOrder) {
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    std::function<VValue*()> empty;
    int32_t size;
  };
  const Case kCases[] = {
      {"boolean", [] { return new VBoolean(true); }, [] { return new VBoolean(); }, 1},
      {"word", [] { return new VWord(-2); }, [] { return new VWord(); }, 2},
      {"long", [] { return new VLong(0x01020304); }, [] { return new VLong(); }, 4},
      {"hour", [] { return new VHour(86399); }, [] { return new VHour(); }, 4},
      {"real", [] { return new VReal(-1.25); }, [] { return new VReal(); }, 8},
      {"date", [] { return new VDate(DateRec{25, 12, 2007}); }, [] { return new VDate(); }, 6},
  };
  for (const Case& c : kCases) {
    ValuePtr v(c.make());
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(v->WriteToPtr(buffer), buffer + c.size) << c.name;
    EXPECT_EQ(buffer[c.size], 0xEE) << c.name << ": nothing beyond the value";
    ValuePtr back(c.empty());
    back->SetNull(true);
    EXPECT_EQ(back->LoadFromPtr(buffer), buffer + c.size) << c.name;
    EXPECT_FALSE(back->IsNull()) << c.name;
    EXPECT_EQ(back->CompareTo(v.get()), 0) << c.name;
  }
  // The date's flat form is day, month, year.
  VDate d(DateRec{25, 12, 2007});
  int16_t words[3];
  d.WriteToPtr(words);
  EXPECT_EQ(words[0], 25);
  EXPECT_EQ(words[1], 12);
  EXPECT_EQ(words[2], 2007);
  // Values without a flat form leave the address as it is.
  VEmpty e;
  uint8_t byte = 0;
  EXPECT_EQ(e.WriteToPtr(&byte), &byte);
  EXPECT_EQ(e.LoadFromPtr(&byte), &byte);
}

TEST(Values, ViewWithoutStorageReadsDefaultsAndIgnoresWrites) {
  VLongInMem l(nullptr);
  l.FromLong(5);
  EXPECT_EQ(l.GetLong(), 0);
  VDateInMem d(nullptr);
  d.FromDate({1, 1, 2000});
  DateRec got{1, 1, 1};
  d.GetDate(&got);
  EXPECT_EQ(got, DateRec{});
  int32_t out = 7;
  EXPECT_EQ(l.WriteToPtr(&out), reinterpret_cast<uint8_t*>(&out) + 4);
  EXPECT_EQ(out, 0);
}

TEST(Values, NullSourcesAndTargetsDoNothing) {
  VLong l(5);
  l.FromValue(nullptr);
  l.FromNumber(nullptr);
  l.GetNumber(nullptr);
  l.GetValue(nullptr);
  EXPECT_EQ(l.GetLong(), 5);
  EXPECT_FALSE(l.IsNull());
}

TEST(Values, TimeParts) {
  struct Case {
    int32_t seconds, hours, minutes, secs;
  };
  const Case kCases[] = {
      {3725, 1, 2, 5},
      {86399, 23, 59, 59},
      {-3725, -1, -2, -5},  // truncating toward zero
      {59, 0, 0, 59},
  };
  for (const Case& c : kCases) {
    VHour h(c.seconds);
    EXPECT_EQ(h.GetHours(), c.hours) << c.seconds;
    EXPECT_EQ(h.GetMinutes(), c.minutes) << c.seconds;
    EXPECT_EQ(h.GetSeconds(), c.secs) << c.seconds;
  }
  VHour h(3725);
  h.SetNull(true);
  h.SetHours(10);
  EXPECT_EQ(h.GetLong(), 10 * 3600 + 2 * 60 + 5);
  h.SetMinutes(59);
  EXPECT_EQ(h.GetLong(), 10 * 3600 + 59 * 60 + 5);
  h.SetSeconds(0);
  EXPECT_EQ(h.GetLong(), 10 * 3600 + 59 * 60);
  EXPECT_TRUE(h.IsNull()) << "the part setters leave the null flag";
}

TEST(Values, EmptyStaysNull) {
  VEmpty e;
  EXPECT_TRUE(e.IsNull());
  e.SetNull(false);
  e.Clear();
  e.FromLong(5);
  EXPECT_TRUE(e.IsNull());
  EXPECT_EQ(e.GetLong(), 0);
}

TEST(Values, RealOfAnEightByteValueIsNone) {
  VReal r(5);
  EXPECT_EQ(VValue::GetRealNone(&r), 0.0);
  EXPECT_EQ(VValue::GetRealNone(nullptr), 0.0);
}

class BlobTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateGlobalMemoryMgr()); }
  void TearDown() override { DeleteGlobalMemoryMgr(); }

  static std::string Data(const VBlob& b) {
    VMemoryMgr* mgr = GetMemoryMgr();
    if (!b.GetDataHandle()) return "<none>";
    auto* p = static_cast<const char*>(mgr->LockHandle(b.GetDataHandle()));
    std::string s(p, size_t(b.GetDataSize()));
    mgr->UnlockHandle(b.GetDataHandle());
    return s;
  }
};

TEST_F(BlobTest, CopiesItsDataAndSoDoesItsClone) {
  char text[] = "blob data";
  VBlob b(text, 9);
  text[0] = 'X';
  EXPECT_EQ(Data(b), "blob data");
  ValuePtr copy(b.Clone());
  auto* c = dynamic_cast<VBlob*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Data(*c), "blob data");
  EXPECT_NE(c->GetDataHandle(), b.GetDataHandle());

  VBlob empty(nullptr, 5);
  EXPECT_FALSE(empty.GetDataHandle());
  EXPECT_EQ(empty.GetDataSize(), 0);
  ValuePtr emptyCopy(empty.Clone());
  EXPECT_EQ(static_cast<VBlob*>(emptyCopy.get())->GetDataSize(), 0);
}

struct Cleared : VObjectCleared {
  int32_t a;
  uint8_t bytes[64];
  int32_t b = 5;
};

TEST(ObjectCleared, NewClearsFieldsTheConstructorLeaves) {
  // Dirty the heap with a block of the same size first.
  void* dirty = ::operator new(sizeof(Cleared));
  std::memset(dirty, 0xAB, sizeof(Cleared));
  ::operator delete(dirty);
  std::unique_ptr<Cleared> c(new Cleared);
  EXPECT_EQ(c->a, 0);
  for (uint8_t byte : c->bytes) ASSERT_EQ(byte, 0);
  EXPECT_EQ(c->b, 5);
}

}  // namespace
