// Sorting, linked arrays and searching of the value arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/values/varray_value.h"
#include "kernel/values/varray_value_test_support.h"
#include "kernel/values/vstring.h"

namespace {

using Longs32 = std::vector<int32_t>;
using Strings = std::vector<std::string>;

std::vector<bool> Bits(const VArrayBoolean& array) {
  std::vector<bool> out;
  for (int32_t i = 1; i <= array.GetCount(); ++i) out.push_back(array.GetBoolean(i));
  return out;
}

void FillLongs(VArrayLong& a, const Longs32& values) {
  a.SetCount(int32_t(values.size()));
  for (size_t i = 0; i < values.size(); ++i) a.FromLong(values[i], int32_t(i + 1));
}

// ----- Sorting one array --------------------------------------------------------

TEST_F(ArrayTest, SortLongs) {
  struct Case {
    const char* name;
    Longs32 input;
    bool descending;
    Longs32 want;
  };
  const Case cases[] = {
      {"the worked example", {5, 3, 9, 1, 7, 2, 8}, false, {1, 2, 3, 5, 7, 8, 9}},
      {"descending", {5, 3, 9, 1, 7, 2, 8}, true, {9, 8, 7, 5, 3, 2, 1}},
      {"duplicates", {4, 1, 4, 4, 0, 1, 4}, false, {0, 1, 1, 4, 4, 4, 4}},
      {"already sorted", {1, 2, 3, 4, 5, 6, 7, 8}, false, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"reversed", {8, 7, 6, 5, 4, 3, 2, 1}, false, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"all equal", {3, 3, 3, 3, 3, 3}, true, {3, 3, 3, 3, 3, 3}},
      {"extremes", {INT32_MAX, INT32_MIN, 0, -1}, false, {INT32_MIN, -1, 0, INT32_MAX}},
      {"two", {2, 1}, false, {1, 2}},
      {"one", {7}, false, {7}},
      {"none", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VArrayLong a;
    FillLongs(a, c.input);
    a.Sort(c.descending);
    EXPECT_EQ(Longs(a), c.want);
  }
}

TEST_F(ArrayTest, TheCurrentElementFollowsItsElement) {
  VArrayLong a;
  FillLongs(a, {5, 3, 9, 1, 7, 2, 8});
  a.SetCurrent(3);  // the 9
  a.Sort(false);
  EXPECT_EQ(a.GetCurrent(), 7);
  a.SetCurrent(1);  // the 1
  a.Sort(true);
  EXPECT_EQ(a.GetCurrent(), 7);
  EXPECT_EQ(a.GetLong(-1), 1);
}

// Random arrays of every sortable class against std::sort of the same values.
TEST_F(ArrayTest, SortMatchesTheStandardSortOnRandomArrays) {
  std::mt19937 rng(20240611);
  for (int32_t size : {3, 6, 17, 100, 1000, 5000}) {
    SCOPED_TRACE(size);
    // Words over a small range, so that runs of equal values are common.
    std::vector<int16_t> words(static_cast<size_t>(size));
    for (int16_t& w : words) w = int16_t(int32_t(rng() % 61) - 30);
    VArrayWord w;
    ASSERT_TRUE(w.SetFromWordBuffer(words.data(), size));
    w.Sort(false);
    std::sort(words.begin(), words.end());
    std::vector<int32_t> wantWords(words.begin(), words.end());
    EXPECT_EQ(Longs(w), wantWords);

    std::vector<double> reals(static_cast<size_t>(size));
    for (double& r : reals) r = double(int32_t(rng())) / 1000.0;
    VArrayReal r;
    ASSERT_TRUE(r.SetFromRealBuffer(reals.data(), size));
    r.Sort(true);
    std::sort(reals.begin(), reals.end(), std::greater<>());
    EXPECT_EQ(Reals(r), reals);

    std::vector<DateRec> dates(static_cast<size_t>(size));
    VArrayDate d(size);
    for (int32_t i = 0; i < size; ++i) {
      dates[size_t(i)] =
          DateRec{int16_t(1 + rng() % 28), int16_t(1 + rng() % 12), int16_t(1990 + rng() % 5)};
      d.FromDate(dates[size_t(i)], i + 1);
    }
    d.Sort(false);
    std::sort(dates.begin(), dates.end(), [](const DateRec& a, const DateRec& b) {
      return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
    });
    for (int32_t i = 0; i < size; ++i) {
      DateRec got;
      d.GetDate(&got, i + 1);
      ASSERT_EQ(got, dates[size_t(i)]) << "element " << i + 1;
    }
  }
}

TEST_F(ArrayTest, SortStringsWithoutCaseMissingFirst) {
  VArrayString s;
  FillTexts(s, {"pear", "-", "Apple", "banana", "apple"});
  s.Sort(false);
  const Strings got = Texts(s);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "-");
  EXPECT_EQ(Strings(got.begin() + 3, got.end()), (Strings{"banana", "pear"}));
  Strings apples(got.begin() + 1, got.begin() + 3);
  std::sort(apples.begin(), apples.end());
  EXPECT_EQ(apples, (Strings{"Apple", "apple"}));  // equal without case: either order
  s.Sort(true);
  EXPECT_EQ(Texts(s).front(), "pear");
  EXPECT_EQ(Texts(s).back(), "-");
  for (int32_t i = 1; i < s.GetCount(); ++i) EXPECT_GE(s.CompareElements(i, i + 1), 0);
}

TEST_F(ArrayTest, BooleansAndPicturesDoNotSort) {
  VArrayBoolean b;
  Fill(b, {true, false, true});
  b.Sort(false);
  EXPECT_EQ(Bits(b), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(b.CompareElements(1, 2), 0);

  VArrayImage p(6);
  for (int32_t i = 1; i <= 6; ++i) p.SetObjectAt(new FakeImage(i), i);
  p.Sort(false);
  for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(static_cast<FakeImage*>(p.GetObjectAt(i))->id(), i);
}

// ----- Linked arrays --------------------------------------------------------------

TEST_F(ArrayTest, LinkedArraysReorderTogether) {
  VArrayLong keys;
  FillLongs(keys, {5, 3, 9});
  VArrayString names;
  FillTexts(names, {"five", "three", "nine"});
  VArrayBoolean flags;
  Fill(flags, {true, false, true});
  names.LinkTo(&keys);
  flags.LinkTo(&keys);
  names.SetCurrent(1);

  keys.Sort(false);
  EXPECT_EQ(Longs(keys), (Longs32{3, 5, 9}));
  EXPECT_EQ(Texts(names), (Strings{"three", "five", "nine"}));
  EXPECT_EQ(Bits(flags), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(names.GetCurrent(), 1) << "only the sorted array's current element follows";

  names.Sort(true);  // any array of the chain drives the others
  EXPECT_EQ(Texts(names), (Strings{"three", "nine", "five"}));
  EXPECT_EQ(Longs(keys), (Longs32{3, 9, 5}));
  EXPECT_EQ(Bits(flags), (std::vector<bool>{false, true, true}));
}

TEST_F(ArrayTest, ALinkedArrayOfAnotherCountStopsTheSort) {
  VArrayLong a;
  FillLongs(a, {3, 2, 1});
  VArrayLong b;
  FillLongs(b, {1, 2, 3, 4});
  b.LinkTo(&a);
  a.Sort(false);
  b.Sort(false);
  EXPECT_EQ(Longs(a), (Longs32{3, 2, 1}));
  EXPECT_EQ(Longs(b), (Longs32{1, 2, 3, 4}));
}

TEST_F(ArrayTest, AppendWithTheAlsoLinkedFlagGrowsTheOtherArrays) {
  VArrayLong keys;
  FillLongs(keys, {1, 2});
  VArrayString names;
  FillTexts(names, {"one", "two"});
  VArrayLong longer;
  FillLongs(longer, {7, 7, 7, 7});
  VArrayLong shorter;
  FillLongs(shorter, {7});
  names.LinkTo(&keys);
  longer.LinkTo(&keys);
  shorter.LinkTo(&keys);

  EXPECT_EQ(keys.AppendLong(42, true), 3);
  EXPECT_EQ(Texts(names), (Strings{"one", "two", "-"}));
  EXPECT_EQ(Longs(longer), (Longs32{7, 7, 0, 7, 7})) << "inserted at the same index";
  EXPECT_EQ(Longs(shorter), (Longs32{7})) << "too short for that index";

  EXPECT_EQ(keys.AppendLong(43, false), 4);
  EXPECT_EQ(names.GetCount(), 3);

  // names is one shorter than keys now: keys gets its element at index 4.
  EXPECT_EQ(names.AppendString(Text("four"), true), 4);
  EXPECT_EQ(Longs(keys), (Longs32{1, 2, 42, 0, 43}));
}

TEST_F(ArrayTest, InsertingAndDeletingDoNotFollowTheLinks) {
  VArrayLong a;
  FillLongs(a, {1, 2, 3});
  VArrayLong b;
  FillLongs(b, {4, 5, 6});
  b.LinkTo(&a);
  a.InsertElements(1, 1, false);
  a.DeleteElements(3, 1);
  EXPECT_EQ(Longs(a), (Longs32{0, 1, 3}));
  EXPECT_EQ(Longs(b), (Longs32{4, 5, 6}));
}

TEST_F(ArrayTest, LinkToJoinsAndLeavesOneChain) {
  VArrayLong a, b, c;
  b.LinkTo(&a);
  c.LinkTo(&b);  // joins the chain b is in
  ASSERT_NE(a.GetLinkedArrays(), nullptr);
  EXPECT_EQ(a.GetLinkedArrays(), b.GetLinkedArrays());
  EXPECT_EQ(a.GetLinkedArrays(), c.GetLinkedArrays());
  EXPECT_EQ(a.GetLinkedArrays()->GetCount(), 3);

  b.LinkTo(nullptr);
  EXPECT_EQ(b.GetLinkedArrays(), nullptr);
  EXPECT_EQ(a.GetLinkedArrays()->GetCount(), 2);
  c.LinkTo(nullptr);  // a is left alone: the chain goes
  EXPECT_EQ(a.GetLinkedArrays(), nullptr);
  EXPECT_EQ(c.GetLinkedArrays(), nullptr);

  a.LinkTo(&a);
  EXPECT_EQ(a.GetLinkedArrays(), nullptr);

  {
    VArrayLong d;
    d.LinkTo(&a);
    EXPECT_EQ(a.GetLinkedArrays()->GetCount(), 2);
  }  // d leaves the chain when destroyed
  EXPECT_EQ(a.GetLinkedArrays(), nullptr);

  b.LinkTo(&a);
  c.LinkTo(&a);
  {
    VArrayLong e;
    e.LinkTo(&a);
  }
  EXPECT_EQ(a.GetLinkedArrays()->GetCount(), 3);
  a.LinkTo(&c);  // leaves and joins again
  EXPECT_EQ(c.GetLinkedArrays()->GetCount(), 3);
}

// ----- Searching ----------------------------------------------------------------

TEST_F(ArrayTest, FindInNumberArrays) {
  struct Case {
    const char* name;
    int32_t value, start;
    bool forward;
    int32_t test, want;
  };
  // Over the long array 4, 8, 2, 8.
  const Case cases[] = {
      {"equal", 8, 1, true, 0, 2},
      {"equal from 3", 8, 3, true, 0, 4},
      {"equal backwards", 8, 3, false, 0, 2},
      {"smaller", 5, 1, true, 1, 1},
      {"smaller from 2", 5, 2, true, 1, 3},
      {"not greater", 2, 1, true, 2, 3},
      {"not smaller", 5, 1, true, -2, 2},
      {"greater backwards", 4, 4, false, -1, 4},
      {"greater backwards from 3", 4, 3, false, -1, 2},
      {"none", 9, 1, true, 0, -1},
      {"start beyond the count", 4, 5, true, 0, -1},
      {"start before the first", 4, 0, true, 0, -1},
      {"unknown test", 4, 1, true, 7, -1},
  };
  VArrayLong a;
  FillLongs(a, {4, 8, 2, 8});
  for (const Case& c : cases) {
    EXPECT_EQ(a.Find(c.value, c.start, c.forward, c.test), c.want) << c.name;
  }
  VArrayLong empty;
  EXPECT_EQ(empty.Find(0, 1, true, 0), -1);
}

TEST_F(ArrayTest, FindInWordArraysAlwaysScansForwards) {
  VArrayWord w;
  Fill(w, {4, 8, 2});
  EXPECT_EQ(w.Find(5, 1, true, 1), 1);  // 4 < 5
  EXPECT_EQ(w.Find(4, 3, false, 1), 3) << "from 3 on, not back to 1";
  EXPECT_EQ(w.Find(4, 3, false, 0), -1);
}

TEST_F(ArrayTest, FindInAKeptSortedArrayUsesBisectionFromTheStartOnly) {
  VArrayLong a;
  FillLongs(a, {1, 3, 5, 7, 9});
  a.SetSorted(true);
  for (int32_t v : {1, 3, 5, 7, 9}) EXPECT_EQ(a.Find(v, 1, true, 0), (v + 1) / 2);
  EXPECT_EQ(a.Find(4, 1, true, 0), -1);

  // Out of order behind the array's back, so that the two searches differ.
  auto* raw = static_cast<int32_t*>(a.LockElements());
  raw[0] = 1, raw[1] = 5, raw[2] = 2, raw[3] = 3, raw[4] = 4;
  a.UnlockElements();
  EXPECT_EQ(a.Find(5, 1, true, 0), -1) << "the bisection misses the 5";
  EXPECT_EQ(a.Find(5, 2, true, 0), 2) << "a scan from 2 finds it";
  EXPECT_EQ(a.Find(5, 1, true, -2), 2) << "other tests scan";

  VArrayWord w;
  Fill(w, {1, 2});
  w.SetSorted(true);
  auto* words = static_cast<int16_t*>(w.LockElements());
  words[0] = 2, words[1] = 1;
  w.UnlockElements();
  EXPECT_EQ(w.Find(1, 1, true, 0), -1) << "forward allows the bisection";
  EXPECT_EQ(w.Find(1, 1, false, 0), 2) << "without it the word array scans";
}

TEST_F(ArrayTest, FindInDateAndRealArrays) {
  VArrayDate d;
  Fill(d, {DateRec{1, 1, 2000}, DateRec{1, 6, 2001}, DateRec{1, 1, 2002}});
  EXPECT_EQ(d.Find(DateRec{1, 6, 2001}), 2);
  EXPECT_EQ(d.Find(DateRec{31, 12, 2001}, 3, false, 1), 2) << "before the end of 2001, backwards";
  EXPECT_EQ(d.Find(DateRec{2, 1, 2000}, 1, true, -1), 2);

  VArrayReal r;
  Fill(r, {0.5, 1.5, 2.5});
  EXPECT_EQ(r.Find(1.5), 2);
  EXPECT_EQ(r.Find(2.0, 3, false, 2), 2);
}

TEST_F(ArrayTest, FindInStringArrays) {
  struct Case {
    const char* name;
    const char* value;
    int32_t start;
    bool forward;
    int32_t test, want;
  };
  // Over pear, plum, -, apple; the string array reads tests 1 and 2 as
  // "element greater (or equal)".
  const Case cases[] = {
      {"equal without case", "PLUM", 1, true, 0, 2},
      {"greater: pear already is", "peach", 1, true, 1, 1},
      {"greater from 2", "peach", 2, true, 1, 2},
      {"greater skips the missing one", "aardvark", 3, true, 1, 4},
      {"not smaller", "plum", 1, true, 2, 2},
      {"smaller stops at the missing one", "apple", 1, true, -1, 3},
      {"not greater backwards", "apricot", 4, false, -2, 4},
      {"equal skips the missing one", "apple", 2, true, 0, 4},
      {"none", "zebra", 1, true, 0, -1},
      {"start 0", "pear", 0, true, 0, -1},
      {"start beyond", "pear", 5, true, 0, -1},
  };
  VArrayString s;
  FillTexts(s, {"pear", "plum", "-", "apple"});
  for (const Case& c : cases) {
    EXPECT_EQ(s.Find(Text(c.value), c.start, c.forward, c.test), c.want) << c.name;
  }

  VArrayString sorted;
  FillTexts(sorted, {"-", "b", "d", "f"});
  sorted.SetSorted(true);
  EXPECT_EQ(sorted.Find(Text("D")), 3);
  EXPECT_EQ(sorted.Find(Text("c")), -1);
}

TEST_F(ArrayTest, FindValueTakesTheValueInTheElementType) {
  VArrayWord w;
  Fill(w, {4, 8, 2});
  const VLong eight(8);
  const VText two = Text("2");
  EXPECT_EQ(w.FindValue(&eight, 1, true, 0), 2);
  EXPECT_EQ(w.FindValue(&two, 1, true, 0), 3);
  EXPECT_EQ(w.FindValue(nullptr, 1, true, 0), -1);

  VArrayString s;
  FillTexts(s, {"1", "8"});
  EXPECT_EQ(s.FindValue(&eight, 1, true, 0), 2) << "the value's text";

  VArrayBoolean b;
  Fill(b, {false, true, false});
  const VBoolean yes(true);
  EXPECT_EQ(b.FindValue(&yes, 1, true, 0), 2);
  EXPECT_EQ(b.Find(false, 3, false), 3);
  EXPECT_EQ(b.Find(true, 1, false), -1);
  EXPECT_EQ(b.Find(true, 4, true), -1);

  VArrayImage p(1);
  const FakeImage picture(1);
  p.SetObjectAt(picture.Clone(), 1);
  EXPECT_EQ(p.FindValue(&picture, 1, true, 0), -1);
}

}  // namespace
