// Storage, positions, conversions and the element-moving operations of the
// value arrays.
#include "kernel/values/varray_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/values/varray_value_test_support.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_text_forms.h"

namespace {

using Longs32 = std::vector<int32_t>;
using Strings = std::vector<std::string>;

int32_t HandleSize(const VArrayValue& array) {
  return gMemoryMgr->GetHandleSize(array.GetElementsHandle());
}

std::vector<uint8_t> ElementBytes(VArrayValue& array) {
  const auto* p = static_cast<const uint8_t*>(array.LockElements());
  std::vector<uint8_t> bytes(p, p + HandleSize(array));
  array.UnlockElements();
  return bytes;
}

std::vector<bool> Bits(const VArrayBoolean& array) {
  std::vector<bool> out;
  for (int32_t i = 1; i <= array.GetCount(); ++i) out.push_back(array.GetBoolean(i));
  return out;
}

// ----- Storage ----------------------------------------------------------------

TEST_F(ArrayTest, SetCountGrowsByWhatIsNeededAndShrinksOnlyWhenExact) {
  VArrayWord w;
  ASSERT_TRUE(w.SetCount(5));
  EXPECT_EQ(Longs(w), (Longs32{0, 0, 0, 0, 0}));
  EXPECT_EQ(w.GetCapacity(), 5);
  EXPECT_EQ(HandleSize(w), 10);
  for (int16_t i = 1; i <= 5; ++i) w.FromWord(i, i);

  ASSERT_TRUE(w.SetCount(3, false));
  EXPECT_EQ(w.GetCapacity(), 5);
  EXPECT_EQ(HandleSize(w), 10);
  ASSERT_TRUE(w.SetCount(5, false));
  EXPECT_EQ(Longs(w), (Longs32{1, 2, 3, 4, 5})) << "elements within the capacity keep their bytes";

  ASSERT_TRUE(w.SetCount(3, true));
  EXPECT_EQ(w.GetCapacity(), 3);
  EXPECT_EQ(HandleSize(w), 6);

  ASSERT_TRUE(w.SetCount(-4));
  EXPECT_EQ(w.GetCount(), 0);
}

TEST_F(ArrayTest, BooleansArePackedLeastSignificantBitFirst) {
  VArrayBoolean b(9);
  EXPECT_EQ(HandleSize(b), 2);
  EXPECT_EQ(b.GetCapacity(), 16);
  b.FromBoolean(true, 1);
  b.FromBoolean(true, 8);
  b.FromBoolean(true, 9);
  EXPECT_EQ(ElementBytes(b), (std::vector<uint8_t>{0x81, 0x01}));
  EXPECT_EQ(Bits(b),
            (std::vector<bool>{true, false, false, false, false, false, false, true, true}));
}

TEST_F(ArrayTest, ShrinkingClampsTheCurrentElement) {
  VArrayLong a(6);
  a.SetCurrent(5);
  a.SetCount(2);
  EXPECT_EQ(a.GetCurrent(), 2);
  a.SetCurrent(9);
  EXPECT_EQ(a.GetCurrent(), 2);
  a.SetCurrent(-3);
  EXPECT_EQ(a.GetCurrent(), 0);
}

TEST_F(ArrayTest, ClassFacts) {
  struct Case {
    std::unique_ptr<VArrayValue> array;
    VValueKind kind, element;
    bool numeric, comparable;
  };
  Case cases[] = {
      {std::make_unique<VArrayBoolean>(), kValueKindArrayBoolean, kValueKindBoolean, false, true},
      {std::make_unique<VArrayWord>(), kValueKindArrayWord, kValueKindWord, true, true},
      {std::make_unique<VArrayLong>(), kValueKindArrayLong, kValueKindLong, true, true},
      {std::make_unique<VArrayReal>(), kValueKindArrayReal, kValueKindReal, true, true},
      {std::make_unique<VArrayDate>(), kValueKindArrayDate, kValueKindDate, false, true},
      {std::make_unique<VArrayString>(), kValueKindArrayString, kValueKindString, false, true},
      {std::make_unique<VArrayImage>(), kValueKindArrayImage, kValueKindImage, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_TRUE(c.array->IsArray());
    EXPECT_EQ(c.array->GetValueKind(), c.kind);
    EXPECT_EQ(c.array->GetElementKind(), c.element);
    EXPECT_EQ(c.array->IsNumeric(), c.numeric);
    EXPECT_EQ(c.array->IsComparable(), c.comparable);
    std::unique_ptr<VValue> clone(c.array->Clone());
    EXPECT_EQ(clone->GetValueKind(), c.kind);
  }
}

// ----- Positions -----------------------------------------------------------------

struct ArrayMaker {
  const char* name;
  std::function<std::unique_ptr<VArrayValue>()> make;  // three elements, none empty
};

const ArrayMaker kThreeElementArrays[] = {
    {"boolean",
     [] {
       auto a = std::make_unique<VArrayBoolean>();
       Fill(*a, {true, true, true});
       return std::unique_ptr<VArrayValue>(std::move(a));
     }},
    {"word",
     [] {
       auto a = std::make_unique<VArrayWord>();
       Fill(*a, {1, 2, 3});
       return std::unique_ptr<VArrayValue>(std::move(a));
     }},
    {"long",
     [] {
       auto a = std::make_unique<VArrayLong>();
       Fill(*a, {1, 2, 3});
       return std::unique_ptr<VArrayValue>(std::move(a));
     }},
    {"real",
     [] {
       auto a = std::make_unique<VArrayReal>();
       Fill(*a, {1.5, 2.5, 3.5});
       return std::unique_ptr<VArrayValue>(std::move(a));
     }},
    {"date",
     [] {
       auto a = std::make_unique<VArrayDate>();
       Fill(*a, {DateRec{1, 2, 2003}, DateRec{4, 5, 2006}, DateRec{7, 8, 2009}});
       return std::unique_ptr<VArrayValue>(std::move(a));
     }},
    {"string",
     [] {
       auto a = std::make_unique<VArrayString>();
       FillTexts(*a, {"1", "2", "3"});
       return std::unique_ptr<VArrayValue>(std::move(a));
     }},
    {"image",
     [] {
       auto a = std::make_unique<VArrayImage>(3);
       for (int32_t i = 1; i <= 3; ++i) a->SetObjectAt(new FakeImage(i), i);
       return std::unique_ptr<VArrayValue>(std::move(a));
     }},
};

// Everything an element shows: its number, real, text and object.
std::string Snapshot(const VArrayValue& a) {
  std::string s;
  for (int32_t i = 1; i <= a.GetCount(); ++i) {
    VText text;
    a.GetString(&text, nullptr, i);
    DateRec d;
    a.GetDate(&d, i);
    s += std::to_string(a.GetLong(i)) + "/" + std::to_string(a.GetReal(i)) + "/" + Utf8(text) +
         "/" + std::to_string(d.year) + "/" +
         std::to_string(reinterpret_cast<uintptr_t>(a.GetObjectAt(i))) + ";";
  }
  return s;
}

TEST_F(ArrayTest, OutOfRangePositionsReadDefaultsAndWritesDoNothing) {
  for (const ArrayMaker& maker : kThreeElementArrays) {
    SCOPED_TRACE(maker.name);
    std::unique_ptr<VArrayValue> a = maker.make();
    const std::string before = Snapshot(*a);
    ASSERT_EQ(a->GetCurrent(), 0);
    for (int32_t index : {0, 4, -1, -2, 1000}) {
      SCOPED_TRACE(index);
      EXPECT_FALSE(a->GetBoolean(index));
      EXPECT_EQ(a->GetWord(index), 0);
      EXPECT_EQ(a->GetLong(index), 0);
      EXPECT_EQ(a->GetHour(index), 0);
      EXPECT_EQ(a->GetReal(index), 0.0);
      EXPECT_EQ(a->GetLong8(index), 0);
      DateRec d{9, 9, 9};
      a->GetDate(&d, index);
      EXPECT_EQ(d, DateRec{});
      VText text = Text("x");
      a->GetString(&text, nullptr, index);
      EXPECT_EQ(Utf8(text), "");
      VLong value(7);
      a->GetValue(&value, index);
      EXPECT_EQ(value.GetLong(), 0);
      EXPECT_EQ(a->GetObjectAt(index), nullptr);

      const VText nine = Text("9");
      const VLong nineValue(9);
      const FakeImage picture(9);
      a->FromBoolean(false, index);
      a->FromWord(9, index);
      a->FromLong(9, index);
      a->FromHour(9, index);
      a->FromReal(9.0, index);
      a->FromNumber(&nineValue, index);
      a->FromDate(DateRec{9, 9, 1999}, index);
      a->FromString(&nine, index);
      a->FromValue(&nineValue, index);
      a->FromValue(&picture, index);
      a->SetObjectAt(new VStr<8>, index);  // deleted: no place for it
      EXPECT_EQ(Snapshot(*a), before);
      EXPECT_EQ(a->GetCount(), 3);
    }
    a->SetCurrent(2);
    EXPECT_EQ(a->GetLong(-1), a->GetLong(2));
    EXPECT_EQ(a->GetObjectAt(-1), a->GetObjectAt(2));
  }
}

// ----- Conversions ---------------------------------------------------------------

struct ConversionCase {
  const char* name;
  std::function<std::unique_ptr<VArrayValue>()> make;  // one element
  std::function<void(VArrayValue&)> write;             // to element 1
  bool boolean;
  int16_t word;
  int32_t longValue;
  double real;
};

template <typename Array>
std::unique_ptr<VArrayValue> One() {
  return std::make_unique<Array>(1);
}

std::unique_ptr<VArrayValue> OneDate() {
  auto a = std::make_unique<VArrayDate>(1);
  a->FromDate(DateRec{25, 12, 2007}, 1);
  return a;
}

const ConversionCase kConversions[] = {
    {"boolean stores not 0", One<VArrayBoolean>, [](VArrayValue& a) { a.FromLong(5, 1); }, true, 1,
     1, 1.0},
    {"boolean stores a zero real as false", One<VArrayBoolean>,
     [](VArrayValue& a) { a.FromReal(0.0, 1); }, false, 0, 0, 0.0},
    {"boolean from a text", One<VArrayBoolean>,
     [](VArrayValue& a) {
       VText t = Text("true");
       a.FromString(&t, 1);
     },
     true, 1, 1, 1.0},
    {"boolean from a number value", One<VArrayBoolean>,
     [](VArrayValue& a) {
       VLong v(-3);
       a.FromNumber(&v, 1);
     },
     true, 1, 1, 1.0},
    {"word keeps the low 16 bits", One<VArrayWord>, [](VArrayValue& a) { a.FromLong(70000, 1); },
     true, 4464, 4464, 4464.0},
    {"word truncates a real", One<VArrayWord>, [](VArrayValue& a) { a.FromReal(-3.9, 1); }, true,
     -3, -3, -3.0},
    {"word reads sign-extended", One<VArrayWord>, [](VArrayValue& a) { a.FromWord(-2, 1); }, true,
     -2, -2, -2.0},
    {"word from a text", One<VArrayWord>,
     [](VArrayValue& a) {
       VText t = Text("123");
       a.FromString(&t, 1);
     },
     true, 123, 123, 123.0},
    {"long gives its low 16 bits as a word", One<VArrayLong>,
     [](VArrayValue& a) { a.FromLong(70000, 1); }, true, 4464, 70000, 70000.0},
    {"long truncates a real", One<VArrayLong>, [](VArrayValue& a) { a.FromReal(2.9, 1); }, true, 2,
     2, 2.0},
    {"long from a real value", One<VArrayLong>,
     [](VArrayValue& a) {
       VReal v(-7.8);
       a.FromValue(&v, 1);
     },
     true, -7, -7, -7.0},
    {"real stores a long", One<VArrayReal>, [](VArrayValue& a) { a.FromLong(7, 1); }, true, 7, 7,
     7.0},
    {"real reads truncated", One<VArrayReal>, [](VArrayValue& a) { a.FromReal(-2.7, 1); }, true, -2,
     -2, -2.7},
    {"real from a number value", One<VArrayReal>,
     [](VArrayValue& a) {
       VReal v(0.25);
       a.FromNumber(&v, 1);
     },
     true, 0, 0, 0.25},
    {"date ignores numbers and reads none", OneDate,
     [](VArrayValue& a) {
       a.FromLong(5, 1);
       a.FromReal(5.0, 1);
       a.FromBoolean(true, 1);
     },
     false, 0, 0, 0.0},
    {"string element from a long", One<VArrayString>, [](VArrayValue& a) { a.FromLong(42, 1); },
     false, 42, 42, 42.0},
    {"missing string reads the defaults", One<VArrayString>, [](VArrayValue&) {}, false, 0, 0, 0.0},
    {"image ignores numbers and reads none", One<VArrayImage>,
     [](VArrayValue& a) {
       a.FromLong(3, 1);
       a.FromReal(3.0, 1);
     },
     false, 0, 0, 0.0},
};

TEST_F(ArrayTest, ElementConversions) {
  for (const ConversionCase& c : kConversions) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VArrayValue> a = c.make();
    c.write(*a);
    EXPECT_EQ(a->GetBoolean(1), c.boolean);
    EXPECT_EQ(a->GetWord(1), c.word);
    EXPECT_EQ(a->GetLong(1), c.longValue);
    // A string element reads a time by its own text rules.
    if (a->GetElementKind() != kValueKindString) {
      EXPECT_EQ(a->GetHour(1), c.longValue);
    }
    EXPECT_DOUBLE_EQ(a->GetReal(1), c.real);
    EXPECT_EQ(a->GetLong8(1), 0) << "no element kind reads as a 64-bit number";
  }
}

TEST_F(ArrayTest, UnsupportedConversionsGiveDefaultsOrDoNothing) {
  VArrayWord w(1);
  w.FromWord(12, 1);
  w.FromLong8(99, 1);
  w.FromDate(DateRec{1, 1, 2001}, 1);
  EXPECT_EQ(w.GetWord(1), 12);
  DateRec d{3, 3, 3};
  w.GetDate(&d, 1);
  EXPECT_EQ(d, DateRec{});

  VArrayBoolean b(1);
  b.FromBoolean(true, 1);
  VText text = Text("keep?");
  b.GetString(&text, nullptr, 1);
  EXPECT_EQ(Utf8(text), "") << "a boolean element has no text";
  b.FromDate(DateRec{1, 1, 2001}, 1);
  b.FromLong8(0, 1);
  EXPECT_TRUE(b.GetBoolean(1));

  VArrayImage pictures(1);
  pictures.SetObjectAt(new FakeImage(4), 1);
  text = Text("keep?");
  pictures.GetString(&text, nullptr, 1);
  EXPECT_EQ(Utf8(text), "");
  const FakeImage other(5);
  EXPECT_EQ(pictures.CompareTo(&other, false, 1), kValueNotComparable);
  EXPECT_EQ(pictures.CompareElements(1, 1), kValueNotComparable);
  const VText notAPicture = Text("x");
  pictures.FromValue(&notAPicture, 1);
  EXPECT_EQ(pictures.GetObjectAt(1), nullptr)
      << "a value that is no picture leaves the element missing";
}

// A date text that shows the date and the format it was asked for.
void FakeDateText(const DateRec& date, TbxPString out, int16_t format) {
  const std::string text = std::to_string(date.day) + "." + std::to_string(date.month) + "." +
                           std::to_string(date.year) + " f" + std::to_string(format);
  out[0] = uint8_t(text.size());
  std::copy(text.begin(), text.end(), out + 1);
}

TEST_F(ArrayTest, TextOfElements) {
  VStringConventions conventions;
  conventions.dateToString = FakeDateText;
  SetStringConventions(conventions);
  VArrayDate dates(1);
  const DateRec christmas{25, 12, 2007};
  dates.FromDate(christmas, 1);
  VText fromArray;
  VText fromSingle;
  const VLong format(3);
  dates.GetString(&fromArray, &format, 1);
  VDate(christmas).GetString(&fromSingle, &format);
  EXPECT_EQ(Utf8(fromArray), "25.12.2007 f3");
  EXPECT_EQ(Utf8(fromArray), Utf8(fromSingle));

  VArrayWord words(1);
  words.FromWord(-12, 1);
  VText t;
  words.GetString(&t, nullptr, 1);
  EXPECT_EQ(Utf8(t), "-12");

  VArrayString strings(2);
  strings.FromString(&t, 1);
  VText out = Text("old");
  strings.GetString(&out, nullptr, 1);
  EXPECT_EQ(Utf8(out), "-12");
  strings.GetString(&out, nullptr, 2);
  EXPECT_EQ(Utf8(out), "") << "a missing element clears the target";
  VLong target(5);
  strings.GetNumber(&target, 2);
  EXPECT_EQ(target.GetLong(), 0);
  strings.GetNumber(&target, 1);
  EXPECT_EQ(target.GetLong(), -12);
}

TEST_F(ArrayTest, DateElementsAreStoredAsGivenAndReadByIndex) {
  VArrayDate dates(2);
  dates.FromDate(DateRec{31, 4, 2001}, 1);  // not a real date: kept as it is
  dates.FromDate(DateRec{2, 2, 2002}, 2);
  DateRec d;
  dates.GetDate(&d, 1);
  EXPECT_EQ(d, (DateRec{31, 4, 2001}));

  dates.SetCurrent(1);
  VDate target;
  dates.GetNumber(&target, 2);
  target.GetDate(&d);
  EXPECT_EQ(d, (DateRec{2, 2, 2002})) << "element 2, not the current element";
  dates.GetValue(&target, 2);
  target.GetDate(&d);
  EXPECT_EQ(d, (DateRec{2, 2, 2002}));
}

TEST_F(ArrayTest, MissingStringsAreCreatedByTheWritingOperation) {
  struct Case {
    const char* name;
    std::function<void(VArrayString&)> write;
    int32_t capacity;
    VStringKind kind;
  };
  const Case cases[] = {
      {"boolean", [](VArrayString& a) { a.FromBoolean(true, 1); }, 31, kStringKindUniInMem},
      {"word", [](VArrayString& a) { a.FromWord(3, 1); }, 31, kStringKindUniInMem},
      {"long", [](VArrayString& a) { a.FromLong(3, 1); }, 31, kStringKindUniInMem},
      {"hour", [](VArrayString& a) { a.FromHour(3600, 1); }, 80, kStringKindUniInMem},
      {"real", [](VArrayString& a) { a.FromReal(1.5, 1); }, 80, kStringKindUniInMem},
      {"number",
       [](VArrayString& a) {
         VLong v(8);
         a.FromNumber(&v, 1);
       },
       80, kStringKindUniInMem},
      {"date", [](VArrayString& a) { a.FromDate(DateRec{1, 2, 2003}, 1); }, 80,
       kStringKindUniInMem},
      {"value",
       [](VArrayString& a) {
         VLong v(8);
         a.FromValue(&v, 1);
       },
       kGrowableStringCapacity, kStringKindText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VArrayString a(1);
    c.write(a);
    const auto* element = static_cast<const VString*>(a.GetObjectAt(1));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetCapacity(), c.capacity);
    EXPECT_EQ(element->GetStringKind(), c.kind);
  }
}

TEST_F(ArrayTest, FromStringKeepsAnElementThatHoldsTheTextElseStoresACopy) {
  VArrayString a(1);
  a.FromLong(1, 1);  // a VStr<31>
  const VValue* first = a.GetObjectAt(1);
  const VText shortText = Text("short");
  a.FromString(&shortText, 1);
  EXPECT_EQ(a.GetObjectAt(1), first);
  const VText longText = Text("a text of more than thirty-one characters");
  a.FromString(&longText, 1);
  ASSERT_NE(a.GetObjectAt(1), &longText);
  EXPECT_EQ(Texts(a), (Strings{"a text of more than thirty-one characters"}));
  // The element itself as the source.
  a.FromString(static_cast<const VString*>(a.GetObjectAt(1)), 1);
  EXPECT_EQ(Texts(a), (Strings{"a text of more than thirty-one characters"}));
}

TEST_F(ArrayTest, AStringOverACallersBufferIsCopiedNotShared) {
  VArrayString a(1);
  {
    uint8_t buffer[16 + 2] = {};
    VMacStrInMem view(buffer, 16, true);
    view.FromCString("buffer", kEncodingMacRoman);
    a.FromString(&view, 1);
    buffer[1] = 'X';  // the caller's buffer changes, then goes away
  }
  const auto* element = static_cast<const VString*>(a.GetObjectAt(1));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetStringKind(), kStringKindMacText);
  EXPECT_EQ(Utf8(*element), "buffer");
}

