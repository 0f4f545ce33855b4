#include "commands/builtin/structure_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/builtin/dispatcher.h"
#include "engine/records/table_states.h"
#include "engine/datafile/data_file.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "engine/records/table_list_load.h"
#include "language/interpreter/pointer_record.h"
#include "language/tokens/tokenizer.h"
#include "language/values/array_elements.h"
#include "maintenance/open/database_files.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tests/fixtures/structure_builder.h"

namespace {

using command_test::P;
using value_test::Describe;
using value_test::FromP;

// The pseudo resource manager's private folder and fake clock, borrowed from
// its own fixture.
struct StructureFiles : pseudo_test::PseudoTest {
  void TestBody() override {}
  using PseudoTest::FileSpecOf;
  using PseudoTest::SetUp;
  using PseudoTest::TearDown;
};

fixtures::FieldDef Field(const char* name, uint8_t type, bool indexed = false,
                         bool unique = false) {
  fixtures::FieldDef f;
  f.name = name;
  f.type = type;
  f.alphaLength = 30;
  f.indexed = indexed;
  f.unique = unique;
  return f;
}

void Put16(TbxHandle h, int32_t at, uint16_t v) {
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(h)) + at, &v, 2);
}
int32_t FieldAt(int16_t field, int32_t offset) {
  return kDescriptorHeadBytes + kFieldDescriptorBytes * (field - 1) + offset;
}

// Three tables: People {Name (alpha, indexed, unique), Age (long), Secret
// (alpha, invisible), Kids (subtable {First, Born})}, Orders {Buyer (long,
// related to People's Age)} and Archive (invisible) {Note}.
class StructureCommandsTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    files_.SetUp();
    fixtures::FieldDef kids = Field("Kids", kFieldSubtable);
    kids.subfields = {Field("First", kFieldAlpha), Field("Born", kFieldDate)};
    ref_ = fixtures::BuildStructure(
        files_.FileSpecOf("Base.QzB"),
        {{"People",
          {Field("Name", kFieldAlpha, true, true), Field("Age", kFieldLongInteger),
           Field("Secret", kFieldAlpha), kids}},
         {"Orders", {Field("Buyer", kFieldLongInteger)}},
         {"Archive", {Field("Note", kFieldAlpha)}}});
    ASSERT_GT(ref_, 0);
    gDatabaseFiles.structureRef = ref_;
    ASSERT_EQ(EngineLoadTables(ref_), 0);
    const TbxHandle people = EngineTableDescriptor(1);
    Put16(people, FieldAt(3, kFieldFlags), kFieldFlagInvisible);
    const TbxHandle orders = EngineTableDescriptor(2);
    Put16(orders, FieldAt(1, kFieldRelTable), 1);
    Put16(orders, FieldAt(1, kFieldRelField), 2);
    static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(3)))[kDescHeadTableFlags] =
        kTableFlagInvisible;
    SetVar("OK", MakeLongCell(-1));
    ClearRecordedLanguageErrors();
  }
  void TearDown() override {
    ReleaseProcessRelationStates();
    CurrentEngineProcess()->tables.clear();
    EngineClearTables();
    PseudoCloseResFile(ref_, false);
    gDatabaseFiles = DatabaseFiles{};
    SetRunningDefaultTable(0);
    files_.TearDown();
    CommandTest::TearDown();
  }

  std::string Run(int16_t n, std::vector<void*> slots, ValueCell preset = ValueCell{}) {
    return RunCommand(n, std::move(slots), preset);
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  // A pointer value (kept by the fixture, released at the end).
  void* Pointer(const PointerTarget& t) {
    ValueCell c;
    EXPECT_TRUE(MakePointerCell(t, &c));
    return Value(c);
  }
  void* TablePointer(int16_t table) {
    PointerTarget t;
    t.table = table;
    return Pointer(t);
  }
  void* FieldRef(int16_t table, int16_t field) {
    refs_.emplace_back();
    MakeFieldParam(&refs_.back(), table, field);
    return &refs_.back();
  }
  PointerTarget ResultPointer() {
    PointerTarget t;
    EXPECT_TRUE(PointerCellTarget(&result_, &t));
    return t;
  }
  static int16_t FirstError() {
    return RecordedLanguageErrorCount() > 0 ? RecordedLanguageError(0).code : int16_t(0);
  }
  // Element i of a text or numeric array variable, described.
  std::string Element(const std::string& name, int32_t i) {
    const ValueCell a = Var(name);
    ValueCell e;
    ArrayGetElement(&a, i, -1, false, &e);
    const std::string out = Describe(e);
    ValueClear(&e);
    return out;
  }
  int32_t Count(const std::string& name) {
    const ValueCell a = Var(name);
    return IsIndexedArrayType(a.type) ? CellCount(a) : -1;
  }
  int32_t Ok() { return CellLong(Var("OK")); }

  StructureFiles files_;
  int16_t ref_ = 0;
};

