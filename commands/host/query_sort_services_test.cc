// Sorting and querying a table's selection by the block's criteria, and the
// services that change another database's structure file: the table check,
// the quiet-section rule, a refused count, and a file nobody opened.
#include "commands/host/query_sort_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "engine/datafile/data_file.h"
#include "engine/index/index_pending.h"
#include "engine/query/criteria_line.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/sort_criteria.h"
#include "engine/select/select_test_support.h"
#include "engine/sort/selection_access.h"
#include "language/variables/variable_access.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/record_helpers.h"

namespace {

// Records 0..4 of the numbers table hold 0, 10, 20, 30, 40.
class QuerySortServicesTest : public select_test::SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    InstallSelectionAccess();  // as the program's start does
    SaveNumbers(5);
    SelectRecords(kNumbers, {1, 3, 0, 4});
    block_ = std::make_unique<PluginCriteriaBlock>();
  }
  void TearDown() override {
    QuietSectionDepth = 0;
    ResetPendingIndexesForTests();
    block_.reset();
    SetSelectionAccessHooks({});
    SelectTest::TearDown();
  }
  PluginCriterion& Criterion(int i) { return block_->criteria[i]; }
  PluginParamBlock& Block() { return block_->head; }
  int16_t Call(int16_t service, int16_t count, int16_t table = kNumbers) {
    Block().number = table;
    Block().criteriaCount = count;
    PluginCallback(service, &Block());
    return Block().result;
  }

  std::unique_ptr<PluginCriteriaBlock> block_;
};

TEST_F(QuerySortServicesTest, SortOrdersTheSelectionAndLoadsItsFirstRecord) {
  Criterion(0).field = 1;
  Criterion(0).op = 5;  // descending
  EXPECT_EQ(Call(13, 1), 0);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{4, 3, 1, 0}));
  EXPECT_EQ(State(kNumbers)->currentRecord, 4);
  Criterion(0).op = 0;
  Criterion(0).table = kNumbers;
  EXPECT_EQ(Call(13, 1), 0);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{0, 1, 3, 4}));

  // A refused count, a bad table and a quiet section change nothing, not
  // even the saved order.
  ASSERT_TRUE(AddSortCriterion(kNumbers, true, 0, 1, 0, TbxHandle{}));
  const int16_t saved = State(kNumbers)->sortCount;
  Criterion(0).op = 5;
  EXPECT_EQ(Call(13, -1), 0);
  EXPECT_EQ(Call(13, kPluginCriteriaCapacity + 1), 0);
  EXPECT_EQ(Call(13, 1, 9), 4001);
  QuietSectionDepth = 1;
  EXPECT_EQ(Call(13, 1), 0);
  QuietSectionDepth = 0;
  EXPECT_EQ(State(kNumbers)->sortCount, saved);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{0, 1, 3, 4}));
}

TEST_F(QuerySortServicesTest, QueryLinesAreBuiltByTheFieldsType) {
  Criterion(0).field = 1;
  Criterion(0).op = kCompareGreater;
  const int32_t fifteen = 15;
  std::memcpy(Criterion(0).value, &fifteen, 4);
  Criterion(1).conjunction = kLogicAnd;
  Criterion(1).field = 1;
  Criterion(1).op = kCompareNotEqual;
  const int32_t thirty = 30;
  std::memcpy(Criterion(1).value, &thirty, 4);
  Criterion(2).conjunction = kLogicAnd;
  Criterion(2).field = 7;  // no such field: left out
  EXPECT_EQ(Call(14, 3), 0);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{2, 4}));

  // The names table's alpha line, its value a text in the criterion.
  GotoRecord(kNames, -3, true, nullptr);
  FieldValueCell name;
  const unsigned char ann[4] = {3, 'A', 'n', 'n'};
  std::memcpy(name.alpha, ann, 4);
  ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(kNames), State(kNames)->record, 1, name), 0);
  ASSERT_EQ(SaveNewRecord(kNames, -1), 0);
  TableReleaseCurrent(kNames);
  std::memset(block_.get(), 0, sizeof(PluginCriteriaBlock));
  Criterion(0).field = 1;
  Criterion(0).op = kCompareEqual;
  std::memcpy(Criterion(0).value, ann, 4);
  const ValueCell notYet = MakeLongCell(-1);
  SetVariableValueForProcess(kVarProcess, reinterpret_cast<const unsigned char*>("\x02OK"),
                             &notYet);
  EXPECT_EQ(Call(14, 1, kNames), 0);
  EXPECT_EQ(Selected(kNames), (std::vector<int32_t>{0}));
  ValueCell ok;
  GetVariableValueForProcess(kVarProcess, reinterpret_cast<const unsigned char*>("\x02OK"), &ok);
  EXPECT_EQ(ok.type, kValLong);
  EXPECT_EQ(CellLong(ok), 1) << "the query's result reaches the language";

  SelectRecords(kNumbers, {1});
  QuietSectionDepth = 1;
  EXPECT_EQ(Call(14, 1), 0);
  QuietSectionDepth = 0;
  EXPECT_EQ(Call(14, -3), 0);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{1}));
}