TEST_F(ArrayTest, PictureElementsAreClonesOfImageValues) {
  VArrayImage a(2);
  const FakeImage picture(7);
  a.FromValue(&picture, 1);
  const auto* element = dynamic_cast<const FakeImage*>(a.GetObjectAt(1));
  ASSERT_NE(element, nullptr);
  EXPECT_NE(element, &picture);
  EXPECT_EQ(element->id(), 7);
  a.FromValue(a.GetObjectAt(1), 1);  // replaced by a clone of itself
  EXPECT_EQ(dynamic_cast<const FakeImage*>(a.GetObjectAt(1))->id(), 7);
}

TEST_F(ArrayTest, CompareToAnElement) {
  VArrayWord w(1);
  w.FromWord(5, 1);
  const VLong four(4), five(5), six(6);
  EXPECT_EQ(w.CompareTo(&four, false, 1), 1);
  EXPECT_EQ(w.CompareTo(&five, false, 1), 0);
  EXPECT_EQ(w.CompareTo(&six, false, 1), -1);

  VArrayDate d(1);
  d.FromDate(DateRec{1, 12, 2006}, 1);
  const VDate later(DateRec{31, 1, 2007});  // later year, smaller day and month
  EXPECT_EQ(d.CompareTo(&later, false, 1), -1);

  VArrayBoolean b(1);
  const VBoolean yes(true);
  EXPECT_EQ(b.CompareTo(&yes, false, 1), -1);

  VArrayString s(2);
  const VText apple = Text("Apple");
  s.FromString(&apple, 1);
  const VText lower = Text("apple");
  EXPECT_EQ(s.CompareTo(&lower, false, 1), 0);
  EXPECT_NE(s.CompareTo(&lower, true, 1), 0) << "the flag is the exact (case) flag";
  EXPECT_EQ(s.CompareTo(&lower, false, 2), -1) << "a missing element";
}

