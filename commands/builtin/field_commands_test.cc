// The commands on fields of the current record and of the selection: the
// statistics (1-4, 26-28), the last subrecord (201) and the internal field
// commands (2049, 2050, 2064, 2065).
#include "commands/builtin/field_statistics.h"
#include "commands/builtin/selection_range_arrays.h"

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/dispatcher.h"
#include "commands/host/plugin_callback.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/relations.h"
#include "engine/select/selection.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/table_test_support.h"
#include "language/runtime/command_call.h"
#include "language/runtime/command_params.h"
#include "language/runtime/language_errors.h"
#include "language/interpreter/field_values.h"
#include "language/values/value_test_support.h"
#include "language/variables/language_services.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"

namespace {

constexpr int16_t kLinesId = 2001;
// Table 1: Amount (real), Count (long integer), Span (time), Name (alpha),
// Lines (subtable {Qty long integer, Price real, Label alpha}), Data (BLOB).
enum : int16_t { kAmount = 1, kCount, kSpan, kName, kLines, kData };
enum : int16_t { kQty = 1, kPrice, kLabel };

class FieldCommandsTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    InstallSelectionAccess();
    engine_test::FieldSpecForTest lines{"Lines", kFieldSubtable};
    lines.flags = kLinesId;
    MakeTable({{"Amount", kFieldReal},
               {"Count", kFieldLongInteger},
               {"Span", kFieldTime},
               {"Name", kFieldAlpha, 20},
               lines,
               {"Data", kFieldBlob}});
    EngineAddSubtableDescriptor(
        kLinesId,
        engine_test::MakeDescriptor(
            0, {{"Qty", kFieldLongInteger}, {"Price", kFieldReal}, {"Label", kFieldAlpha, 10}}));
    ClearRecordedLanguageErrors();
    CurrentMethodContext = reinterpret_cast<MethodExecContext*>(&context_);
    LanguageTaskState* task = CurrentLanguageTask();
    savedVariables_ = task->currentVariables;
    variables_ = new VQzVariables;
    task->currentVariables = variables_;
  }
  void TearDown() override {
    CurrentLanguageTask()->currentVariables = savedVariables_;
    variables_->Release();
    ValueClear(&result_);
    if (CurrentTableState(1) && CurrentTableState(1)->currentRecord != -1) TableReleaseCurrent(1);
    CurrentMethodContext = nullptr;
    RuntimeErrorCode = 0;
    ClearRecordedLanguageErrors();
    SetSelectionAccessHooks({});
    TableTest::TearDown();
  }

  // Records with the amounts, counts and spans given, all selected.
  std::vector<int32_t> AddRecords(const std::vector<double>& amounts) {
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < amounts.size(); ++i) {
      table_test::Value a, c, t;
      a.real = amounts[i];
      c.integer = int32_t(10 * (i + 1));
      t.integer = int32_t(60 * (i + 1));
      numbers.push_back(AddRecord({a, c, t}));
    }
    SelectAllRecords(1);
    return numbers;
  }

  // A new current record whose Lines hold subrecords of the quantities (and
  // prices of half of them), linked both as all subrecords and as the
  // current sub-selection.
  void CurrentWithLines(const std::vector<int32_t>& quantities) {
    GotoRecord(1, -4, true, nullptr);
    const TbxHandle d = EngineTableDescriptor(1);
    const TbxHandle sub = EngineSubtableDescriptor(kLinesId);
    TbxHandle first, previous;
    for (const int32_t q : quantities) {
      TbxHandle h;
      ASSERT_EQ(RecordNewEmpty(sub, &h, false), 0);
      FieldValueCell qty, price;
      qty.longValue = q;
      price.real = q / 2.0;
      ASSERT_EQ(RecordSetFieldValue(sub, h, kQty, qty), 0);
      ASSERT_EQ(RecordSetFieldValue(sub, h, kPrice, price), 0);
      if (!first) {
        first = h;
      } else {
        auto* p = static_cast<RecordHeader*>(CacheHandleDeref(previous));
        p->nextAll = h.id;
        p->nextSelected = h.id;
      }
      previous = h;
    }
    const TbxHandle record = CurrentTableState(1)->record;
    FieldValueCell chain;
    chain.handle = first;
    ASSERT_EQ(RecordSetFieldValue(d, record, kLines, chain), 0);
    ASSERT_EQ(RecordSetFieldHandle(d, record, kLines, first), 0);
  }

  void* Field(int16_t field, int16_t subfield = 0) {
    refs_.emplace_back();
    CommandRefParam& p = refs_.back();
    MakeFieldParam(&p, 1, field);
    if (subfield != 0) {
      const int16_t steps = 1;
      std::memcpy(p.bytes + 6, &steps, 2);
      std::memcpy(p.bytes + 8, &subfield, 2);
    }
    return &p;
  }

  // Runs command n on one field reference, into a result preset as given.
  const ValueCell& Run(int16_t n, void* field, ValueCell preset = ValueCell{}) {
    ValueClear(&result_);
    result_ = preset;
    std::vector<void*> slots{field};
    CurrentCommandNumber = n;
    CommandResultCell = &result_;
    ExecuteCommand(slots.data(), 1);
    return result_;
  }

  // Runs an internal command on raw slots.
  void RunInternal(int16_t n, std::vector<void*> slots) {
    CurrentCommandNumber = n;
    CommandResultCell = &result_;
    ExecuteCommand(slots.data(), int16_t(slots.size()));
  }
  void* Word(int32_t v) { return reinterpret_cast<void*>(uintptr_t(uint32_t(v))); }
  void* Variable(const char* name) {
    refs_.emplace_back();
    MakeVariableParam(&refs_.back(), value_test::P(name).data(), -1, kVarProcess, nullptr);
    return &refs_.back();
  }
  void SetLong(const char* name, int32_t v) {
    ValueCell old;
    if (GetVariableValue(nullptr, kVarProcess, value_test::P(name).data(), &old, nullptr, nullptr,
                         nullptr)) {
      ValueClear(&old);
    }
    ValueCell cell = MakeLongCell(v);
    SetVariableValue(nullptr, kVarProcess, value_test::P(name).data(), &cell, nullptr, nullptr);
  }
  ValueCell VariableValue(const char* name) {
    ValueCell out;
    GetVariableValue(nullptr, kVarProcess, value_test::P(name).data(), &out, nullptr, nullptr,
                     nullptr);
    return out;
  }
  FieldValueCell Current(int16_t field) {
    FieldValueCell v;
    RecordGetFieldValue(EngineTableDescriptor(1), CurrentTableState(1)->record, field, &v);
    return v;
  }
  // A new current record whose Data holds the bytes.
  void CurrentWithData(const std::vector<uint8_t>& bytes) {
    GotoRecord(1, -4, true, nullptr);
    FieldValueCell v;
    v.handle = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(v.handle), bytes.data(), bytes.size());
    v.length = int16_t(bytes.size());
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), CurrentTableState(1)->record, kData, v),
              0);
  }
  std::vector<uint8_t> CurrentData() {
    const FieldValueCell v = Current(kData);
    int32_t size = 0;
    const auto* p = static_cast<const uint8_t*>(CacheHandlePeek(v.handle, &size));
    return p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>{};
  }

  std::deque<CommandRefParam> refs_;
  VQzVariables* variables_ = nullptr;
  VQzVariables* savedVariables_ = nullptr;
  ValueCell result_;
  int context_ = 0;
};