TEST_F(StructureCommandsTest, TablesByNumberAndByPointer) {
  EXPECT_EQ(Run(254, {}), "1:3");
  EXPECT_EQ(Run(255, {Long(1)}), "1:4");
  EXPECT_EQ(Run(256, {Long(2)}), "2:Orders");
  EXPECT_EQ(Run(256, {TablePointer(1)}), "2:People");

  // 252 given 3 returns a pointer; 252 given that pointer returns 3.
  Run(252, {Long(3)});
  ASSERT_EQ(result_.type, kValPointer);
  const PointerTarget t = ResultPointer();
  EXPECT_FALSE(t.isVariable);
  EXPECT_EQ(t.table, 3);
  EXPECT_EQ(t.field, 0);
  EXPECT_EQ(Run(252, {Pointer(t)}), "1:3");
  EXPECT_EQ(FirstError(), 0);

  // A by-name pointer, or one with no record, leaves the result as preset.
  PointerTarget byName;
  byName.isVariable = true;
  byName.name[0] = 1;
  byName.name[1] = 'v';
  ValueCell empty;
  empty.type = kValPointer;
  for (void* p : {Pointer(byName), Value(empty)})
    EXPECT_EQ(Run(255, {p}, MakeLongCell(-7)), "9:-7");
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(StructureCommandsTest, TableNumbersOutOfRange) {
  struct Case {
    int16_t command;
    bool pointer;
    int16_t table;
    int16_t error;
  };
  const Case kCases[] = {
      {252, false, 0, 53}, {255, false, 4, 53}, {256, false, -1, 53},
      {252, true, 4, 17},  {255, true, 0, 17},  {256, true, 9, 17},
  };
  for (const Case& c : kCases) {
    ClearRecordedLanguageErrors();
    Run(c.command, {c.pointer ? TablePointer(c.table) : Long(c.table)}, MakeLongCell(-7));
    EXPECT_EQ(FirstError(), c.error) << c.command << " " << c.table;
    EXPECT_EQ(Describe(result_), "9:-7") << c.command << " " << c.table;
  }
}

TEST_F(StructureCommandsTest, FieldsAndSubfields) {
  EXPECT_EQ(Run(257, {Long(1), Long(2)}), "2:Age");
  EXPECT_EQ(Run(257, {Long(1), Long(4), Long(2)}), "2:Born");

  Run(253, {Long(1), Long(4), Long(1)});
  const PointerTarget sub = ResultPointer();
  EXPECT_EQ(sub.table, 1);
  EXPECT_EQ(sub.field, 4);
  ASSERT_EQ(sub.pathLength, 1);
  EXPECT_EQ(sub.path[0], 1);
  Run(253, {Long(2), Long(1)});
  const PointerTarget buyer = ResultPointer();
  EXPECT_EQ(buyer.pathLength, 0);
  EXPECT_EQ(Run(253, {Pointer(buyer)}), "1:1");
  EXPECT_EQ(Run(257, {Pointer(buyer)}), "2:Buyer");
  // A table pointer names no field: the empty text.
  EXPECT_EQ(Run(257, {TablePointer(1)}), "2:");
  // A by-name pointer: the empty text for both commands.
  PointerTarget byName;
  byName.isVariable = true;
  EXPECT_EQ(Run(257, {Pointer(byName)}), "2:");
  EXPECT_EQ(Run(253, {Pointer(byName)}), "2:");
  EXPECT_EQ(FirstError(), 0);

  struct Case {
    std::vector<int32_t> args;
  };
  const Case kBad[] = {
      {{1, 0}},    {{1, 5}}, {{0, 1}}, {{1, 2, 1}},  // a subfield of a field that is no subtable
      {{1, 4, 3}},                                   // the subtable has two fields
  };
  for (const Case& c : kBad) {
    for (int16_t command : {253, 257}) {
      ClearRecordedLanguageErrors();
      std::vector<void*> slots;
      for (int32_t a : c.args) slots.push_back(Long(a));
      Run(command, slots);
      EXPECT_EQ(FirstError(), 53) << command << " " << c.args[0] << "," << c.args[1];
    }
  }
}

TEST_F(StructureCommandsTest, FieldPropertiesIntoVariables) {
  SetVar("type", MakeLongCell(-1));
  SetVar("length", MakeRealCell(-1));
  SetVar("indexed", MakeBooleanCell(false));
  SetVar("unique", MakeBooleanCell(false));
  SetVar("hidden", MakeBooleanCell(true));
  auto outputs = [&] {
    return std::vector<void*>{VarParam("type"), VarParam("length"), VarParam("indexed"),
                              VarParam("unique"), VarParam("hidden")};
  };
  auto read = [&] {
    return Describe(Var("type")) + " " + Describe(Var("length")) + " " + Describe(Var("indexed")) +
           " " + Describe(Var("unique")) + " " + Describe(Var("hidden"));
  };
  std::vector<void*> slots{Long(1), Long(1)};
  for (void* o : outputs()) slots.push_back(o);
  Run(258, slots);
  EXPECT_EQ(read(), "9:0 1:30 6:1 6:1 6:0");

  // Through a field pointer the outputs start at the second parameter; the
  // alpha length of a field that is not alpha is 0.
  PointerTarget secret;
  secret.table = 1;
  secret.field = 3;
  slots = {Pointer(secret)};
  for (void* o : outputs()) slots.push_back(o);
  Run(258, slots);
  EXPECT_EQ(read(), "9:0 1:30 6:0 6:0 6:1");
  slots = {Long(1), Long(2), VarParam("type"), VarParam("length")};
  Run(258, slots);
  EXPECT_EQ(read(), "9:9 1:0 6:0 6:0 6:1");

  // Field 0, or a table out of range: nothing assigned, no error.
  for (int32_t table : {1, 7}) {
    slots = {Long(table), Long(0), VarParam("type")};
    Run(258, slots);
    EXPECT_EQ(Describe(Var("type")), "9:9");
  }
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(StructureCommandsTest, TableAndFieldLists) {
  SetVar("names", ValueCell{});
  SetVar("numbers", ValueCell{});
  Run(803, {VarParam("names"), VarParam("numbers")});
  // The invisible Archive is left out.
  ASSERT_EQ(Count("names"), 2);
  ASSERT_EQ(Count("numbers"), 2);
  EXPECT_EQ(Element("names", 2), "2:Orders");
  EXPECT_EQ(Element("numbers", 2), "1:2");
  EXPECT_EQ(Ok(), 1);

  // People's fields without the invisible Secret; a subtable field lists its
  // subtable.
  Run(804, {FieldRef(1, 0), VarParam("names"), VarParam("numbers")});
  ASSERT_EQ(Count("names"), 3);
  EXPECT_EQ(Element("names", 3), "2:Kids");
  EXPECT_EQ(Element("numbers", 3), "1:4");
  Run(804, {FieldRef(1, 4), VarParam("names"), VarParam("numbers")});
  ASSERT_EQ(Count("names"), 2);
  EXPECT_EQ(Element("names", 1), "2:First");
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(FirstError(), 0);

  // A field that is no subtable: error 6 and OK 0; an unknown table: OK 0.
  Run(804, {FieldRef(1, 2), VarParam("names"), VarParam("numbers")});
  EXPECT_EQ(FirstError(), 6);
  EXPECT_EQ(Ok(), 0);
  ClearRecordedLanguageErrors();
  Run(803, {VarParam("names"), VarParam("numbers")});
  Run(804, {FieldRef(9, 0), VarParam("names"), VarParam("numbers")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(FirstError(), 0);
}

TEST_F(StructureCommandsTest, AllTablesInvisibleGiveEmptyArrays) {
  for (int16_t t = 1; t <= 2; ++t)
    static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(t)))[kDescHeadTableFlags] =
        kTableFlagInvisible;
  SetVar("names", ValueCell{});
  SetVar("numbers", ValueCell{});
  Run(803, {VarParam("names"), VarParam("numbers")});
  EXPECT_EQ(Count("names"), 0);
  EXPECT_EQ(Count("numbers"), 0);
  EXPECT_EQ(Ok(), 1);
}

TEST_F(StructureCommandsTest, RelationOverrides) {
  // Orders' Buyer holds a relation: 3 makes its many side automatic.
  Run(919, {FieldRef(2, 1), Long(0), Long(3)});
  EXPECT_EQ(Ok(), 1);
  const TbxHandle orders = TableRelationStates(EngineTableDescriptor(2));
  EXPECT_EQ(RelationManyOverride(orders, 1), kRelationAutomatic);
  EXPECT_EQ(RelationOneOverride(orders, 1), kRelationFollowStructure);
  // A whole table: every relation of it; 1 goes back to the structure's.
  Run(919, {FieldRef(2, 0), Long(2), Long(1)});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(RelationOneOverride(orders, 1), kRelationManual);
  EXPECT_EQ(RelationManyOverride(orders, 1), kRelationFollowStructure);
  EXPECT_EQ(FirstError(), 0);

  struct Case {
    void* reference;
    int32_t one, many;
    int16_t error;
  };
  const Case kCases[] = {
      {FieldRef(2, 1), 4, 0, 48}, {FieldRef(2, 1), 0, -1, 48},
      {FieldRef(1, 2), 2, 2, 16},  // Age starts no relation
      {FieldRef(9, 0), 2, 2, 2},  {Long(2), 2, 2, 2},
      {FieldRef(9, 0), 0, 0, 0},  // both 0: nothing happens
  };
  for (const Case& c : kCases) {
    ClearRecordedLanguageErrors();
    Run(919, {c.reference, Long(c.one), Long(c.many)});
    EXPECT_EQ(FirstError(), c.error) << c.one << " " << c.many;
    EXPECT_EQ(Ok(), 0) << c.one << " " << c.many;
  }
}

TEST_F(StructureCommandsTest, RelationModesAsTheProcessOrTheStructureSetsThem) {
  SetVar("one", MakeLongCell(0));
  SetVar("many", MakeLongCell(0));
  // As the process sets them: 1 following the structure until 919 changes it.
  Run(920, {FieldRef(2, 1), VarParam("one"), VarParam("many")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(CellLong(Var("one")), 1);
  EXPECT_EQ(CellLong(Var("many")), 1);
  Run(919, {FieldRef(2, 1), Long(2), Long(3)});
  Run(920, {FieldRef(2, 1), VarParam("one"), VarParam("many")});
  EXPECT_EQ(CellLong(Var("one")), 2);
  EXPECT_EQ(CellLong(Var("many")), 3);
  // With the marker: whether each side is followed automatically (the
  // structure's flags, which the overrides stand in for).
  Run(920, {FieldRef(2, 1), VarParam("one"), VarParam("many"), Marker(kMarkerObjectName)});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(CellLong(Var("one")), 2);
  EXPECT_EQ(CellLong(Var("many")), 3);
  EXPECT_EQ(FirstError(), 0);

  struct Case {
    void* reference;
    int16_t error;
  };
  const Case kCases[] = {
      {FieldRef(1, 2), 16},  // Age starts no relation
      {FieldRef(1, 4), 16},  // Kids is a subtable
      {FieldRef(9, 1), 2},   // no such table
      {FieldRef(2, 0), 2},   // a table, no field
      {Long(2), 2},
  };
  for (const Case& c : kCases) {
    ClearRecordedLanguageErrors();
    Run(920, {c.reference, VarParam("one"), VarParam("many")});
    EXPECT_EQ(FirstError(), c.error);
    EXPECT_EQ(Ok(), 0);
  }
}

TEST_F(StructureCommandsTest, RecordsOfATable) {
  // No data file is open: the table has no records of its own.
  EXPECT_EQ(Run(83, {FieldRef(1, 0)}), "1:0");
  // Inside a transaction the process's own new records count, for the table
  // named or the default table.
  CurrentTableState(1)->transactionAddedCount = 2;
  CurrentEngineProcess()->transactionActive = 1;
  EXPECT_EQ(Run(83, {FieldRef(1, 0)}), "1:2");
  SetRunningDefaultTable(1);
  EXPECT_EQ(Run(83, {}, MakeLongCell(0)), "9:2");
  CurrentEngineProcess()->transactionActive = 0;
  EXPECT_EQ(Run(83, {}), "1:0");
  EXPECT_EQ(FirstError(), 0);
  // Neither a table nor a default table: error 5 and 0.
  SetRunningDefaultTable(0);
  EXPECT_EQ(Run(83, {}, MakeLongCell(4)), "9:0");
  EXPECT_EQ(FirstError(), 5);
}

TEST_F(StructureCommandsTest, FailedSegmentsAndTheFalseAnswer) {
  EXPECT_EQ(Run(716, {}), "6:0");
  gDataFile.segments.resize(2);
  EXPECT_EQ(Run(716, {}), "6:0");
  gDataFile.segments[1].missing = 1;
  EXPECT_EQ(Run(716, {}), "6:1");
  gDataFile.segments.clear();
  EXPECT_EQ(Run(714, {Long(3)}), "6:0");
}

// 826: the default user the structure names ('dusr' -1), 0 without one.
TEST_F(StructureCommandsTest, DefaultUserOfTheStructure) {
  EXPECT_EQ(Run(826, {}, MakeLongCell(-5)), "9:0");
  PseudoUseResFile(ref_);
  const TbxHandle h = TbxHandleNew(4);
  const int32_t user = 3;
  std::memcpy(TbxHandleDeref(h), &user, 4);
  ASSERT_EQ(PseudoAddResource(h, 0x64757372, -1), 0);
  EXPECT_EQ(Run(826, {}, MakeLongCell(-5)), "9:3");
}

}  // namespace
