// The structure services of the host entry on the selection layer's four
// tables: tables and fields described, relations, the alternate titles and
// their positions, field references parsed, and a field picked from a
// pop-up menu by a scripted mouse.
#include "commands/host/structure_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "engine/select/select_test_support.h"
#include "engine/sort/alternate_titles.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_script.h"

namespace {

class StructureServicesTest : public select_test::SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    TitleListsInit();
  }
  void TearDown() override {
    TitleListsInit();
    tbx::ResetScript();
    tbx::ResetInput();
    SelectTest::TearDown();
  }
  PluginParamBlock Call(int16_t service, int16_t number, int16_t sub = 0, int32_t selector = 0,
                        const std::string& text = "") {
    PluginParamBlock block{};
    block.number = number;
    block.subNumber = sub;
    block.paramD = selector;
    block.paramA = block.paramB = block.paramC = -77;
    block.text[0] = uint8_t(text.size());
    std::memcpy(block.text + 1, text.data(), text.size());
    PluginCallback(service, &block);
    return block;
  }
  static std::string Text(const uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
  }
  // Titles: table 2 as "People" with its one field as "Who", then table 4
  // as "Orders" keeping its fields.
  void MakeTitles() {
    const std::vector<std::pair<int16_t, std::string>> people = {{1, "Who"}};
    ASSERT_TRUE(TitleRecordAdd(false, EngineTableDescriptor(kNames), "People", &people));
    ASSERT_TRUE(TitleRecordAdd(false, EngineTableDescriptor(kOrders), "Orders", nullptr));
  }
};

TEST_F(StructureServicesTest, TablesAndFieldsAreDescribed) {
  EXPECT_EQ(+Call(9, 0).paramA, 4);
  EXPECT_EQ(+Call(10, kOrders).paramA, 2);
  PluginParamBlock byDescriptor{};
  byDescriptor.pointer = EngineTableDescriptor(kNames).id;
  PluginCallback(10, &byDescriptor);
  EXPECT_EQ(byDescriptor.paramA, 1);

  const PluginParamBlock table = Call(11, kNames);
  EXPECT_EQ(+table.result, 0);
  EXPECT_EQ(Text(table.text), "Table 2");
  EXPECT_EQ(+table.paramA, 0);
  EXPECT_EQ(+table.paramB, 1);
  EXPECT_EQ(+table.paramC, 1);

  const PluginParamBlock alpha = Call(12, kNames, 1);
  EXPECT_EQ(Text(alpha.text), "name");
  EXPECT_EQ(+alpha.paramA, kFieldAlpha);
  EXPECT_EQ(+alpha.paramB, 20);
  EXPECT_EQ(+alpha.pointer, 0u);
  const PluginParamBlock lines = Call(12, kOrders, 2);
  EXPECT_EQ(+lines.paramA, kFieldSubtable);
  EXPECT_EQ(+lines.pointer, EngineSubtableDescriptor(kLinesId).id);

  const PluginParamBlock related = Call(131, kRelated, 1);
  EXPECT_EQ(+related.paramA, kNumbers);
  EXPECT_EQ(+related.paramB, 1);
  const PluginParamBlock sub = Call(353, kOrders, 2);
  EXPECT_EQ(+sub.paramA, 0);
  EXPECT_EQ(+sub.paramB, 0);
  EXPECT_EQ(+sub.paramC, 0);

  struct Refusal {
    int16_t service, table, field, result;
  };
  for (const Refusal& r :
       {Refusal{10, 5, 0, 4001}, Refusal{11, 0, 0, 4001}, Refusal{12, kNames, 2, 4003},
        Refusal{12, -1, 1, 4001}, Refusal{353, kNumbers, 0, 4003}}) {
    const PluginParamBlock b = Call(r.service, r.table, r.field);
    EXPECT_EQ(+b.result, r.result) << r.service << " " << r.table << " " << r.field;
    EXPECT_EQ(+b.paramA, -77) << r.service;
  }
}

TEST_F(StructureServicesTest, WithoutTitlesTheSelectorsCountWhatUsersSee) {
  EXPECT_EQ(+Call(301, 0).paramA, 0);
  EXPECT_EQ(+Call(9, 0, 0, 911).paramA, 4) << "911 without titles: every table";
  // Table 1 made of invisible fields only is not shown to users.
  {
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(kNumbers)));
    const uint16_t invisible = kFieldFlagInvisible;
    std::memcpy(p + kDescriptorHeadBytes + kFieldFlags, &invisible, 2);
  }
  EXPECT_EQ(+Call(9, 0, 0, 912).paramA, 3);
  EXPECT_EQ(Text(Call(11, 1, 0, 912).text), "Table 2") << "the first shown table";
  EXPECT_EQ(Call(11, 4, 0, 912).result, 4001);
  EXPECT_EQ(Call(302, 1).result, 4001) << "no titles";
  EXPECT_EQ(Call(382, kNames).result, 4001);
}