TEST_F(ArrayTest, KeptSortedArraysSortAgainAfterTheOperationsThatSayso) {
  VArrayLong longs;
  Fill(longs, {3, 1, 2});
  longs.SetSorted(true);
  EXPECT_EQ(Longs(longs), (Longs32{1, 2, 3}));
  longs.FromLong(9, 1);
  EXPECT_EQ(Longs(longs), (Longs32{2, 3, 9}));
  const VText zero = Text("0");
  longs.FromString(&zero, 3);
  EXPECT_EQ(Longs(longs), (Longs32{0, 2, 3}));

  VArrayDate dates(2);
  dates.SetSorted(true);
  dates.FromDate(DateRec{1, 1, 1990}, 2);
  DateRec d;
  dates.GetDate(&d, 2);
  EXPECT_EQ(d.year, 1990) << "a date array never re-sorts on storing";

  VArrayString strings;
  FillTexts(strings, {"b", "c"});
  strings.SetSorted(true);
  const VText z = Text("z");
  const VText d1 = Text("d");
  strings.FromString(&d1, 1);
  EXPECT_EQ(Texts(strings), (Strings{"c", "d"}));
  strings.FromValue(&z, 1);
  EXPECT_EQ(Texts(strings), (Strings{"z", "d"})) << "FromValue does not re-sort";
  strings.FromLong(5, 1);
  EXPECT_EQ(Texts(strings), (Strings{"5", "d"}));
}

