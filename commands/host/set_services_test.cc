// The named set and named selection services on the selection layer's
// fixture: a set made from the selection and used again, records added,
// empty and deleted sets, named selections copied and used.
#include "commands/host/set_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "engine/select/select_test_support.h"
#include "resources/runtime/record_helpers.h"

namespace {

using select_test::P;

class SetServicesTest : public select_test::SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    SaveNumbers(5);
    SelectRecords(kNumbers, {4, 2, 0});
  }
  void TearDown() override {
    QuietSectionDepth = 0;
    SelectTest::TearDown();
  }
  PluginParamBlock Call(int16_t service, const std::string& name, int16_t table = kNumbers) {
    PluginParamBlock block{};
    block.number = table;
    block.text[0] = uint8_t(name.size());
    std::memcpy(block.text + 1, name.data(), name.size());
    block.result = 99;
    PluginCallback(service, &block);
    return block;
  }
};

TEST_F(SetServicesTest, ASetRemembersTheSelectionAndItsRecord) {
  State(kNumbers)->selectionPosition = 1;  // record 2
  EXPECT_EQ(Call(28, "Kept").result, 0);
  SelectRecords(kNumbers, {1});
  TableGotoRecord(1, kNumbers, false);

  EXPECT_EQ(Call(29, "Nobody").result, 0);
  EXPECT_EQ(Selected(kNumbers), std::vector<int32_t>{1}) << "no such set: nothing changes";
  EXPECT_EQ(State(kNumbers)->currentRecord, 1);

  EXPECT_EQ(Call(-29, "kept").result, 0) << "set names are not case-sensitive";
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{0, 2, 4}));
  EXPECT_EQ(State(kNumbers)->selectionPosition, 1);
  EXPECT_EQ(State(kNumbers)->currentRecord, 2);
}

TEST_F(SetServicesTest, RecordsJoinASetAndSetsAreMadeEmptyAndDeleted) {
  EXPECT_EQ(Call(75, "Empty").result, 0);
  EXPECT_NE(FindSet(P("Empty").data()).id, 0u);
  EXPECT_FALSE(RecordInSet(P("Empty").data(), 3));
  TableGotoRecord(3, kNumbers, false);
  Call(74, "Empty");
  EXPECT_TRUE(RecordInSet(P("Empty").data(), 3));
  EXPECT_EQ(Call(76, "Empty").result, 0);
  EXPECT_EQ(FindSet(P("Empty").data()).id, 0u);

  TableReleaseCurrent(kNumbers);
  Call(75, "Again");
  Call(74, "Again");
  EXPECT_FALSE(RecordInSet(P("Again").data(), 4)) << "no current record: nothing joins";
}

TEST_F(SetServicesTest, AQuietSectionKeepsTheSetServicesButNotTheNamedSelections) {
  QuietSectionDepth = 1;
  EXPECT_EQ(Call(28, "Quiet").result, 0);
  EXPECT_EQ(FindSet(P("Quiet").data()).id, 0u);

  PluginParamBlock copy{};
  copy.number = kNumbers;
  copy.flagA = 1;
  copy.text[0] = 4;
  std::memcpy(copy.text + 1, "Mine", 4);
  PluginCallback(354, &copy);
  EXPECT_EQ(copy.result, 0);
  QuietSectionDepth = 0;
  SelectRecords(kNumbers, {3});
  EXPECT_EQ(Call(355, "Mine").result, 0);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{4, 2, 0}));
  EXPECT_EQ(Call(355, "Unknown").result, int16_t(55559));
  EXPECT_EQ(Call(28, "Any", 9).result, 4001);
}

}  // namespace
