#include "language/values/value_cell.h"

#include <gtest/gtest.h>

#include <string>

#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "language/values/value_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using value_test::Describe;
using value_test::P;
using value_test::Text;

// The sources of the conversion table.
ValueCell Source(const std::string& which) {
  if (which == "s") return MakeStringCell(P("42").data());
  if (which == "r+") return MakeRealCell(3.9);
  if (which == "r-") return MakeRealCell(-3.9);
  if (which == "t") return Text("abc");
  if (which == "d") return MakeDateCell(DateRec{1, 2, 2003});
  if (which == "b") return MakeBooleanCell(true);
  if (which == "i") return MakeIntegerCell(-2);
  if (which == "l") return MakeLongCell(70000);
  if (which == "tm") {
    ValueCell c = MakeLongCell(3600);
    c.type = kValTime;
    return c;
  }
  if (which == "f") return MakeFixedStringCell(20, P("xyz").data());
  ValueCell w;
  w.type = kValWide;
  SetCellWide(w, 7, 9);
  return w;
}

// A destination of a type, holding a value the conversion must replace.
ValueCell Destination(uint8_t type) {
  switch (type) {
    case kValString: return MakeStringCell(P("old").data());
    case kValText: return Text("old");
    case kValFixedString: return MakeFixedStringCell(10, P("old").data());
    case kValDate: return MakeDateCell(DateRec{9, 9, 1999});
    case kValWide: {
      ValueCell w;
      w.type = kValWide;
      SetCellWide(w, 5, 6);
      return w;
    }
    default: {
      ValueCell c = MakeLongCell(77);
      c.type = type;
      if (type == kValReal) SetCellReal(c, 77.0);
      if (type == kValInteger) SetCellInteger(c, 77);
      if (type == kValBoolean) c.payload[0] = 0;
      return c;
    }
  }
}

struct ConvertCase {
  uint8_t destination;
  const char* source;
  const char* without;  // the result without booleans; "-" refused
  const char* with;     // with booleans allowed
};

// Every destination of the conversion against every kind of source.
// clang-format off
const ConvertCase kConvertCases[] = {
    {0, "s", "0:42", "0:42"}, {0, "r+", "-", "-"}, {0, "t", "0:abc", "0:abc"},
    {0, "d", "-", "-"}, {0, "b", "-", "-"}, {0, "i", "-", "-"}, {0, "l", "-", "-"},
    {0, "tm", "-", "-"}, {0, "f", "0:xyz", "0:xyz"}, {0, "w", "-", "-"},

    {1, "s", "-", "-"}, {1, "r+", "1:3.9", "1:3.9"}, {1, "r-", "1:-3.9", "1:-3.9"},
    {1, "t", "-", "-"}, {1, "d", "-", "-"}, {1, "b", "-", "1:1"}, {1, "i", "1:-2", "1:-2"},
    {1, "l", "1:70000", "1:70000"}, {1, "tm", "1:3600", "1:3600"}, {1, "f", "-", "-"},
    {1, "w", "1:0", "1:0"},

    {2, "s", "2:42", "2:42"}, {2, "r+", "-", "-"}, {2, "t", "2:abc", "2:abc"},
    {2, "d", "-", "-"}, {2, "b", "-", "-"}, {2, "i", "-", "-"}, {2, "l", "-", "-"},
    {2, "tm", "-", "-"}, {2, "f", "2:xyz", "2:xyz"}, {2, "w", "-", "-"},

    {4, "s", "-", "-"}, {4, "r+", "-", "-"}, {4, "t", "-", "-"}, {4, "d", "4:1/2/2003", "4:1/2/2003"},
    {4, "b", "-", "-"}, {4, "i", "-", "-"}, {4, "l", "-", "-"}, {4, "w", "-", "-"},

    {6, "s", "-", "-"}, {6, "r+", "-", "6:1"}, {6, "r-", "-", "6:1"}, {6, "t", "-", "-"},
    {6, "d", "-", "-"}, {6, "b", "6:1", "6:1"}, {6, "i", "-", "6:1"}, {6, "l", "-", "6:1"},
    {6, "tm", "-", "6:1"}, {6, "f", "-", "-"}, {6, "w", "-", "6:1"},

    {8, "s", "-", "-"}, {8, "r+", "8:4", "8:4"}, {8, "r-", "8:-4", "8:-4"}, {8, "t", "-", "-"},
    {8, "d", "-", "-"}, {8, "b", "-", "8:1"}, {8, "i", "8:-2", "8:-2"},
    {8, "l", "8:4464", "8:4464"}, {8, "tm", "8:3600", "8:3600"}, {8, "f", "-", "-"},
    {8, "w", "8:0", "8:0"},

    {9, "s", "-", "-"}, {9, "r+", "9:4", "9:4"}, {9, "r-", "9:-4", "9:-4"}, {9, "t", "-", "-"},
    {9, "d", "-", "-"}, {9, "b", "-", "9:1"}, {9, "i", "9:-2", "9:-2"},
    {9, "l", "9:70000", "9:70000"}, {9, "tm", "9:3600", "9:3600"}, {9, "f", "-", "-"},
    {9, "w", "9:0", "9:0"},

    {11, "s", "-", "-"}, {11, "r+", "11:4", "11:4"}, {11, "r-", "11:-4", "11:-4"},
    {11, "t", "-", "-"}, {11, "b", "-", "11:1"}, {11, "i", "11:-2", "11:-2"},
    {11, "l", "11:70000", "11:70000"}, {11, "w", "11:0", "11:0"},

    {24, "s", "24:42", "24:42"}, {24, "r+", "-", "-"}, {24, "t", "24:abc", "24:abc"},
    {24, "d", "-", "-"}, {24, "b", "-", "-"}, {24, "i", "-", "-"}, {24, "l", "-", "-"},
    {24, "f", "24:xyz", "24:xyz"}, {24, "w", "-", "-"},

    {25, "s", "-", "-"}, {25, "r+", "25:0,0", "25:0,0"}, {25, "r-", "25:0,0", "25:0,0"},
    {25, "t", "-", "-"}, {25, "d", "-", "-"}, {25, "b", "-", "25:0,0"},
    {25, "i", "25:0,0", "25:0,0"}, {25, "l", "25:0,0", "25:0,0"}, {25, "tm", "25:0,0", "25:0,0"},
    {25, "f", "-", "-"}, {25, "w", "25:7,9", "25:7,9"},
};
// clang-format on