// ----- Inserting and deleting -----------------------------------------------------

TEST_F(ArrayTest, InsertElementsAddsEmptyElementsBeforeThePosition) {
  VArrayWord w;
  Fill(w, {1, 2, 3});
  ASSERT_TRUE(w.InsertElements(2, 2, false));
  EXPECT_EQ(Longs(w), (Longs32{1, 0, 0, 2, 3}));
  ASSERT_TRUE(w.InsertElements(6, 1, false));
  EXPECT_EQ(Longs(w), (Longs32{1, 0, 0, 2, 3, 0}));
  for (auto [position, count] : {std::pair{0, 1}, std::pair{8, 1}, std::pair{1, 0}}) {
    EXPECT_FALSE(w.InsertElements(position, count, false));
  }
  EXPECT_EQ(w.GetCount(), 6);

  VArrayBoolean b;
  Fill(b, {true, false, true});
  b.InsertElements(1, 2, false);
  EXPECT_EQ(Bits(b), (std::vector<bool>{false, false, true, false, true}));

  VArrayLong sorted;
  Fill(sorted, {5, 7});
  sorted.SetSorted(true);
  sorted.InsertElements(3, 1, true);
  EXPECT_EQ(Longs(sorted), (Longs32{5, 7, 0})) << "kept as it is";
  sorted.InsertElements(3, 1, false);
  EXPECT_EQ(Longs(sorted), (Longs32{0, 0, 5, 7}));
}

