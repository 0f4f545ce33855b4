#include "commands/builtin/array_declarations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/declare_commands.h"
#include "commands/builtin/dispatcher.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/pointer_record.h"
#include "language/values/array_elements.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"

namespace {

using command_test::P;
using value_test::Describe;

class DeclarationsTest : public command_test::CommandTest {
 protected:
  void Run(int16_t n, std::vector<void*> slots) {
    CurrentCommandNumber = n;
    CommandResultCell = nullptr;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  ValueCell Texts(const std::vector<std::string>& values) {
    ValueCell a;
    EXPECT_TRUE(ValueMakeArray(&a, kValText, int32_t(values.size()), false, 0, true));
    for (size_t i = 0; i < values.size(); ++i)
      SetTextArrayElement(&a, int32_t(i + 1), P(values[i]).data());
    return a;
  }
  ValueCell Longs(const std::vector<int32_t>& values) {
    ValueCell a;
    EXPECT_TRUE(ValueMakeArray(&a, kValLong, int32_t(values.size()), false, 0, true));
    for (size_t i = 0; i < values.size(); ++i)
      SetNumericArrayElement(&a, int32_t(i + 1), values[i]);
    return a;
  }
  std::string Elements(const ValueCell& a) { return command_test::ArrayElementsText(a); }
  std::string Elements(const std::string& name) { return Elements(Var(name)); }
  static int16_t FirstError() {
    return RecordedLanguageErrorCount() > 0 ? RecordedLanguageError(0).code : int16_t(0);
  }
};

TEST_F(DeclarationsTest, PlainArrays) {
  // Size 0: element 0 alone.
  Run(221, {VarParam("a"), Long(0)});
  EXPECT_EQ(Var("a").type, kValLongArray);
  EXPECT_EQ(CellCount(Var("a")), 0);

  // The same type again keeps the first elements and clears the new ones; a
  // smaller size gives up the texts of the dropped ones (the fixture counts
  // handles).
  SetVar("t", Texts({"a", "b", "c"}));
  Run(222, {VarParam("t"), Long(5)});
  EXPECT_EQ(Elements("t"), "a b c  ");
  Run(222, {VarParam("t"), Long(1)});
  EXPECT_EQ(Elements("t"), "a");
  // Another type replaces the value; a negative size leaves it.
  Run(219, {VarParam("t"), Long(2)});
  EXPECT_EQ(Elements("t"), "0 0");
  Run(221, {VarParam("t"), Long(-1)});
  EXPECT_EQ(Var("t").type, kValRealArray);
  EXPECT_EQ(FirstError(), 0);

  // Fixed-string widths: 0 gives 2-byte elements, 300 is 255.
  struct Case {
    int32_t width;
    int16_t elementBytes;
  };
  for (const Case& c : {Case{0, 2}, Case{10, 12}, Case{11, 12}, Case{300, 256}}) {
    Run(218, {Long(c.width), VarParam("s"), Long(3)});
    const ValueCell s = Var("s");
    ASSERT_EQ(s.type, kValFixedStringArray) << c.width;
    EXPECT_EQ(FixedStringWidth(CellStorage(s)), c.elementBytes) << c.width;
    EXPECT_EQ(CellCount(s), 3);
  }
  // With the host's routine a defined variable keeps its type.
  HostRuntimeHook = [](HostRequest*) {};
  SetVar("n", Longs({4}));
  Run(222, {VarParam("n"), Long(2)});
  EXPECT_EQ(FirstError(), 61);
  EXPECT_EQ(Elements("n"), "4");
  HostRuntimeHook = nullptr;
}

TEST_F(DeclarationsTest, ArraysOfRows) {
  // 2 rows and 3 columns: rows 0..2 of elements 0..3.
  Run(221, {VarParam("g"), Long(2), Long(3)});
  const ValueCell g = Var("g");
  ASSERT_EQ(g.type, kValValueArray);
  ASSERT_EQ(CellCount(g), 2);
  for (int32_t r = 0; r <= 2; ++r) {
    ValueCell row;
    ArrayGetElement(&g, r, -1, false, &row);
    EXPECT_EQ(row.type, kValLongArray) << r;
    EXPECT_EQ(CellCount(row), 3) << r;
  }
  // Again with fewer rows of texts: the rows change type, the dropped row goes.
  Run(222, {VarParam("g"), Long(1), Long(2)});
  const ValueCell h = Var("g");
  ASSERT_EQ(CellCount(h), 1);
  ValueCell row;
  ArrayGetElement(&h, 1, -1, false, &row);
  EXPECT_EQ(row.type, kValTextArray);
  EXPECT_EQ(CellCount(row), 2);
  EXPECT_EQ(FirstError(), 0);

  // No memory for a row: the variable becomes undefined, error 62.
  tbx::FailAllocation(3);
  Run(219, {VarParam("g"), Long(4), Long(4)});
  tbx::ResetMemoryControls();
  EXPECT_EQ(FirstError(), 62);
  EXPECT_EQ(Var("g").type, kValUndefined);
}

TEST_F(DeclarationsTest, ARowThatFailsWhileRowsGrowInPlaceLeavesNoRowBehind) {
  // One row of 3 longs grows in place to 4 rows of 4: whichever allocation
  // fails, the rows made before it go with the variable.
  auto growFailing = [&](int64_t n) {
    Run(221, {VarParam("g"), Long(1), Long(3)});
    tbx::FailAllocation(n);
    Run(221, {VarParam("g"), Long(4), Long(4)});
    tbx::ResetMemoryControls();
  };
  growFailing(1);  // the rows themselves cannot grow: nothing was made
  ASSERT_EQ(Var("g").type, kValUndefined);
  const int64_t live = tbx::LiveHandleCount();
  for (int64_t n = 2; n <= 8; ++n) {
    growFailing(n);
    if (Var("g").type != kValUndefined) {
      EXPECT_EQ(CellCount(Var("g")), 4) << n << ": the failure came after the last row";
      continue;
    }
    EXPECT_EQ(tbx::LiveHandleCount(), live) << n;
  }
}

TEST_F(DeclarationsTest, SortingManyArrays) {
  struct Case {
    const char* name;
    std::vector<int32_t> first;
    std::vector<uint8_t> afterFirst;  // markers after the first array
    std::vector<uint8_t> afterSecond;
    const char* wantFirst;
    const char* wantSecond;
    int16_t error;
  };
  const Case kCases[] = {
      {"ascending", {2, 1, 2}, {kMarkerAscending}, {}, "1 2 2", "b a c", 0},
      {"descending", {2, 1, 2}, {kMarkerDescending}, {}, "2 2 1", "a c b", 0},
      {"second key", {2, 1, 2}, {kMarkerAscending}, {kMarkerDescending}, "1 2 2", "b c a", 0},
      {"no key", {2, 1, 2}, {}, {}, "2 1 2", "a b c", 78},
      {"counts 5 and 6", {5, 4, 3, 2, 1, 0}, {kMarkerAscending}, {}, "5 4 3 2 1 0", "a b c", 74},
      {"two markers", {2, 1, 2}, {kMarkerAscending, kMarkerAscending}, {}, "2 1 2", "a b c", 78},
  };
  for (const Case& c : kCases) {
    ClearRecordedLanguageErrors();
    SetVar("k", Longs(c.first));
    SetVar("t", Texts({"a", "b", "c"}));
    std::vector<void*> slots{VarParam("k")};
    for (uint8_t m : c.afterFirst) slots.push_back(Marker(m));
    slots.push_back(VarParam("t"));
    for (uint8_t m : c.afterSecond) slots.push_back(Marker(m));
    Run(718, slots);
    EXPECT_EQ(Elements("k"), c.wantFirst) << c.name;
    EXPECT_EQ(Elements("t"), c.wantSecond) << c.name;
    EXPECT_EQ(FirstError(), c.error) << c.name;
  }
  ClearRecordedLanguageErrors();
  Run(718, {});
  EXPECT_EQ(FirstError(), 52);
  ClearRecordedLanguageErrors();
  SetVar("x", MakeRealCell(1));
  Run(718, {VarParam("x"), Marker(kMarkerAscending)});
  EXPECT_EQ(FirstError(), 76);
}

TEST_F(DeclarationsTest, SortingThroughPointers) {
  // A pointer array to k and t, and the directions for each.
  auto pointers = [&](const std::vector<std::string>& names) {
    ValueCell a;
    EXPECT_TRUE(ValueMakeArray(&a, kValPointer, int32_t(names.size()), false, 0, true));
    for (size_t i = 0; i < names.size(); ++i) {
      PointerTarget t;
      t.isVariable = true;
      t.variableKind = kVarProcess;
      t.name[0] = uint8_t(names[i].size());
      std::memcpy(t.name + 1, names[i].data(), names[i].size());
      ValueCell p;
      EXPECT_TRUE(MakePointerCell(t, &p));
      ArraySetElementAt(&a, int32_t(i + 1), -1, &p);
      ValueClear(&p);
    }
    return a;
  };
  struct Case {
    const char* name;
    std::vector<std::string> targets;
    std::vector<int32_t> directions;
    const char* wantFirst;
    int16_t error;
  };
  const Case kCases[] = {
      {"1 is descending", {"k", "t"}, {1, 0}, "3 2 1", 0},
      {"-1 is ascending", {"k", "t"}, {-1, 0}, "1 2 3", 0},
      {"no key sorts nothing", {"k", "t"}, {0, 0}, "2 3 1", 0},
      {"direction 2", {"k", "t"}, {2, 0}, "2 3 1", 78},
      {"counts differ", {"k", "t"}, {1}, "2 3 1", 74},
      {"undefined target", {"k", "nothing"}, {1, 0}, "2 3 1", 75},
      {"target no array", {"k", "x"}, {1, 0}, "2 3 1", 76},
  };
  for (const Case& c : kCases) {
    ClearRecordedLanguageErrors();
    SetVar("k", Longs({2, 3, 1}));
    SetVar("t", Texts({"a", "b", "c"}));
    SetVar("x", MakeRealCell(1));
    SetVar("p", pointers(c.targets));
    SetVar("d", Longs(c.directions));
    Run(718, {VarParam("p"), VarParam("d")});
    EXPECT_EQ(Elements("k"), c.wantFirst) << c.name;
    EXPECT_EQ(FirstError(), c.error) << c.name;
  }
  SetVar("k", Longs({2, 3, 1}));
  SetVar("p", pointers({"k", "t"}));
  SetVar("d", Texts({"1", "0"}));
  ClearRecordedLanguageErrors();
  Run(718, {VarParam("p"), VarParam("d")});
  EXPECT_EQ(FirstError(), 73);
}

TEST_F(DeclarationsTest, TypedVariables) {
  struct Case {
    int16_t command;
    ValueCell before;
    const char* want;
  };
  ValueCell twenty;
  twenty.type = kValText;
  ValueSetStr255(P("abcdefghijklmnopqrst").data(), &twenty);
  const Case kCases[] = {
      {285, MakeLongCell(7), "1:7"},
      {282, MakeRealCell(2.5), "9:2"},  // to the nearest, halves to even
      {282, MakeRealCell(3.5), "9:4"},
      {306, MakeRealCell(61.2), "11:61"},
      {284, MakeLongCell(7), "2:"},
      {305, MakeLongCell(1), "6:0"},
      {307, MakeRealCell(3), "4:0/0/0"},
      {282, ValueCell{}, "9:0"},  // a new variable
  };
  for (const Case& c : kCases) {
    ValueCell copy;
    ValueDuplicate(&c.before, &copy);
    SetVar("v", copy);
    Run(c.command, {VarParam("v")});
    EXPECT_EQ(Describe(Var("v")), c.want) << c.command << " " << Describe(c.before);
  }
  SetVar("v", twenty);
  Run(293, {Long(10), VarParam("v")});
  const ValueCell fixed = Var("v");
  ASSERT_EQ(fixed.type, kValFixedString);
  EXPECT_EQ(CellCapacity(fixed), 10);
  EXPECT_EQ(Describe(fixed), "24:abcdefghij");
  // A variable of the type already keeps its value, and is declared.
  SetVar("w", MakeLongCell(12));
  Run(282, {VarParam("w")});
  EXPECT_EQ(Describe(Var("w")), "9:12");
  bool declared = false;
  ValueCell shared;
  CurrentLanguageTask()->currentVariables->Get(P("w").data(), &shared, &declared, nullptr, nullptr);
  EXPECT_TRUE(declared);
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(DeclarationsTest, TypedMethodParameters) {
  ValueCell cells[4] = {ValueCell{}, MakeRealCell(1.5), MakeLongCell(2), MakeRealCell(3)};
  MethodExecContext context;
  context.parameters = cells;
  context.parameterCount = 3;
  std::vector<void*> slots{nullptr};
  refs_.emplace_back();
  MakeMethodParam(&refs_.back(), 1);
  slots[0] = &refs_.back();
  CommandFrame f = Frame(&slots);
  f.caller = &context;
  CmdDeclareVariables(&f, kValLong);
  EXPECT_EQ(Describe(cells[1]), "9:2");
  EXPECT_EQ(cells[1].reserved, 1);
  EXPECT_EQ(Describe(cells[3]), "1:3");
  // $2 and all after it.
  MakeMethodParam(&refs_.back(), -2);
  CmdDeclareVariables(&f, kValReal);
  EXPECT_EQ(Describe(cells[2]), "1:2");
  EXPECT_EQ(Describe(cells[3]), "1:3");
  EXPECT_EQ(cells[3].reserved, 0);  // already a real: untouched
}

}  // namespace