// A real result cell's value, NaN for any other.
double Real(const ValueCell& c) { return c.type == kValReal ? CellReal(c) : std::nan(""); }

TEST_F(FieldCommandsTest, SelectionAggregatesWithAndWithoutIndex) {
  AddRecords({2.5, -4, 7.25, 1});
  struct Case {
    int16_t command;
    double expected;
  };
  const Case cases[] = {{1, 6.75}, {2, 6.75 / 4}, {3, 7.25}, {4, -4}};
  // The real field has no index: its records are read one by one.
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Real(Run(c.command, Field(kAmount))), c.expected) << c.command;
  }
  // The long integer field through its index and, with the index pending,
  // record by record: the same answers.
  const int16_t index = IndexField(kCount);
  ASSERT_GT(index, 0);
  const Case counts[] = {{1, 100}, {2, 25}, {3, 40}, {4, 10}};
  for (const Case& c : counts) {
    EXPECT_DOUBLE_EQ(Real(Run(c.command, Field(kCount))), c.expected) << c.command;
  }
  auto* b = static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(1)));
  const int32_t at = kDescriptorHeadBytes + (kCount - 1) * kFieldDescriptorBytes + kFieldFlags;
  uint16_t flags;
  std::memcpy(&flags, b + at, 2);
  flags |= kFieldFlagIndexPending;
  std::memcpy(b + at, &flags, 2);
  for (const Case& c : counts) {
    EXPECT_DOUBLE_EQ(Real(Run(c.command, Field(kCount))), c.expected) << c.command;
  }
}