TEST_F(ArrayTest, DeleteElementsMovesTheRestDownAndShrinks) {
  VArrayBoolean b;
  Fill(b, {true, false, true, false, true});
  b.DeleteElements(2, 2);
  EXPECT_EQ(Bits(b), (std::vector<bool>{true, false, true}));

  VArrayLong a;
  Fill(a, {1, 2, 3, 4, 5});
  a.SetCurrent(5);
  a.DeleteElements(4, 10);  // cut to the count
  EXPECT_EQ(Longs(a), (Longs32{1, 2, 3}));
  EXPECT_EQ(a.GetCapacity(), 3);
  EXPECT_EQ(HandleSize(a), 12);
  EXPECT_EQ(a.GetCurrent(), 3);
  a.DeleteElements(0, 1);
  a.DeleteElements(4, 1);
  EXPECT_EQ(a.GetCount(), 3);

  VArrayString s;
  FillTexts(s, {"a", "b", "c", "d"});
  s.DeleteElements(2, 2);
  EXPECT_EQ(Texts(s), (Strings{"a", "d"}));
  s.Clear();
  EXPECT_EQ(s.GetCount(), 0);
}

// ----- Moving ---------------------------------------------------------------------

TEST_F(ArrayTest, MoveElements) {
  struct Case {
    int32_t from, to, count;
    Longs32 want;
  };
  const Case cases[] = {
      {1, 3, 2, {0, 0, 1, 2, 5, 6}},  // up: the 2 positions at from are zeroed
      {4, 2, 2, {1, 4, 5, 0, 0, 6}},  // down: the 2 positions after the block
      {1, 5, 2, {0, 0, 0, 0, 1, 2}},  // up by more than the block
      {5, 6, 2, {1, 2, 3, 4, 5, 6}},  // would end beyond the handle
      {0, 2, 1, {1, 2, 3, 4, 5, 6}}, {2, 7, 1, {1, 2, 3, 4, 5, 6}},
      {2, 2, 1, {1, 2, 3, 4, 5, 6}}, {2, 3, 0, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " x" << c.count);
    VArrayWord w;
    Fill(w, {1, 2, 3, 4, 5, 6});
    w.MoveElements(c.from, c.to, c.count);
    EXPECT_EQ(Longs(w), c.want);
  }
  // The limit is the handle, not the count.
  VArrayWord roomy;
  Fill(roomy, {1, 2, 3, 4, 5, 6, 7, 8});
  roomy.SetCount(6);
  roomy.MoveElements(5, 6, 2);
  EXPECT_EQ(Longs(roomy), (Longs32{1, 2, 3, 4, 0, 5}));
}

