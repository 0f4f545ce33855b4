#include "language/tokens/name_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "language/tokens/token_structure_test_support.h"
#include "language/tokens/token_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using tokentest::P;

class NameTablesTest : public tokentest::TokenStructureTest {
 protected:
  // Replaces the structure's procedures: names in this order, method numbers
  // 20, 21, ...; those in withCode get a 'CCQz'.
  void Procedures(const std::vector<std::string>& names, const std::vector<int>& withCode) {
    std::vector<uint8_t> table(names.size() * 44, 0);
    for (size_t i = 0; i < names.size(); ++i)
      Procedure(table, int(i), names[i].c_str(), int16_t(20 + i));
    AddPseudo(TbxFourCC("TPQz"), 0, table);
    for (int i : withCode)
      AddPseudo(TbxFourCC("CCQz"), int16_t(20 + i), std::vector<uint8_t>(10, 0));
  }
  static std::vector<int16_t> Positions(TbxHandle index) {
    std::vector<int16_t> out(size_t(TbxHandleGetSize(index) / 2));
    if (!out.empty()) std::memcpy(out.data(), TbxHandleDeref(index), out.size() * 2);
    return out;
  }
};

TEST_F(NameTablesTest, IndexesAreSortedAndKeepOnlyProceduresWithCode) {
  Procedures({"mango", "apple", "kiwi", "banana", "cherry"}, {0, 2, 4});
  BuildProcedureIndexes(true);
  EXPECT_EQ(Positions(ProcedureIndexAll()), (std::vector<int16_t>{1, 3, 4, 2, 0}));
  EXPECT_EQ(Positions(ProcedureIndexWithCode()), (std::vector<int16_t>{4, 2, 0}));
  const ProcedureTable t = StructureProcedureTable();
  ASSERT_EQ(t.count, 5);
  // Through the indexes, and by scanning a table that is not the structure's.
  TbxHandle copy = TbxHandleDuplicate(t.table);
  for (TbxHandle table : {t.table, copy}) {
    EXPECT_EQ(ProcedureSlotByName(table, 5, P("kiwi"), true), 3);
    EXPECT_EQ(ProcedureSlotByName(table, 5, P("banana"), true), 4);
    EXPECT_EQ(ProcedureSlotByName(table, 5, P("banana"), false), 0);  // no code
    EXPECT_EQ(ProcedureSlotByName(table, 5, P("cherry"), false), 5);
    EXPECT_EQ(ProcedureSlotByName(table, 5, P("pear"), true), 0);
  }
  TbxHandleDispose(copy);
  EXPECT_EQ(ProcedureSlotByNumber(t.table, 23), 4);
  EXPECT_EQ(ProcedureSlotByNumber(t.table, 99), 0);
  unsigned char name[32];
  ASSERT_TRUE(ProcedureNameOfMethod(23, name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "banana");
  EXPECT_FALSE(ProcedureNameOfMethod(99, name));
}

TEST_F(NameTablesTest, AnEmptyTableGivesEmptyIndexes) {
  Procedures({}, {});
  BuildProcedureIndexes(true);
  ASSERT_TRUE(ProcedureIndexAll());
  ASSERT_TRUE(ProcedureIndexWithCode());
  EXPECT_EQ(TbxHandleGetSize(ProcedureIndexAll()), 0);
  EXPECT_EQ(TbxHandleGetSize(ProcedureIndexWithCode()), 0);
}

TEST_F(NameTablesTest, AFailedAllocationLeavesNoIndex) {
  Procedures({"One", "Two"}, {0});
  tbx::FailAllocation(1, true);
  BuildProcedureIndexes(true);
  tbx::ResetMemoryControls();
  EXPECT_FALSE(ProcedureIndexAll());
  EXPECT_FALSE(ProcedureIndexWithCode());
  // The lookup scans instead.
  const ProcedureTable t = StructureProcedureTable();
  EXPECT_EQ(ProcedureSlotByName(t.table, t.count, P("Two"), true), 2);
}

TEST(CompareNamesTest, TheTwoComparisonsAnswerInTheirOwnForms) {
  EXPECT_EQ(CompareVariableNames(P("abc"), P("abc")), 0);
  EXPECT_EQ(CompareVariableNames(P("abd"), P("abc")), 1);
  EXPECT_EQ(CompareVariableNames(P("abb"), P("abc")), 2);
  EXPECT_EQ(CompareProcedureNames(P("abd"), P("abc")), 1);
  EXPECT_EQ(CompareProcedureNames(P("abb"), P("abc")), -1);
  EXPECT_EQ(CompareProcedureNames(P("abc"), P("abc")), 0);
  EXPECT_EQ(PluginCommandSlotByName(P("anything"), true), 0);
}

}  // namespace