TEST_F(FieldCommandsTest, SelectionResultFollowsTheResultCellAndTheFieldType) {
  const std::vector<int32_t> numbers = AddRecords({1.5, 2.5});
  // Undefined over a time field: a time.
  const ValueCell& span = Run(1, Field(kSpan));
  EXPECT_EQ(span.type, kValTime);
  EXPECT_EQ(CellLong(span), 180);
  // A time result cell takes the sum made integral; a long integer cell is
  // left alone.
  ValueCell time = MakeLongCell(0);
  time.type = kValTime;
  EXPECT_EQ(CellLong(Run(1, Field(kAmount), time)), 4);
  EXPECT_EQ(CellLong(Run(1, Field(kAmount), MakeLongCell(99))), 99);
  // A non-numeric field gives nothing and no error.
  EXPECT_EQ(Run(1, Field(kName)).type, kValUndefined);
  EXPECT_EQ(RecordedLanguageErrorCount(), 0);
  // The current record counts with its present value.
  GotoRecord(1, numbers[0], true, nullptr);
  FieldValueCell v;
  v.real = 100;
  ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(1), CurrentTableState(1)->record, kAmount, v),
            0);
  EXPECT_DOUBLE_EQ(Real(Run(1, Field(kAmount))), 102.5);
}

TEST_F(FieldCommandsTest, EmptySelectionGivesZero) {
  AddRecords({3});
  SetSelectionSize(1, 0);
  for (int16_t n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(Real(Run(n, Field(kAmount))), 0) << n;
}

TEST_F(FieldCommandsTest, SubtableAggregates) {
  CurrentWithLines({-5, -2});
  EXPECT_DOUBLE_EQ(Real(Run(3, Field(kLines, kQty))), -2);
  EXPECT_DOUBLE_EQ(Real(Run(4, Field(kLines, kQty))), -5);
  EXPECT_DOUBLE_EQ(Real(Run(1, Field(kLines, kQty))), -7);
  EXPECT_DOUBLE_EQ(Real(Run(2, Field(kLines, kPrice))), -1.75);
  // A subfield that is no number: runtime error 3 and no result.
  EXPECT_EQ(Run(1, Field(kLines, kLabel)).type, kValUndefined);
  ASSERT_EQ(RecordedLanguageErrorCount(), 1);
  EXPECT_EQ(RecordedLanguageError(0).code, 3);
}

TEST_F(FieldCommandsTest, SubtableWithoutSubrecords) {
  CurrentWithLines({});
  EXPECT_DOUBLE_EQ(Real(Run(2, Field(kLines, kQty))), 0);
  EXPECT_DOUBLE_EQ(Real(Run(1, Field(kLines, kQty))), 0);
  EXPECT_DOUBLE_EQ(Real(Run(26, Field(kLines, kQty))), 0);
  EXPECT_DOUBLE_EQ(Real(Run(27, Field(kLines, kQty))), 0);
}

TEST_F(FieldCommandsTest, SubtableSpread) {
  CurrentWithLines({2, 4, 4, 4, 5, 5, 7, 9});
  const double variance = 32.0 / 7.0;  // 4.571428...
  EXPECT_DOUBLE_EQ(Real(Run(27, Field(kLines, kQty))), variance);
  EXPECT_DOUBLE_EQ(Real(Run(26, Field(kLines, kQty))), std::sqrt(variance));
  EXPECT_DOUBLE_EQ(Real(Run(28, Field(kLines, kQty))), 232);
  // Always a real, whatever the result cell held.
  EXPECT_EQ(Run(28, Field(kLines, kQty), MakeLongCell(1)).type, kValReal);
  // One subrecord has no spread.
  TableReleaseCurrent(1);
  CurrentWithLines({6});
  EXPECT_DOUBLE_EQ(Real(Run(27, Field(kLines, kQty))), 0);
  // A plain field leaves the result alone.
  EXPECT_EQ(Run(27, Field(kAmount)).type, kValUndefined);
}

TEST_F(FieldCommandsTest, LastSubrecordBecomesCurrent) {
  CurrentWithLines({1, 2, 3});
  const TbxHandle d = EngineTableDescriptor(1);
  const TbxHandle states = TableRelationStates(d);
  ASSERT_TRUE(states);
  const int32_t changes = RelationCounter(states, kLines, 1);
  Run(201, Field(kLines));
  const TbxHandle current = RelationCurrentSubrecord(states, kLines);
  ASSERT_TRUE(current);
  FieldValueCell qty;
  RecordGetFieldValue(EngineSubtableDescriptor(kLinesId), current, kQty, &qty);
  EXPECT_EQ(qty.longValue, 3);
  EXPECT_EQ(RelationCounter(states, kLines, 1), changes + 1);
  EXPECT_EQ(CurrentMethodContext, reinterpret_cast<MethodExecContext*>(&context_));
  // Any other field: runtime error 6.
  EXPECT_EQ(RecordedLanguageErrorCount(), 0);
  Run(201, Field(kAmount));
  ASSERT_EQ(RecordedLanguageErrorCount(), 1);
  EXPECT_EQ(RecordedLanguageError(0).code, 6);
}

TEST_F(FieldCommandsTest, InternalFieldReadAndAssign) {
  GotoRecord(1, -4, true, nullptr);
  FieldValueCell name;
  std::memcpy(name.alpha, "\005Hello", 6);
  ASSERT_EQ(
      RecordSetFieldValue(EngineTableDescriptor(1), CurrentTableState(1)->record, kName, name), 0);
  // 2049 keeps a fixed-string cell's form, cut to its capacity.
  ValueCell cell = MakeFixedStringCell(3, value_test::P("").data());
  RunInternal(2049, {Field(kName), &cell});
  EXPECT_EQ(value_test::Describe(cell),
            value_test::Describe(MakeFixedStringCell(3, value_test::P("Hel").data())));
  EXPECT_EQ(KeepFieldReadType, 0);
  // 2050 assigns and marks the table changed; a value of a type the field
  // does not take is runtime error 18.
  CurrentTableState(1)->changed = 0;
  ValueCell amount = MakeRealCell(3.5);
  RunInternal(2050, {Field(kAmount), &amount});
  EXPECT_DOUBLE_EQ(Current(kAmount).real, 3.5);
  EXPECT_EQ(CurrentTableState(1)->changed, 1);
  ValueCell when = MakeDateCell(DateRec{1, 2, 2003});
  RunInternal(2050, {Field(kAmount), &when});
  ASSERT_EQ(RecordedLanguageErrorCount(), 1);
  EXPECT_EQ(RecordedLanguageError(0).code, 18);
  EXPECT_DOUBLE_EQ(Current(kAmount).real, 3.5);
}

TEST_F(FieldCommandsTest, InternalOperatorApplies) {
  ValueCell seven = MakeLongCell(7), two = MakeLongCell(2);
  RunInternal(2060, {&seven, &two, Word(0x1000 | 16)});  // the low byte: integer division
  EXPECT_EQ(result_.type, kValLong);
  EXPECT_EQ(CellLong(result_), 3);
  ValueCell yes = MakeBooleanCell(true);
  RunInternal(2060, {&yes, &two, Word(0)});  // a boolean and a number cannot be added
  EXPECT_EQ(result_.type, kValUndefined);
  EXPECT_EQ(RecordedLanguageErrorCount(), 1);
}

TEST_F(FieldCommandsTest, BlobFieldBytes) {
  CurrentWithData({1, 2, 3});
  struct Case {
    int32_t position;
    double expected;  // the variable afterwards (-1: as it was)
  };
  const Case reads[] = {{0, 1}, {2, 3}, {3, -1}, {-1, -1}};
  for (const Case& c : reads) {
    SetLong("byte", -1);
    RunInternal(2064, {Field(kData), Variable("byte"), Word(c.position)});
    const ValueCell v = VariableValue("byte");
    EXPECT_DOUBLE_EQ(v.type == kValReal ? CellReal(v) : CellLong(v), c.expected) << c.position;
  }
  ValueCell value = MakeLongCell(0x1FF);
  RunInternal(2065, {Field(kData), &value, Word(0)});
  RunInternal(2065, {Field(kData), &value, Word(3)});
  RunInternal(2065, {Field(kData), &value, Word(-1)});
  EXPECT_EQ(CurrentData(), (std::vector<uint8_t>{0xFF, 2, 3}));
  // Without a record the byte reads as 0.
  TableReleaseCurrent(1);
  SetLong("byte", -1);
  RunInternal(2064, {Field(kData), Variable("byte"), Word(0)});
  const ValueCell v = VariableValue("byte");
  EXPECT_DOUBLE_EQ(v.type == kValReal ? CellReal(v) : CellLong(v), 0);
}

TEST_F(FieldCommandsTest, SelectionRangeIntoArrays) {
  InstallLanguageVariableServices();
  AddRecords({1.5, 2.5, 3.5, 4.5});
  auto elements = [&](const char* name) {
    const ValueCell a = VariableValue(name);
    std::vector<double> out;
    for (int32_t i = 1; IsIndexedArrayType(a.type) && i <= CellCount(a); ++i) {
      ValueCell e;
      ArrayGetElement(&a, i, -1, false, &e);
      out.push_back(e.type == kValReal ? CellReal(e) : CellLong(e));
    }
    return out;
  };
  CommandFrame f;
  std::vector<void*> all{Field(kAmount), Variable("amounts"), Field(kCount), Variable("counts")};
  f.params = all.data();
  f.count = int16_t(all.size());
  SelectionRangeToArrays(false, &f);
  EXPECT_EQ(elements("amounts"), (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
  EXPECT_EQ(elements("counts"), (std::vector<double>{10, 20, 30, 40}));
  ValueCell two = MakeLongCell(2), three = MakeLongCell(3);
  std::vector<void*> range{&two, &three, Field(kAmount), Variable("amounts")};
  f.params = range.data();
  f.count = int16_t(range.size());
  SelectionRangeToArrays(true, &f);
  EXPECT_EQ(elements("amounts"), (std::vector<double>{2.5, 3.5}));
  // A subtable field is runtime error 2 and loads nothing.
  std::vector<void*> lines{Field(kAmount), Variable("other"), Field(kLines), Variable("lines")};
  f.params = lines.data();
  f.count = int16_t(lines.size());
  f.caller = CurrentMethodContext;
  SelectionRangeToArrays(false, &f);
  ASSERT_EQ(RecordedLanguageErrorCount(), 1);
  EXPECT_EQ(RecordedLanguageError(0).code, 2);
  EXPECT_EQ(VariableValue("other").type, kValUndefined);
}

TEST_F(FieldCommandsTest, TheHostServiceLoadsNamedArrays) {
  InstallLanguageVariableServices();
  AddRecords({1.5, 2.5, 3.5, 4.5});
  // Entries of 42 bytes: the array's name, a value and a kind byte, then
  // the field at 38 and the table at 40.
  auto entries = [](std::vector<std::pair<const char*, int16_t>> named) {
    const TbxHandle h = TbxHandleNew(int32_t(42 * named.size()));
    uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(h));
    std::memset(p, 0, 42 * named.size());
    for (size_t i = 0; i < named.size(); ++i) {
      p[42 * i] = uint8_t(std::strlen(named[i].first));
      std::memcpy(p + 42 * i + 1, named[i].first, p[42 * i]);
      std::memcpy(p + 42 * i + 38, &named[i].second, 2);
      const int16_t table = 1;
      std::memcpy(p + 42 * i + 40, &table, 2);
    }
    return h;
  };
  auto call = [](TbxHandle h, int32_t count, int32_t first, int32_t last) {
    PluginParamBlock block{};
    block.paramA = first;
    block.paramB = last;
    block.paramC = count;
    block.pointer = h.id;
    PluginCallback(166, &block);
    return int16_t(block.result);
  };
  const TbxHandle two = entries({{"amounts", kAmount}, {"counts", kCount}});
  EXPECT_EQ(call(two, 2, 2, 3), 0);
  const ValueCell amounts = VariableValue("amounts");
  ASSERT_TRUE(IsIndexedArrayType(amounts.type));
  EXPECT_EQ(CellCount(amounts), 2);
  const ValueCell counts = VariableValue("counts");
  ASSERT_TRUE(IsIndexedArrayType(counts.type));
  ValueCell e;
  ArrayGetElement(&counts, 1, -1, false, &e);
  EXPECT_EQ(CellLong(e), 20);
  // More entries than the handle holds, a subtable field or a field beyond
  // the table: -1 and nothing loaded.
  const TbxHandle lines = entries({{"other", kAmount}, {"lines", kLines}});
  const TbxHandle beyond = entries({{"far", 40}});
  EXPECT_EQ(call(two, 3, 1, 4), -1);
  EXPECT_EQ(call(lines, 2, 1, 4), -1);
  EXPECT_EQ(call(beyond, 1, 1, 4), -1);
  EXPECT_EQ(VariableValue("other").type, kValUndefined);
  EXPECT_EQ(VariableValue("far").type, kValUndefined);
  // The extreme positions: the range is cut to the selection.
  struct Range {
    int32_t first, last, loaded;
  };
  for (const Range r : {Range{INT32_MIN, INT32_MAX, 4}, Range{INT32_MAX, INT32_MIN, 0},
                        Range{INT32_MIN, INT32_MIN, 0}, Range{INT32_MAX, INT32_MAX, 0},
                        Range{INT32_MIN, 2, 2}, Range{3, INT32_MAX, 2}}) {
    EXPECT_EQ(call(two, 2, r.first, r.last), 0) << r.first << ".." << r.last;
    const ValueCell loaded = VariableValue("amounts");
    ASSERT_TRUE(IsIndexedArrayType(loaded.type)) << r.first << ".." << r.last;
    EXPECT_EQ(CellCount(loaded), r.loaded) << r.first << ".." << r.last;
  }
  for (const TbxHandle h : {two, lines, beyond}) TbxHandleDispose(h);
  EXPECT_EQ(call(two, 2, 1, 4), -1) << "a handle no longer there";
}

}  // namespace
