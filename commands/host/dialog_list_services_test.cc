// The table-and-field list of a dialog variable through the host entry, over
// the fixture's structure of two tables (Customers: City, Name {Last,
// First}, Notes; Orders: Total): what 235 builds with each switch, the
// selection read and set by table and field or by row, the title list's
// order and positions, and the list's disposal.
#include "commands/host/dialog_list_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "commands/lists/hlist.h"
#include "engine/sort/alternate_titles.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/tokens/token_structure_test_support.h"

namespace {

constexpr int32_t kTitles = 911;

class DialogListServicesTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    TitleListsInit();
    dialog_ = NewDialogContext(true);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    Call(236);
    for (const uint32_t id : buffers_) HostObjectRelease(id);
    CloseDialogContext(dialog_, false);
    TitleListsInit();
    TokenStructureTest::TearDown();
  }

  // A service on the dialog's variable "lFields", the block prepared by set.
  template <typename Set>
  PluginParamBlock Call(int16_t service, Set set) {
    PluginParamBlock block{};
    block.paramA = int32_t(DialogIdOf(dialog_));
    std::strcpy(reinterpret_cast<char*>(block.name), "lFields");
    set(block);
    PluginCallback(service, &block);
    return block;
  }
  PluginParamBlock Call(int16_t service) {
    return Call(service, [](PluginParamBlock&) {});
  }
  // 235 for a table (0 all), following subtables, unsorted unless asked.
  PluginParamBlock Build(int16_t table, bool subtables = true, const char* filter = nullptr,
                         bool sorted = false, int32_t titles = 0) {
    uint32_t filterId = 0;
    if (filter != nullptr) {
      filterId = HostObjectRegister(HostObjectKind::kBuffer, const_cast<char*>(filter),
                                    int32_t(std::strlen(filter) + 1));
      buffers_.push_back(filterId);
    }
    return Call(235, [&](PluginParamBlock& b) {
      b.number = table;
      b.subNumber = subtables ? 1 : 0;
      b.paramB = int32_t(filterId);
      b.paramC = sorted ? 0 : 1;
      b.paramD = titles;
    });
  }
  HListRec* List() const {
    return HListFromId(uint32_t(DialogGetLongVariable(dialog_, "lFields")));
  }
  // The tree as "Table(field field(sub sub))", items apart by a space.
  static std::string Shape(TbxHandle first) {
    std::string out;
    for (TbxHandle h = first; h; h = HListItemOf(h)->next) {
      const HListItem* item = HListItemOf(h);
      if (!out.empty()) out += ' ';
      out.append(reinterpret_cast<const char*>(item->text + 1), item->text[0]);
      if (item->firstChild) out += "(" + Shape(item->firstChild) + ")";
    }
    return out;
  }
  std::string Shape() const { return List() ? Shape(List()->rootItem) : "no list"; }
  // 238's answer: table, field and the subtable's descriptors.
  std::vector<int32_t> Selected(int32_t titles = 0) {
    const PluginParamBlock b = Call(238, [&](PluginParamBlock& p) { p.paramD = titles; });
    return {b.number, b.subNumber, int32_t(b.pointer)};
  }
  int16_t SelectByKey(int16_t table, int16_t field, int32_t titles = 0) {
    return Call(263,
                [&](PluginParamBlock& b) {
                  b.number = table;
                  b.subNumber = field;
                  b.paramD = titles;
                })
        .result;
  }
  int32_t Rows(int16_t service) { return Call(service).paramB; }

  DialogContext* dialog_ = nullptr;
  std::vector<uint32_t> buffers_;
};

TEST_F(DialogListServicesTest, TheListFollowsItsSwitches) {
  struct Case {
    const char* name;
    int16_t table;
    bool subtables;
    const char* filter;
    bool sorted;
    const char* want;
  };
  const Case kCases[] = {
      {"every table", 0, true, nullptr, false,
       "Customers(City Name(Last First) Notes) Orders(Total)"},
      {"below 1 is every table", -4, true, nullptr, false,
       "Customers(City Name(Last First) Notes) Orders(Total)"},
      {"one table", 2, true, nullptr, false, "Orders(Total)"},
      {"subtables not followed", 1, false, nullptr, false, "Customers(City Name Notes)"},
      // A type is filtered by its type + 1: text (2) is 3.
      {"texts filtered", 1, true, "\x03", false, "Customers(City Name(Last First))"},
      {"sorted at every level", 0, true, nullptr, true,
       "Customers(City Name(First Last) Notes) Orders(Total)"},
      {"no such table", 3, true, nullptr, false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.table, c.subtables, c.filter, c.sorted).result, 0);
    EXPECT_EQ(Shape(), c.want);
  }
}