class ValueCellTest : public testing::Test {
 protected:
  void SetUp() override { handles_ = tbx::LiveHandleCount(); }
  void TearDown() override {
    tbx::ResetMemoryControls();
    EXPECT_EQ(tbx::LiveHandleCount(), handles_) << "handles leaked";
  }
  int64_t handles_ = 0;
};

TEST_F(ValueCellTest, ConvertToEveryDestinationFromEverySource) {
  for (const ConvertCase& k : kConvertCases) {
    for (const bool allow : {false, true}) {
      ValueCell source = Source(k.source);
      ValueCell d = Destination(k.destination);
      const std::string before = Describe(d);
      const bool ok = ValueConvertTo(&source, &d, allow);
      const std::string want = allow ? k.with : k.without;
      const std::string what =
          std::to_string(k.destination) + " <- " + k.source + (allow ? " with booleans" : "");
      if (want == "-") {
        EXPECT_FALSE(ok) << what;
        EXPECT_EQ(Describe(d), before) << what << ": a refused conversion changes nothing";
      } else {
        EXPECT_TRUE(ok) << what;
        EXPECT_EQ(Describe(d), want) << what;
      }
      ValueClear(&d);
      ValueClear(&source);
    }
  }
}

TEST_F(ValueCellTest, ConversionsCutStringsToTheirLimits) {
  const std::string hundred(100, 'x');
  struct Case {
    ValueCell source;
    ValueCell destination;
    size_t want;
  };
  Case cases[] = {
      {MakeStringCell(P(std::string(200, 'x')).data()), MakeStringCell(P("").data()), 81},
      {Text(hundred), MakeStringCell(P("").data()), 80},
      {Text(std::string(30, 'x')), MakeFixedStringCell(10, P("").data()), 10},
      {MakeStringCell(P(hundred).data()), MakeFixedStringCell(255, P("").data()), 100},
  };
  for (Case& k : cases) {
    ASSERT_TRUE(ValueConvertTo(&k.source, &k.destination, false));
    unsigned char out[256];
    ValueGetStr255(&k.destination, out);
    EXPECT_EQ(out[0], k.want);
    ValueClear(&k.source);
  }
}

