// The set commands and the form checks called by name from method text: a
// form of a table is found in the table's form list, refused to a user
// outside its access group and loaded otherwise; a set that does not exist
// is an error the method sees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/method_text_test_support.h"
#include "commands/builtin/set_commands.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"
#include "language/forms/form_list.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

namespace {

using method_text_test::MethodTextTest;

constexpr int16_t kOpenForm = 5000;
constexpr int16_t kGroupOfOthers = 7;
std::vector<int16_t> gLoaded;

bool LoadFake(int16_t number) {
  gLoaded.push_back(number);
  return number == kOpenForm;
}
bool NotInGroupSeven(int16_t group) { return group != kGroupOfOthers; }

class MethodSetsTest : public MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    gLoaded.clear();
    CommandFormServices forms;
    forms.load_form_layout = &LoadFake;
    SetCommandFormServices(forms);
    SetUserAccessProc(&NotInGroupSeven);
    // Orders' forms: "Entry" (open to all), "Secret" (group 7), "Broken"
    // (open, its layout cannot be read).
    WriteForms(
        2, {{"Entry", kOpenForm, 0}, {"Secret", kOpenForm, kGroupOfOthers}, {"Broken", 5001, 0}});
  }
  void TearDown() override {
    SetUserAccessProc(nullptr);
    SetCommandFormServices({});
    MethodTextTest::TearDown();
  }
  struct Form {
    std::string name;
    int16_t number, group;
  };
  // Replaces the table's form list with these entries.
  static void WriteForms(int16_t table, const std::vector<Form>& forms) {
    const TbxHandle descriptor = EngineTableDescriptor(table);
    int16_t id = 0;
    std::memcpy(&id, static_cast<const uint8_t*>(TbxHandleDeref(descriptor)) + 4, 2);
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    const TbxHandle list = PseudoGetResource(kTableFormsType, id, true);
    ASSERT_TRUE(list);
    const int32_t size = kFormListHeadSize + kFormEntrySize * int32_t(forms.size());
    TbxHandleSetSize(list, size);
    ASSERT_EQ(TbxHandleGetSize(list), size);
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(list));
    std::memset(p, 0, size_t(size));
    const int16_t count = int16_t(forms.size());
    std::memcpy(p, &count, 2);
    for (size_t i = 0; i < forms.size(); ++i) {
      uint8_t* e = p + kFormListHeadSize + kFormEntrySize * i;
      e[0] = uint8_t(forms[i].name.size());
      std::memcpy(e + 1, forms[i].name.data(), forms[i].name.size());
      std::memcpy(e + kFormEntryNumber, &forms[i].number, 2);
      std::memcpy(e + 44, &forms[i].group, 2);
    }
  }
  int32_t Check(const std::string& call) {
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
    Run(call + "\rok:=OK");
    return int32_t(Number("ok"));
  }
};

TEST_F(MethodSetsTest, AFormOfAGroupTheUserIsNotInIsRefused) {
  EXPECT_EQ(Check("Check form([Orders];\"Entry\")"), 1);
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(gLoaded, std::vector<int16_t>{kOpenForm}) << "its layout read";

  gLoaded.clear();
  Check("Check form([Orders];\"Secret\")");
  EXPECT_EQ(FirstError(), kFormNotAllowed);
  EXPECT_TRUE(gLoaded.empty()) << "a refused form is not read";
  EXPECT_EQ(Number("OK"), 0);
  EXPECT_EQ(CheckTableForm(2, tokentest::P("Secret")), kFormNotAllowed);

  struct Case {
    int16_t table;
    const char* name;
    int16_t error;
  };
  const Case kCases[] = {
      {2, "Broken", kFormNotLoaded}, {2, "Nothing", kFormNotFound}, {2, "", kFormNotFound},
      {0, "Entry", kFormNotFound},   {1, "Entry", kFormNotFound},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(CheckTableForm(c.table, tokentest::P(c.name)), c.error) << c.name;

  // The further names are read and do not change the check; the default
  // table serves without a table.
  SetRunningDefaultTable(2);
  EXPECT_EQ(Check("Check form three(\"Entry\";\"a\";\"b\")"), 1);
  EXPECT_EQ(Check("Check form pair(\"Entry\";\"a\")"), 1);
  SetRunningDefaultTable(0);
}

TEST_F(MethodSetsTest, ASetThatDoesNotExistIsAnErrorAndNoTableIsError5) {
  Run("Add record to set(\"none\")");
  EXPECT_EQ(FirstError(), 5) << "no table and no default table";
  ClearRecordedLanguageErrors();
  RuntimeErrorCode = 0;
  Run("Add record to set([Orders];\"none\")");
  EXPECT_EQ(FirstError(), 39);
  ClearRecordedLanguageErrors();
  RuntimeErrorCode = 0;
  Run("b:=Add to set(\"none\")");
  EXPECT_NE(FirstError(), 0);
  // No list form shows the table's records: nothing is stored.
  ClearRecordedLanguageErrors();
  RuntimeErrorCode = 0;
  EXPECT_EQ(Check("Save selection to set([Orders];\"kept\")"), 0);
  EXPECT_EQ(FirstError(), 0);
}

}  // namespace