TEST_F(ArrayTest, BooleanMovesKeepTheBitsLeftBehind) {
  const std::vector<bool> start{true, false, true, true, false, false, false, false, true};
  VArrayBoolean up;
  Fill(up, {true, false, true, true, false, false, false, false, true});
  up.MoveElements(1, 4, 3);
  EXPECT_EQ(Bits(up),
            (std::vector<bool>{true, false, true, true, false, true, false, false, true}));
  VArrayBoolean down;
  Fill(down, {true, false, true, true, false, false, false, false, true});
  down.MoveElements(4, 1, 3);
  EXPECT_EQ(Bits(down),
            (std::vector<bool>{true, false, false, true, false, false, false, false, true}));
}

TEST_F(ArrayTest, StringMovesDeleteWhatTheyOverwrite) {
  VArrayString s;
  FillTexts(s, {"a", "b", "c", "d"});
  s.MoveElements(1, 3, 1);
  EXPECT_EQ(Texts(s), (Strings{"-", "-", "a", "d"}));
  s.MoveElements(3, 1, 2);
  EXPECT_EQ(Texts(s), (Strings{"a", "d", "-", "-"}));
  // Moved past the count (within the handle): gone.
  VArrayString t;
  FillTexts(t, {"a", "b", "c", "d"});
  t.SetCount(3);
  t.MoveElements(2, 3, 2);
  EXPECT_EQ(Texts(t), (Strings{"a", "-", "b"}));
  t.SetCount(4);
  EXPECT_EQ(Texts(t), (Strings{"a", "-", "b", "-"}));
}

