// The variable and conversion services of the host entry: variables made
// where their prefix says, values set and read through registered cells, a
// value handed back with flagC freed once, display texts and parsed values.
#include "commands/host/variable_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/builtin/command_test_support.h"
#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "language/variables/variables_table.h"
#include "resources/runtime/dates_text.h"

namespace {

using command_test::P;

class VariableServicesTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    // The interprocess table is the program's: made (or grown) before the
    // fixture counts the handles, so that only what the test leaves counts.
    madeInterprocess_ = InterprocessVariables() == nullptr && MakeInterprocessVariables();
    for (const char* name : {"total", "mark"}) {
      const ValueCell zero = MakeLongCell(0);
      SetVariableValue(nullptr, kVarInterprocess, P(name).data(), &zero, nullptr, nullptr);
    }
    ClearInterprocess();
    CommandTest::SetUp();
  }
  void TearDown() override {
    for (const uint32_t id : ids_) HostObjectRelease(id);
    ClearInterprocess();
    CommandTest::TearDown();
    if (madeInterprocess_) ReleaseInterprocessVariables();
  }
  bool madeInterprocess_ = false;
  uint32_t Register(ValueCell* cell) {
    ids_.push_back(HostObjectRegister(HostObjectKind::kValueCell, cell, sizeof *cell));
    return ids_.back();
  }
  static PluginParamBlock Block(const std::string& text) {
    PluginParamBlock block{};
    block.text[0] = uint8_t(text.size());
    std::memcpy(block.text + 1, text.data(), text.size());
    return block;
  }
  static void SetName(PluginParamBlock* block, const std::string& s) {
    std::memset(block->name, 0, sizeof block->name);
    block->name[0] = uint8_t(s.size());
    std::memcpy(block->name + 1, s.data(), s.size());
  }
  static std::string Name(const PluginParamBlock& block) {
    return std::string(reinterpret_cast<const char*>(block.name + 1), block.name[0]);
  }
  static bool Exists(int16_t kind, const std::string& name, uint8_t* type) {
    ValueCell c;
    const bool found =
        GetVariableValue(nullptr, kind, P(name).data(), &c, nullptr, nullptr, nullptr);
    *type = c.type;
    return found;
  }
  // Takes out what the tests made in the program's interprocess table.
  static void ClearInterprocess() {
    VQzVariables* table = SelectVariableTable(nullptr, kVarInterprocess);
    if (table == nullptr) return;
    for (const char* name : {"total", "mark"}) table->RemoveByName(P(name).data());
  }
  std::vector<uint32_t> ids_;
};

TEST_F(VariableServicesTest, AVariableIsMadeWhereItsPrefixSays) {
  struct Case {
    const char* name;
    uint8_t type;
    int16_t kind;
    const char* stored;
  };
  const Case cases[] = {
      {"<>total", kValLong, kVarInterprocess, "total"},
      {"\xD7mark", kValReal, kVarInterprocess, "mark"},
      {"plain", kValTextArray, kVarProcess, "plain"},
  };
  for (const Case& c : cases) {
    PluginParamBlock block = Block(c.name);
    block.paramA = 0x7700 | c.type;  // only the low byte counts
    PluginCallback(514, &block);
    uint8_t type = 0;
    EXPECT_TRUE(Exists(c.kind, c.stored, &type)) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
  uint8_t type = 0;
  EXPECT_FALSE(Exists(kVarProcess, "total", &type)) << "not a process variable";
  // An existing variable keeps its value.
  SetVar("kept", MakeLongCell(9));
  PluginParamBlock again = Block("kept");
  again.paramA = kValReal;
  PluginCallback(514, &again);
  EXPECT_EQ(value_test::Describe(Var("kept")), "9:9");
}

TEST_F(VariableServicesTest, ValuesGoThroughRegisteredCells) {
  ValueCell in = MakeLongCell(41);
  PluginParamBlock set = Block("n");
  set.pointer = Register(&in);
  PluginCallback(20, &set);
  EXPECT_EQ(set.result, 0);
  ValueCell out;
  PluginParamBlock get = Block("n");
  get.pointer = Register(&out);
  PluginCallback(19, &get);
  EXPECT_EQ(value_test::Describe(out), "9:41");

  // A text read and handed back with flagC: its storage is the variable's,
  // so nothing is freed (the sanitizer sees any double free).
  SetVar("t", value_test::Text("words"));
  ValueCell shared;
  PluginParamBlock read = Block("t");
  read.pointer = Register(&shared);
  PluginCallback(19, &read);
  PluginParamBlock back = Block("t");
  back.pointer = read.pointer;
  back.flagC = 1;
  PluginCallback(20, &back);
  EXPECT_EQ(value_test::Describe(Var("t")), "2:words");
  // A new text with flagC frees the old one.
  ValueCell fresh = value_test::Text("other");
  PluginParamBlock replace = Block("t");
  replace.pointer = Register(&fresh);
  replace.flagC = 1;
  PluginCallback(20, &replace);
  EXPECT_EQ(value_test::Describe(Var("t")), "2:other");

  PluginParamBlock stale = Block("n");
  stale.pointer = 12345;
  PluginCallback(19, &stale);
  EXPECT_EQ(stale.result, -1);
}

TEST_F(VariableServicesTest, ValuesTurnIntoTheirDisplayTextsAndBack) {
  PluginParamBlock real{};
  real.paramA = kValReal;
  real.real = 1.5;
  PluginCallback(47, &real);
  EXPECT_EQ(Name(real), "1.5");

  PluginParamBlock integer{};
  integer.paramA = kValInteger;
  integer.shortOut = -12;
  PluginCallback(47, &integer);
  EXPECT_EQ(Name(integer), "-12");

  PluginParamBlock alpha = Block("##-##");
  alpha.paramA = kValString;
  SetName(&alpha, "1234");
  PluginCallback(47, &alpha);
  EXPECT_EQ(Name(alpha), "12-34");

  const DateRec day{14, 2, 2008};
  unsigned char seven[256];
  DateToString(day, seven, 7);
  PluginParamBlock date{};
  date.paramA = kValDate;
  date.paramB = 4;
  std::memcpy(date.date, &day, sizeof date.date);
  PluginCallback(47, &date);
  EXPECT_EQ(Name(date), std::string(reinterpret_cast<char*>(seven + 1), seven[0]));

  PluginParamBlock parse{};
  parse.paramA = kValLong;
  SetName(&parse, "1234567");
  PluginCallback(61, &parse);
  EXPECT_EQ(+parse.longOut, 1234567);
  parse.paramA = kValReal;
  SetName(&parse, "2.25");
  PluginCallback(61, &parse);
  EXPECT_EQ(+parse.real, 2.25);
}

}  // namespace
