// The conversion routines handed out by id, the field statistics commands
// run for a plug-in, and arrays sorted in parallel by criteria: keys in
// either order, arrays by name and by cell, refusals that sort nothing.
#include "commands/host/method_support_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "language/values/array_elements.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/real_format_mask.h"
#include "resources/runtime/real_format_numeric.h"

namespace {

using command_test::P;

class MethodSupportServicesTest : public command_test::CommandTest {
 protected:
  void TearDown() override {
    for (const uint32_t id : ids_) HostObjectRelease(id);
    CommandTest::TearDown();
  }
  uint32_t Register(HostObjectKind kind, void* object, int32_t size) {
    ids_.push_back(HostObjectRegister(kind, object, size));
    return ids_.back();
  }
  static ValueCell Longs(std::initializer_list<int32_t> values) {
    ValueCell a;
    InitLongArrayValue(&a);
    for (const int32_t v : values) ArrayAppendNumber(&a, v);
    return a;
  }
  static ValueCell Texts(std::initializer_list<const char*> values) {
    ValueCell a;
    InitTextArrayValue(&a);
    for (const char* v : values) AppendArrayElement(&a, P(v).data());
    return a;
  }
  std::string Elements(const std::string& name) {
    ValueCell v = Var(name);
    return command_test::ArrayElementsText(v);
  }
  static void ByName(PluginCriterion* c, const char* name, uint8_t order) {
    *c = PluginCriterion{};
    c->field = 1;
    c->op = order;
    c->value[0] = uint8_t(std::strlen(name));
    std::memcpy(c->value + 1, name, std::strlen(name));
  }
  std::vector<uint32_t> ids_;
};

TEST_F(MethodSupportServicesTest, TheConversionRoutinesComeByIdInTheirOrder) {
  uint32_t table[6] = {};
  PluginParamBlock b{};
  b.paramA = int32_t(Register(HostObjectKind::kBuffer, table, sizeof table));
  PluginCallback(401, &b);
  EXPECT_EQ(b.result, 0);
  const void* const expected[6] = {
      reinterpret_cast<void*>(&PStrToDate),        reinterpret_cast<void*>(&DateToString),
      reinterpret_cast<void*>(&TimeToString),      reinterpret_cast<void*>(&PStrToTime),
      reinterpret_cast<void*>(&ApplyNumberFormat), reinterpret_cast<void*>(&ApplyTextMask)};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(HostObjectResolve(table[i], HostObjectKind::kConversionRoutine), expected[i]) << i;
  auto* parse = reinterpret_cast<void (*)(TbxConstPString, DateRec*)>(
      HostObjectResolve(table[0], HostObjectKind::kConversionRoutine));
  DateRec date{};
  parse(P("12/25/2020").data(), &date);
  EXPECT_EQ(date.day, 25);
  EXPECT_EQ(date.year, 2020);

  // A buffer smaller than six slots is refused and not written.
  uint32_t small[5] = {9, 9, 9, 9, 9};
  b.paramA = int32_t(Register(HostObjectKind::kBuffer, small, sizeof small));
  PluginCallback(401, &b);
  EXPECT_EQ(b.result, -1);
  EXPECT_EQ(small[0], 9u);
}

TEST_F(MethodSupportServicesTest, OnlyTheFourStatisticsRun) {
  for (const int32_t command : {0, 5, 26, -1}) {
    PluginParamBlock b{};
    b.real = 7;
    b.paramA = command;
    b.number = 1;
    b.subNumber = 1;
    PluginCallback(510, &b);
    EXPECT_EQ(b.real, 0) << command;
  }
}

TEST_F(MethodSupportServicesTest, ArraysAreSortedInParallelByTheirKeys) {
  struct Case {
    const char* what;
    uint8_t keyOrder, secondOrder;
    const char* keys;
    const char* names;
  } const cases[] = {
      {"ascending", 1, 0, "1 2 3 3", "a b c d"},
      {"descending", 5, 0, "3 3 2 1", "c d b a"},
      {"a second key breaks ties", 1, 5, "1 2 3 3", "a b d c"},
  };
  for (const Case& c : cases) {
    SetVar("aKey", Longs({3, 1, 2, 3}));
    SetVar("aName", Texts({"c", "a", "b", "d"}));
    PluginCriteriaBlock block{};
    block.head.criteriaCount = 2;
    ByName(&block.criteria[0], "aKey", c.keyOrder);
    ByName(&block.criteria[1], "aName", c.secondOrder);
    PluginCallback(518, &block.head);
    EXPECT_EQ(block.head.result, 0) << c.what;
    EXPECT_EQ(Elements("aKey"), c.keys) << c.what;
    EXPECT_EQ(Elements("aName"), c.names) << c.what;
  }

  // An array given by its cell follows the permutation too.
  SetVar("aKey", Longs({2, 1}));
  ValueCell byValue = Longs({20, 10});
  PluginCriteriaBlock block{};
  block.head.criteriaCount = 2;
  ByName(&block.criteria[0], "aKey", 1);
  block.criteria[1].field = -1;
  const uint32_t id = Register(HostObjectKind::kValueCell, &byValue, sizeof byValue);
  std::memcpy(block.criteria[1].value, &id, 4);
  PluginCallback(518, &block.head);
  EXPECT_EQ(block.head.result, 0);
  EXPECT_EQ(command_test::ArrayElementsText(byValue), "10 20");
  ValueClear(&byValue);
}

TEST_F(MethodSupportServicesTest, RefusedCriteriaSortNothing) {
  SetVar("aKey", Longs({3, 1, 2}));
  SetVar("vPlain", MakeLongCell(4));
  struct Case {
    const char* what;
    int16_t count;
    const char* second;
    int16_t secondKind;
    uint8_t keyOrder;
  } const cases[] = {
      {"no criterion", 0, "", 1, 1},
      {"more criteria than the block holds", kPluginCriteriaCapacity + 1, "", 1, 1},
      {"a variable that is no array", 2, "vPlain", 1, 1},
      {"a variable that does not exist", 2, "vMissing", 1, 1},
      {"a variable kind above 2", 2, "aKey", 3, 1},
      {"an unknown cell", 2, "", -1, 1},
      {"no key", 2, "aKey", 1, 0},
  };
  for (const Case& c : cases) {
    PluginCriteriaBlock block{};
    block.head.criteriaCount = c.count;
    ByName(&block.criteria[0], "aKey", c.keyOrder);
    ByName(&block.criteria[1], c.second, 0);
    block.criteria[1].field = c.secondKind;
    if (c.secondKind == -1) {
      const uint32_t unknown = 0x7FFF0001;
      std::memcpy(block.criteria[1].value, &unknown, 4);
    }
    PluginCallback(518, &block.head);
    EXPECT_EQ(block.head.result, 52) << c.what;
    EXPECT_EQ(Elements("aKey"), "3 1 2") << c.what;
  }
}

}  // namespace