TEST_F(DialogListServicesTest, SelectionByTableAndFieldAndByRow) {
  Build(0);
  const uint32_t id = uint32_t(DialogGetLongVariable(dialog_, "lFields"));
  EXPECT_EQ(Rows(517), 2) << "the tables, collapsed";
  EXPECT_EQ(Rows(528), 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 0, 0})) << "nothing selected";

  // Selecting Notes opens Customers: Customers, City, Name, Notes, Orders.
  EXPECT_EQ(SelectByKey(1, 3), 0);
  EXPECT_EQ(Rows(517), 5);
  EXPECT_EQ(Rows(528), 4);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 3, 0}));
  EXPECT_EQ(SelectByKey(2, 0), 0) << "a table's own item";
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 0, 0}));
  EXPECT_EQ(SelectByKey(9, 1), 4001);
  EXPECT_EQ(SelectByKey(0, 1), 4001);
  EXPECT_EQ(SelectByKey(2, 5), 4003);

  // A field of the subtable: -1 and the subtable's descriptors.
  Call(529, [](PluginParamBlock& b) { b.paramB = 3; });
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2, 0}));
  HListSetExpanded(HListSelectedItem(List()), true);
  HListMarkDirty(List());
  EXPECT_EQ(Rows(517), 7);
  Call(529, [](PluginParamBlock& b) { b.paramB = 5; });
  EXPECT_EQ(Rows(528), 5);
  const TbxHandle subtable =
      EngineSubtableDescriptor(DescriptorView(EngineTableDescriptor(1)).SubtableId(2));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{-1, 2, int32_t(subtable.id)})) << "First";
  // A row beyond the list selects nothing new.
  Call(529, [](PluginParamBlock& b) { b.paramB = 40; });
  EXPECT_EQ(Rows(528), 5);

  // A second build keeps the list (its shown objects keep it) and its id.
  Build(2);
  EXPECT_EQ(uint32_t(DialogGetLongVariable(dialog_, "lFields")), id);
  EXPECT_EQ(Shape(), "Orders(Total)");
}

TEST_F(DialogListServicesTest, TheTitleListGivesOrderTitlesAndPositions) {
  const std::vector<std::pair<int16_t, std::string>> orderTitles = {{1, "Sum"}};
  ASSERT_TRUE(TitleRecordAdd(false, EngineTableDescriptor(2), "Sales", &orderTitles));
  ASSERT_TRUE(TitleRecordAdd(false, EngineTableDescriptor(1), "", nullptr));
  Build(0, false, nullptr, false, kTitles);
  EXPECT_EQ(Shape(), "Sales(Sum) Customers(City Name Notes)");
  // A table is then its position in the title list.
  Build(2, false, nullptr, false, kTitles);
  EXPECT_EQ(Shape(), "Customers(City Name Notes)");
  Build(3, false, nullptr, false, kTitles);
  EXPECT_EQ(Shape(), "") << "no third record";
  // Without the mark the structure's own names and order.
  Build(0, false);
  EXPECT_EQ(Shape(), "Customers(City Name Notes) Orders(Total)");

  // Positions in the title list both ways: Orders is the first record.
  EXPECT_EQ(SelectByKey(1, 1, kTitles), 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(Selected(kTitles), (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(SelectByKey(2, 3, kTitles), 0) << "a record keeping every field";
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 3, 0}));
  EXPECT_EQ(Selected(kTitles), (std::vector<int32_t>{2, 3, 0}));
  EXPECT_EQ(SelectByKey(1, 2, kTitles), 4003) << "Orders has one titled field";
  EXPECT_EQ(SelectByKey(5, 1, kTitles), 4001);
}

TEST_F(DialogListServicesTest, DisposalAndVariablesWithoutAList) {
  // A variable holding no list: nothing to count, select or dispose of.
  DialogSetLongVariable(dialog_, "lFields", 12345);
  EXPECT_EQ(Rows(517), 0);
  EXPECT_EQ(Rows(528), 0);
  EXPECT_EQ(SelectByKey(1, 1), 4003);
  EXPECT_EQ(Call(236).result, 0);

  Build(0);
  const uint32_t id = uint32_t(DialogGetLongVariable(dialog_, "lFields"));
  ASSERT_NE(HListFromId(id), nullptr);
  Call(236);
  EXPECT_EQ(HListFromId(id), nullptr);
  EXPECT_EQ(Rows(517), 0) << "the variable names a list no longer live";
  Call(236);  // a second disposal touches nothing

  // An unknown dialog: every service refuses.
  for (const int16_t service : {235, 236, 238, 263, 517, 528, 529}) {
    PluginParamBlock block{};
    block.paramA = 7777;
    PluginCallback(service, &block);
    EXPECT_EQ(block.result, -1) << service;
  }
}

}  // namespace
