#include "commands/builtin/array_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"

namespace {

using command_test::P;
using value_test::Describe;

class ArrayCommandsTest : public command_test::CommandTest {
 protected:
  std::string Run(int16_t n, std::vector<void*> slots) {
    return RunCommand(n, std::move(slots), MakeLongCell(0));
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  void* Text(const std::string& s) {
    ValueCell c;
    c.type = kValText;
    ValueSetStr255(P(s).data(), &c);
    return Value(c);
  }
  // Array variables of long integers or texts, from their elements 1..N.
  void SetLongs(const std::string& name, const std::vector<int32_t>& values) {
    ValueCell a;
    ASSERT_TRUE(ValueMakeArray(&a, kValLong, int32_t(values.size()), false, 0, true));
    for (size_t i = 0; i < values.size(); ++i) {
      const ValueCell v = MakeLongCell(values[i]);
      ArraySetElementAt(&a, int32_t(i + 1), -1, &v);
    }
    SetVar(name, a);
  }
  void SetTexts(const std::string& name, const std::vector<std::string>& values) {
    ValueCell a;
    ASSERT_TRUE(ValueMakeArray(&a, kValText, int32_t(values.size()), false, 0, true));
    for (size_t i = 0; i < values.size(); ++i)
      SetTextArrayElement(&a, int32_t(i + 1), P(values[i]).data());
    SetVar(name, a);
  }
  std::string Elements(const std::string& name) {
    return command_test::ArrayElementsText(Var(name));
  }
  static int16_t FirstError() {
    return RecordedLanguageErrorCount() > 0 ? RecordedLanguageError(0).code : int16_t(0);
  }
};

TEST_F(ArrayCommandsTest, InsertingAndDeletingElements) {
  struct Case {
    int16_t command;
    int32_t position, count;
    const char* want;
    int16_t error;
  };
  const Case kCases[] = {
      {227, 2, 2, "one   two three", 0},
      {227, 9, 1, "one two three ", 0},  // past the end: appended
      {227, 1, -3, "one two three", 0},  // a negative count inserts nothing
      {228, 2, 1, "one three", 0},
      {228, 2, 9, "one", 0},  // more than remain: up to the end
      {228, 0, 1, "one two three", 53},
      {228, 4, 1, "one two three", 53},
  };
  for (const Case& c : kCases) {
    ClearRecordedLanguageErrors();
    SetTexts("a", {"one", "two", "three"});
    Run(c.command, {VarParam("a"), Long(c.position), Long(c.count)});
    EXPECT_EQ(Elements("a"), c.want) << c.command << " " << c.position << " " << c.count;
    EXPECT_EQ(FirstError(), c.error) << c.command << " " << c.position << " " << c.count;
  }
  // The count defaults to 1.
  ClearRecordedLanguageErrors();
  SetLongs("n", {1, 2, 3});
  Run(227, {VarParam("n"), Long(1)});
  EXPECT_EQ(Elements("n"), "0 1 2 3");
  ClearRecordedLanguageErrors();
  SetVar("x", MakeRealCell(1));
  Run(227, {VarParam("x"), Long(1)});
  EXPECT_EQ(FirstError(), 52);
}

TEST_F(ArrayCommandsTest, InsertingIntoBooleansAndRows) {
  ValueCell b;
  ASSERT_TRUE(ValueMakeArray(&b, kValBoolean, 20, false, 0, true));
  for (int32_t i : {1, 3, 20}) {
    const ValueCell t = MakeBooleanCell(true);
    ArraySetElementAt(&b, i, -1, &t);
  }
  SetVar("b", b);
  Run(227, {VarParam("b"), Long(2), Long(14)});
  const ValueCell after = Var("b");
  ASSERT_EQ(CellCount(after), 34);
  std::string bits;
  for (int32_t i = 1; i <= 34; ++i) bits += GetBooleanArrayElement(&after, i) ? '1' : '0';
  EXPECT_EQ(bits, "1000000000000000100000000000000001");

  // Rows of two columns: a new row is an empty row of the same shape.
  ValueCell rows;
  rows.type = kValValueArray;
  const TbxHandle storage = TbxHandleNew(3 * kCompactCellBytes);
  SetCellStorage(rows, storage);
  SetCellCount(rows, 2);
  for (int32_t r = 0; r <= 2; ++r) {
    ValueCell row;
    ASSERT_TRUE(ValueMakeArray(&row, kValLong, 2, false, 0, true));
    const ValueCell v = MakeLongCell(r * 10);
    ArraySetElementAt(&row, 1, -1, &v);
    StoreCompactCell(row, static_cast<uint8_t*>(TbxHandleDeref(storage)) + r * kCompactCellBytes);
  }
  SetVar("rows", rows);
  Run(227, {VarParam("rows"), Long(2)});
  const ValueCell grown = Var("rows");
  ASSERT_EQ(CellCount(grown), 3);
  for (int32_t r : {1, 2, 3}) {
    ValueCell row;
    ArrayGetElement(&grown, r, -1, false, &row);
    EXPECT_EQ(row.type, kValLongArray) << r;
    EXPECT_EQ(CellCount(row), 2) << r;
    EXPECT_EQ(ArrayGetNumber(&row, 1), r == 1 ? 10 : r == 2 ? 0 : 20) << r;
  }
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(ArrayCommandsTest, SortingArraysTogether) {
  struct Case {
    std::vector<uint8_t> markers;
    const char* keys;
    const char* carried;
  };
  const Case kCases[] = {
      {{}, "1 2 3", "b c a"},
      {{kMarkerAscending}, "1 2 3", "b c a"},
      {{kMarkerDescending}, "3 2 1", "a c b"},
  };
  for (const Case& c : kCases) {
    SetLongs("k", {3, 1, 2});
    SetTexts("t", {"a", "b", "c"});
    std::vector<void*> slots{VarParam("k")};
    for (uint8_t m : c.markers) slots.push_back(Marker(m));
    slots.push_back(VarParam("t"));
    Run(229, slots);
    EXPECT_EQ(Elements("k"), c.keys);
    EXPECT_EQ(Elements("t"), c.carried);
  }
  EXPECT_EQ(FirstError(), 0);
  SetVar("x", MakeRealCell(1));
  Run(229, {VarParam("k"), VarParam("x")});
  EXPECT_EQ(FirstError(), 52);
}

TEST_F(ArrayCommandsTest, FindingValues) {
  SetLongs("n", {10, 20, 20, 40});
  SetTexts("t", {"apple", "melon", "pear"});
  struct Case {
    int16_t command;
    const char* array;
    void* value;
    int32_t start;
    const char* want;
    int16_t error;
  };
  const Case kCases[] = {
      {230, "n", Long(20), 1, "9:2", 0},     {230, "n", Long(20), 3, "9:3", 0},
      {230, "n", Long(30), 1, "9:-1", 0},    {230, "n", Long(20), -1, "9:-1", 0},
      {230, "t", Text("pear"), 1, "9:3", 0}, {230, "n", Text("x"), 1, "9:-1", 54},
      {907, "n", Long(30), 1, "9:4", 0},     {907, "n", Long(20), 1, "9:2", 0},
      {907, "n", Long(50), 1, "9:5", 0},     {907, "t", Text("banana"), 1, "9:2", 0},
      {907, "n", Long(20), -1, "9:-1", 0},
  };
  for (const Case& c : kCases) {
    ClearRecordedLanguageErrors();
    EXPECT_EQ(Run(c.command, {VarParam(c.array), c.value, Long(c.start)}), c.want)
        << c.command << " " << c.array << " " << c.start;
    EXPECT_EQ(FirstError(), c.error) << c.command << " " << c.array;
  }
  SetVar("x", MakeRealCell(1));
  EXPECT_EQ(Run(230, {VarParam("x"), Long(1)}), "9:-1");
  EXPECT_EQ(FirstError(), 52);
}

TEST_F(ArrayCommandsTest, AppendingValues) {
  // An undefined variable becomes an array of the value's type.
  DateRec d{};
  d.day = 3;
  d.month = 4;
  d.year = 2005;
  Run(911, {VarParam("dates"), Value(MakeDateCell(d))});
  EXPECT_EQ(Var("dates").type, kValDateArray);
  EXPECT_EQ(Elements("dates"), "3/4/2005");
  SetTexts("t", {"a"});
  Run(911, {VarParam("t"), Text("b")});
  EXPECT_EQ(Elements("t"), "a b");
  EXPECT_EQ(FirstError(), 0);
  // A value the kind does not take: 54, the array as it was.
  Run(911, {VarParam("t"), Long(4)});
  EXPECT_EQ(FirstError(), 54);
  EXPECT_EQ(Elements("t"), "a b");
}

TEST_F(ArrayCommandsTest, CopyingArrays) {
  SetTexts("t", {"a", "b"});
  SetLongs("n", {1});
  Run(226, {VarParam("t"), VarParam("n")});
  EXPECT_EQ(Elements("n"), "a b");
  // The copy is a copy: changing the source leaves it.
  SetTexts("t", {"c"});
  EXPECT_EQ(Elements("n"), "a b");
  EXPECT_EQ(FirstError(), 0);
  SetVar("x", MakeRealCell(1));
  Run(226, {VarParam("x"), VarParam("n")});
  EXPECT_EQ(FirstError(), 52);

  // With the host's routine the two must be of one type.
  ClearRecordedLanguageErrors();
  HostRuntimeHook = [](HostRequest*) {};
  SetLongs("n", {1});
  Run(226, {VarParam("t"), VarParam("n")});
  EXPECT_EQ(FirstError(), 61);
  EXPECT_EQ(Elements("n"), "1");
  HostRuntimeHook = nullptr;
}

}  // namespace