TEST_F(ArrayTest, PermuteAndReverse) {
  VArrayLong a;
  Fill(a, {10, 20, 30});
  const int32_t order[] = {2, 0, 1};
  a.Permute(order);
  EXPECT_EQ(Longs(a), (Longs32{30, 10, 20}));
  const int32_t bad[] = {0, 3, 1};
  a.Permute(bad);
  EXPECT_EQ(Longs(a), (Longs32{30, 10, 20}));
  const int32_t repeated[] = {0, 0, 1};
  a.Permute(repeated);
  EXPECT_EQ(Longs(a), (Longs32{30, 10, 20})) << "not a permutation";

  // Two elements owning one string would delete it twice.
  VArrayString s;
  FillTexts(s, {"a", "b", "c"});
  s.Permute(repeated);
  EXPECT_EQ(Texts(s), (Strings{"a", "b", "c"}));
  s.Permute(order);
  EXPECT_EQ(Texts(s), (Strings{"c", "a", "b"}));

  VArrayBoolean b;
  Fill(b, {true, false, false});
  b.Permute(order);
  EXPECT_EQ(Bits(b), (std::vector<bool>{false, true, false}));
  b.Reverse();
  EXPECT_EQ(Bits(b), (std::vector<bool>{false, true, false})) << "booleans do not reverse";

  VArrayLong r;
  Fill(r, {1, 2, 3, 4, 5});
  r.SetCurrent(2);
  r.Reverse();
  EXPECT_EQ(Longs(r), (Longs32{5, 4, 3, 2, 1}));
  EXPECT_EQ(r.GetCurrent(), 2);
}

// ----- Copies and element objects -------------------------------------------------