TEST_F(ValueCellTest, DeepCopyOfNestedArrayIsIndependent) {
  ValueCell source = value_test::ValueArrayWithNestedTexts();
  ValueCell copy;
  ValueDuplicate(&source, &copy);
  ASSERT_EQ(copy.type, kValValueArray);
  EXPECT_NE(CellStorage(copy), CellStorage(source));
  // Changing the copy's nested text array leaves the source's alone.
  ValueCell nested;
  ArrayGetElement(&copy, 2, -1, false, &nested);
  ASSERT_EQ(nested.type, kValTextArray);
  SetTextArrayElement(&nested, 1, P("changed").data());
  ValueClear(&copy);
  EXPECT_EQ(value_test::NestedText(source, 2, 1), "first");
  EXPECT_EQ(value_test::NestedText(source, 1, -1), "top");
  ValueClear(&source);
}

TEST_F(ValueCellTest, DuplicationFailingAtEachAllocationLeavesUndefinedAndNothingLeaked) {
  ValueCell source = value_test::ValueArrayWithNestedTexts();
  const int64_t withSource = tbx::LiveHandleCount();
  int failures = 0;
  for (int64_t n = 1;; ++n) {
    ValueCell copy = MakeLongCell(1);
    const int64_t start = tbx::AllocationCount();
    tbx::FailAllocation(n);
    ValueDuplicate(&source, &copy);
    const bool reached = tbx::AllocationCount() - start >= n;
    tbx::ResetMemoryControls();
    if (!reached) {
      ASSERT_EQ(copy.type, kValValueArray) << "the run without a failure copies";
      ValueClear(&copy);
      break;
    }
    ++failures;
    EXPECT_EQ(copy.type, kValUndefined) << "allocation " << n;
    EXPECT_EQ(tbx::LiveHandleCount(), withSource) << "allocation " << n;
  }
  EXPECT_GE(failures, 5) << "storages and every nested handle";
  ValueClear(&source);
}

TEST_F(ValueCellTest, ClearCopyAndAssignKeepOwnership) {
  // Clearing twice is harmless; a text's handle goes with the first.
  ValueCell text = Text("hello");
  ValueClear(&text);
  ValueClear(&text);
  EXPECT_EQ(text.type, kValUndefined);
  // A text with a null handle copies as one.
  ValueCell empty;
  empty.type = kValText;
  SetCellText(empty, 4, TbxHandle{});
  ValueCell copy;
  ValueDuplicate(&empty, &copy);
  EXPECT_EQ(copy.type, kValText);
  EXPECT_EQ(CellTextLength(copy), 4);
  EXPECT_FALSE(CellTextHandle(copy));
  // Fixed strings of different capacities refuse an in-place assignment.
  ValueCell a = MakeFixedStringCell(20, P("abc").data());
  ValueCell b = MakeFixedStringCell(30, P("def").data());
  EXPECT_FALSE(ValueAssignSameType(&a, &b));
  EXPECT_EQ(Describe(b), "24:def");
  // A text assigned in place reuses the destination's handle.
  ValueCell from = Text("new text");
  ValueCell to = Text("old");
  const TbxHandle kept = CellTextHandle(to);
  EXPECT_TRUE(ValueAssignSameType(&from, &to));
  EXPECT_EQ(CellTextHandle(to), kept);
  EXPECT_EQ(Describe(to), "2:new text");
  ValueClear(&from);
  ValueClear(&to);
}

TEST_F(ValueCellTest, ValuesDifferOnlyForComparableTypes) {
  const ValueCell i1 = MakeIntegerCell(5), i2 = MakeIntegerCell(5);
  EXPECT_TRUE(ValuesDiffer(&i1, &i2)) << "integers always count as changed";
  const ValueCell l1 = MakeLongCell(5), l2 = MakeLongCell(5), l3 = MakeLongCell(6);
  EXPECT_FALSE(ValuesDiffer(&l1, &l2));
  EXPECT_TRUE(ValuesDiffer(&l1, &l3));
  const ValueCell s1 = MakeStringCell(P("ab").data()), s2 = MakeStringCell(P("ab").data());
  EXPECT_FALSE(ValuesDiffer(&s1, &s2));
  EXPECT_TRUE(ValuesDiffer(&s1, &l1));
}

}  // namespace
