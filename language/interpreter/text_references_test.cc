#include "language/interpreter/text_references.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/records/table_states.h"
#include "engine/records/record_buffer.h"
#include "engine/datafile/table_list.h"
#include "language/interpreter/operate.h"
#include "language/runtime/top_res_file.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

using tokentest::P;

class TextReferencesTest : public tokentest::TokenStructureTest {
 protected:
  void TearDown() override {
    VQzVariables* t = SelectVariableTable(nullptr, kVarProcess);
    while (t && t->Count() > 0) {
      unsigned char name[32];
      t->NameAt(1, name);
      ValueCell v;
      t->Get(name, &v, nullptr, nullptr, nullptr);
      ValueClear(&v);
      t->RemoveByName(name);
    }
    TokenStructureTest::TearDown();
  }
  static void SetText(const char* name, const std::string& text) {
    ValueCell v;
    MakeTextCell(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()), &v);
    SetVariableValue(nullptr, kVarProcess, P(name), &v, nullptr, nullptr);
  }
  static std::string Expand(const std::string& text) {
    TbxHandle h = TbxHandleNew(int32_t(text.size()));
    std::memcpy(TbxHandleDeref(h), text.data(), text.size());
    ExpandTextReferences(h, TbxHandle{}, TbxHandle{});
    std::string out(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
    TbxHandleDispose(h);
    return out;
  }
};

TEST_F(TextReferencesTest, VariablesExpandRepeatedlyWithinThePassLimit) {
  const ValueCell total = MakeLongCell(42);
  SetVariableValue(nullptr, kVarProcess, P("vTotal"), &total, nullptr, nullptr);
  SetText("vRef", "<vTotal>");
  SetText("vSelf", "x<vSelf>");
  struct Case {
    const char* text;
    const char* want;
  } const cases[] = {
      {"Total: <vTotal>", "Total: 42"},
      {"via <vRef>!", "via 42!"},     // expanded in the following pass
      {"a <b", "a <b"},               // no '>': unchanged
      {"a<>b", "ab"},                 // an empty reference is removed
      {"<vMissing>.", "."},           // no such variable: nothing
      {"<vTotal;###0.00>", "42.00"},  // a number format
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.want) << c.text;
  // A self-reference stops at the pass limit; what is left is removed.
  const std::string self = Expand("<vSelf>");
  EXPECT_EQ(self.find('<'), std::string::npos);
  EXPECT_EQ(self, std::string(7, 'x'));  // passes 1 to 5 x 1 + 2
}

TEST_F(TextReferencesTest, FieldsOfTheCurrentRecordAndTitles) {
  const TbxHandle orders = EngineTableDescriptor(2);
  TbxHandle record;
  ASSERT_EQ(RecordNewEmpty(orders, &record, false), 0);
  FieldValueCell f;
  f.real = 2.5;
  ASSERT_EQ(RecordSetFieldValue(orders, record, 1, f), 0);
  TableState* state = CurrentTableState(2);
  state->record = record;
  state->currentRecord = 1;
  EXPECT_EQ(Expand("<[Orders]Total>"), "2.5");
  EXPECT_EQ(Expand("<[2]1>"), "2.5");  // table and field by number
  EXPECT_EQ(Expand("<?[Orders]Total>"), "Total");
  state->record = TbxHandle{};
  state->currentRecord = -1;
  RecordDispose(orders, record);
}

TEST_F(TextReferencesTest, ListReferencesAndPlaceholders) {
  AddPlatform(TbxFourCC("STR#"), 1000, StringList({"one", "two", "three"}));
  StringListCacheReset();
  unsigned char s[256];
  std::memcpy(s, P(":1000,3"), 8);
  ExpandStringListReference(s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "three");
  std::memcpy(s, P(":1000"), 6);
  ExpandStringListReference(s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), ":1000");

  // The item comes from the top of the methods' resource files, which the
  // command library makes current; the current file is current again after.
  AddPlatform(TbxFourCC("STR#"), 9003, StringList({"no", "yes"}));
  StringListCacheReset();
  std::memcpy(s, P(":9003,2"), 8);
  ExpandStringListReference(s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "yes");
  static int16_t top;
  top = appRef_;
  SetUseTopResFileRoutine([] { TbxResourceFileUse(top); });
  std::memcpy(s, P(":9003,2"), 8);
  ExpandStringListReference(s);
  SetUseTopResFileRoutine(nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "True");  // the program's list
  EXPECT_EQ(TbxResourceFileCurrent(), ownRef_);

  std::memcpy(s, P("on #D"), 6);
  EXPECT_EQ(ExpandDefaultPlaceholder(s, 0, TbxHandle{}), kValDate);
  EXPECT_GT(s[0], 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), 3), "on ");
  std::memcpy(s, P("ends #"), 7);
  EXPECT_EQ(ExpandDefaultPlaceholder(s, 0, TbxHandle{}), kValText);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "ends #");
}

TEST_F(TextReferencesTest, ExpandedTextsStopAt32000Characters) {
  SetText("vBig", std::string(20000, 'b'));
  const std::string out = Expand("<vBig><vBig>");
  EXPECT_EQ(out.size(), 32000u);
}

}  // namespace