TEST_F(ArrayTest, CopiesShareNoElementObjects) {
  VArrayString a;
  FillTexts(a, {"one", "-", "three"});
  a.SetCurrent(1);
  VArrayString copy(a);
  EXPECT_EQ(copy.GetCurrent(), 3);
  EXPECT_EQ(Texts(copy), Texts(a));
  EXPECT_NE(copy.GetObjectAt(1), a.GetObjectAt(1));
  const VText changed = Text("changed");
  copy.FromString(&changed, 1);
  EXPECT_EQ(Texts(a), (Strings{"one", "-", "three"}));

  std::unique_ptr<VValue> clone(a.Clone());
  auto* cloned = static_cast<VArrayString*>(clone.get());
  EXPECT_NE(cloned->GetObjectAt(3), a.GetObjectAt(3));

  VArrayString target;
  FillTexts(target, {"x", "y"});
  ASSERT_TRUE(target.CopyFrom(&a));
  EXPECT_EQ(target.GetCurrent(), 1);
  EXPECT_EQ(Texts(target), Texts(a));
  EXPECT_NE(target.GetObjectAt(1), a.GetObjectAt(1));

  VArrayLong longs(2);
  EXPECT_FALSE(longs.CopyFrom(&a)) << "another element kind";
  EXPECT_EQ(longs.GetCount(), 2);

  const VValue* before = target.GetObjectAt(1);
  target.CloneElements();
  EXPECT_NE(target.GetObjectAt(1), before);
  EXPECT_EQ(Texts(target), Texts(a));
}

TEST_F(ArrayTest, ObjectSlots) {
  VArrayString s(3);
  auto* mine = new VText(Text("mine"));
  s.SetObjectAt(mine, 2);
  EXPECT_EQ(s.GetObjectAt(2), mine);
  s.SetObjectAt(new VLong(3), 2);  // not a string: deleted, slot unchanged
  EXPECT_EQ(s.GetObjectAt(2), mine);
  s.SetObjectAt(nullptr, 2);
  EXPECT_EQ(s.GetObjectAt(2), nullptr);

  VArrayLong longs(2);
  longs.SetObjectAt(new VText, 1);  // holds no objects: deleted
  EXPECT_EQ(longs.GetObjectAt(1), nullptr);

  FillTexts(s, {"a", "b", "c"});
  s.DeleteElementObjects(2, 10);
  EXPECT_EQ(Texts(s), (Strings{"a", "-", "-"}));

  auto* appended = new VMacText(Text("appended"));
  EXPECT_EQ(s.AppendObject(appended, false), 4);
  EXPECT_EQ(s.GetObjectAt(4), appended);
  EXPECT_EQ(longs.AppendObject(new VText, false), 3) << "added, the object deleted";
  EXPECT_EQ(longs.GetCount(), 3);
}

TEST_F(ArrayTest, AppendStoresThroughTheElementsFromOperation) {
  VArrayLong a;
  a.SetCount(2);
  a.SetCurrent(1);
  EXPECT_EQ(a.AppendLong(42, false), 3);
  EXPECT_EQ(a.AppendString(Text("17"), false), 4);
  EXPECT_EQ(a.AppendBoolean(true, false), 5);
  EXPECT_EQ(a.AppendWord(-1, false), 6);
  EXPECT_EQ(Longs(a), (Longs32{0, 0, 42, 17, 1, -1}));
  EXPECT_EQ(a.GetCurrent(), 1);

  VArrayString s;
  s.AppendString(Text("pear"), false);
  s.AppendLong(7, false);
  EXPECT_EQ(Texts(s), (Strings{"pear", "7"}));
}

TEST_F(ArrayTest, TypedBuffers) {
  const int32_t longs[] = {30, 10, 20};
  VArrayLong a;
  ASSERT_TRUE(a.SetFromLongBuffer(longs, 3));
  EXPECT_EQ(Longs(a), (Longs32{30, 10, 20}));
  EXPECT_EQ(a.GetCapacity(), 3);
  a.SetSorted(true);
  ASSERT_TRUE(a.SetFromLongBuffer(longs, 2));
  EXPECT_EQ(Longs(a), (Longs32{10, 30}));

  const int16_t words[] = {1, 2};
  EXPECT_FALSE(a.SetFromWordBuffer(words, 2)) << "words into a long array";
  EXPECT_EQ(Longs(a), (Longs32{10, 30}));

  const double reals[] = {0.5, -1.5};
  VArrayReal r;
  ASSERT_TRUE(r.SetFromRealBuffer(reals, 2));
  EXPECT_EQ(Reals(r), (std::vector<double>{0.5, -1.5}));
  VArrayWord w;
  ASSERT_TRUE(w.SetFromWordBuffer(words, 2));
  EXPECT_EQ(Longs(w), (Longs32{1, 2}));
}

}  // namespace