TEST_F(QuerySortServicesTest, ReindexRebuildsAFieldsIndexThatFindsEveryRecord) {
  ASSERT_TRUE(QueueIndexCreation(EngineTableDescriptor(kNumbers), 1, 50, true));
  ASSERT_EQ(RunPendingIndexWork(), 1);
  ASSERT_GT(DescriptorView(EngineTableDescriptor(kNumbers)).IndexNumber(1), 0);
  const int16_t indexes = gDataFile.indexCount;

  // Refusals and a field without an index change nothing.
  struct Case {
    int16_t table, field, result;
  };
  for (const Case& c : {Case{9, 1, 4001}, Case{0, 1, 4001}, Case{kNumbers, 0, 4003},
                        Case{kNumbers, 2, 4003}, Case{kNames, 1, 0}}) {
    Block().subNumber = c.field;
    EXPECT_EQ(Call(413, 0, c.table), c.result) << c.table << "/" << c.field;
  }
  EXPECT_EQ(gDataFile.indexCount, indexes);
  EXPECT_EQ(DescriptorView(EngineTableDescriptor(kNames)).IndexNumber(1), -1);

  Block().subNumber = 1;
  EXPECT_EQ(Call(413, 0), 0);
  EXPECT_GT(DescriptorView(EngineTableDescriptor(kNumbers)).IndexNumber(1), 0);
  EXPECT_EQ(gDataFile.indexCount, indexes);
  // A query on the field finds each record by its value.
  for (int32_t r = 0; r < 5; ++r) {
    std::memset(block_.get(), 0, sizeof(PluginCriteriaBlock));
    Criterion(0).field = 1;
    Criterion(0).op = kCompareEqual;
    const int32_t v = r * 10;
    std::memcpy(Criterion(0).value, &v, 4);
    EXPECT_EQ(Call(14, 1), 0);
    EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{r}));
  }
}

class StructureFileServicesTest : public pseudo_test::PseudoTest {};

TEST_F(StructureFileServicesTest, TablesAndRelationsGoIntoAnOpenStructureFileOnly) {
  const int16_t ref = Create("Other.QzB");
  ASSERT_GT(ref, 0);
  ASSERT_TRUE(CreateStructureDefaults(ref));
  PluginParamBlock block{};
  auto add = [&](const char* name, bool subtable) {
    block = PluginParamBlock{};
    block.number = ref;
    block.text[0] = uint8_t(std::strlen(name));
    std::memcpy(block.text + 1, name, block.text[0]);
    block.flagA = subtable;
    block.flagB = 1;
    block.paramA = 40;
    block.paramB = 60;
    PluginCallback(349, &block);
    return block.number;
  };
  EXPECT_EQ(add("People", false), 1);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(add("Orders", false), 2);
  EXPECT_GT(add("Lines", true), 0) << "a subtable's field list id";
  EXPECT_EQ(block.result, 0);

  // No fields yet: a relation's field is outside its table.
  block = PluginParamBlock{};
  block.number = ref;
  block.paramA = 2;
  block.paramB = 1;
  block.paramC = 1;
  block.paramD = 1;
  PluginCallback(351, &block);
  EXPECT_EQ(block.result, 4003);
  block.paramA = 3;
  PluginCallback(351, &block);
  EXPECT_EQ(block.result, 4001);

  // A reference that names no open file touches no file.
  const std::vector<uint8_t> before = ReadBytes("Other.QzB");
  block = PluginParamBlock{};
  block.number = int16_t(ref + 50);
  block.text[0] = 1;
  block.text[1] = 'X';
  PluginCallback(349, &block);
  EXPECT_EQ(block.result, -4);
  EXPECT_EQ(block.number, 0);
  block.number = int16_t(ref + 50);
  PluginCallback(351, &block);
  EXPECT_EQ(block.result, -4);
  EXPECT_EQ(ReadBytes("Other.QzB"), before);
  PluginCallback(350, &block);
  EXPECT_EQ(block.result, 0);
  PseudoCloseResFile(ref, false);
}

// A structure whose name list is missing refuses a new table and keeps its
// resources as they were: nothing half-added reaches the next update.
TEST_F(StructureFileServicesTest, RefusedTableLeavesTheStructureAsItWas) {
  const int16_t ref = Create("Other.QzB");
  ASSERT_GT(ref, 0);
  ASSERT_TRUE(CreateStructureDefaults(ref));
  ASSERT_EQ(PseudoRemoveResourceByID(kTableNamesType, 0, true), kNoErr);
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  auto counts = [] {
    return std::pair{PseudoCountResources(kTableFormsType, true),
                     PseudoCountResources(kTableDescriptorType, true)};
  };
  const auto before = counts();
  PluginParamBlock block{};
  auto add = [&] {
    block = PluginParamBlock{};
    block.number = ref;
    block.text[0] = 6;
    std::memcpy(block.text + 1, "People", 6);
    block.flagB = 1;
    PluginCallback(349, &block);
  };
  add();
  EXPECT_EQ(block.result, kPseudoErrNotFound);
  EXPECT_EQ(block.number, 0);
  EXPECT_EQ(counts(), before) << "no title or field list is left behind";

  // Once the name list is back, one call adds exactly one table, also in the
  // file as reopened.
  TbxHandle names = TbxHandleNew(0);
  ASSERT_EQ(PseudoAddResource(names, kTableNamesType, 0), kNoErr);
  add();
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(block.number, 1);
  ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  ASSERT_GT(Open("Other.QzB"), 0);
  EXPECT_EQ(counts(), std::pair(int16_t(before.first + 1), int16_t(before.second + 1)));
}

}  // namespace