TEST_F(StructureServicesTest, TitlePositionsMapBothWays) {
  MakeTitles();
  EXPECT_EQ(+Call(301, 0).paramA, 1);
  EXPECT_EQ(+Call(9, 0, 0, 911).paramA, 2);
  EXPECT_EQ(+Call(9, 0, 0, 0).paramA, 4);
  EXPECT_EQ(Text(Call(11, 1, 0, 911).text), "People");
  EXPECT_EQ(Text(Call(12, 1, 1, 911).text), "Who");
  EXPECT_EQ(+Call(10, 2, 0, 911).paramA, 2) << "a record keeping every field";

  struct Map {
    int16_t service, number, sub;
    int16_t result, wantNumber, wantSub;
  };
  const Map maps[] = {
      {302, 1, 0, 0, kNames, 0}, {302, 2, 0, 0, kOrders, 0},     {302, 0, 0, 4001, 0, 0},
      {302, 3, 0, 4001, 3, 0},   {303, 1, 1, 0, kNames, 1},      {303, 2, 2, 0, kOrders, 2},
      {303, 1, 2, 4003, 1, 2},   {382, kOrders, 0, 0, 2, 0},     {382, kNumbers, 0, 4001, 1, 0},
      {383, kNames, 1, 0, 1, 1}, {383, kOrders, 600, 0, 2, 600}, {383, kNames, 5, 4003, kNames, 5},
  };
  for (const Map& m : maps) {
    const PluginParamBlock b = Call(m.service, m.number, m.sub);
    SCOPED_TRACE(testing::Message() << m.service << " " << m.number << " " << m.sub);
    EXPECT_EQ(+b.result, m.result);
    if (m.result == 0 || m.wantNumber != 0) {
      EXPECT_EQ(+b.number, m.wantNumber);
      EXPECT_EQ(+b.subNumber, m.wantSub);
    }
  }
}

TEST_F(StructureServicesTest, AFieldReferenceIsParsed) {
  struct Case {
    const char* reference;
    int32_t selector;
    int16_t table, field;
  };
  for (const Case& c : {Case{"[Table 2]name", 0, kNames, 1}, Case{"[Table 4]lines", 0, kOrders, 2},
                        Case{"[Table 2]nothing", 0, 0, 0}, Case{"Table 2 name", 0, 0, 0},
                        Case{"[Table 9]name", 0, 0, 0}}) {
    const PluginParamBlock b = Call(50, 7, 7, c.selector, c.reference);
    EXPECT_EQ(+b.number, c.table) << c.reference;
    EXPECT_EQ(+b.subNumber, c.field) << c.reference;
  }
  MakeTitles();
  const PluginParamBlock titled = Call(50, 0, 0, 911, "[People]Who");
  EXPECT_EQ(+titled.number, kNames);
  EXPECT_EQ(+titled.subNumber, 1);
  EXPECT_EQ(Text(titled.text), "People");
  EXPECT_EQ(Text(titled.name), "Who");
  EXPECT_EQ(+Call(50, 0, 0, 911, "[Table 2]name").number, 0) << "with titles only titles count";
}

TEST_F(StructureServicesTest, AFieldIsPickedFromAPopUpMenu) {
  // Items are 16 pixels high; the menu opens with item 1 at (100, 100).
  auto pick = [&](int16_t table, int32_t y, int16_t subOnEntry) {
    const std::string at = "110 " + std::to_string(y);
    tbx::ResetScript();
    tbx::ResetInput();
    std::string error;
    EXPECT_TRUE(tbx::ScriptLoad("down " + at + "\nwait 2\nmove " + at + "\nwait 2\nup " + at + "\n",
                                &error))
        << error;
    tbx::PollInput();
    PluginParamBlock block{};
    block.number = table;
    block.subNumber = subOnEntry;
    block.paramA = 100;
    block.paramB = 100;
    PluginCallback(48, &block);
    return block;
  };
  const PluginParamBlock title = pick(kOrders, 108, 0);
  EXPECT_EQ(+title.subNumber, 1);
  EXPECT_EQ(Text(title.name), "title");
  const PluginParamBlock lines = pick(kOrders, 124, 0);
  EXPECT_EQ(+lines.subNumber, 0) << "a subtable field cannot be chosen";
  EXPECT_EQ(Text(lines.name), "");
  const PluginParamBlock outside = pick(kOrders, 300, 0);
  EXPECT_EQ(+outside.subNumber, 0);
  EXPECT_EQ(TbxMenuGet(30100), 0u) << "the menu is gone afterwards";
}

}  // namespace
