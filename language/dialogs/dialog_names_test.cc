// The structure's names in dialog arrays: tables and fields, by their own
// names or by the alternate titles, hidden ones and filtered types left out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/records/field_descriptors.h"
#include "engine/sort/alternate_titles.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_services.h"
#include "language/variables/variable_access.h"
#include "shell/tips/tips_manager.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/values/array_elements.h"
#include "language/values/value_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using Names = std::vector<std::string>;

class DialogNamesTest : public tokentest::TokenStructureTest {
 protected:
  void SetUp() override {
    TokenStructureTest::SetUp();
    TitleListsInit();
    dialog_ = NewDialogContext(true);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    CloseDialogContext(dialog_, false);
    TitleListsInit();
    TokenStructureTest::TearDown();
  }
  Names Texts() {
    ValueCell cell;
    Names out;
    if (!DialogGetVariable(dialog_, "aNames", &cell) || cell.type != kValTextArray) return {"?"};
    for (int32_t i = 1; i <= ArrayCount(&cell); ++i) {
      unsigned char s[256];
      GetTextArrayElement(&cell, i, s, 255);
      out.push_back(value_test::FromP(s));
    }
    return out;
  }
  Names Tables(bool titles) {
    DialogFillTableNames(dialog_, "aNames", titles);
    return Texts();
  }
  Names Fields(int16_t table, bool titles, const char* filter) {
    DialogFillFieldNames(dialog_, "aNames", table, titles, filter);
    return Texts();
  }
  // Sets the hidden flag of a table, or of one of its fields.
  static void Hide(int16_t table, int16_t field) {
    auto* b = static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(table)));
    if (field == 0) {
      b[kDescHeadTableFlags] |= kTableFlagInvisible;
    } else {
      uint8_t* flags = b + kDescriptorHeadBytes + (field - 1) * kFieldDescriptorBytes + kFieldFlags;
      uint16_t v;
      std::memcpy(&v, flags, 2);
      v |= kFieldFlagInvisible;
      std::memcpy(flags, &v, 2);
    }
  }
  DialogContext* dialog_ = nullptr;
};

TEST_F(DialogNamesTest, TheStructuresOwnNamesLeaveOutHiddenTablesFieldsAndFilteredTypes) {
  EXPECT_EQ(Tables(false), (Names{"Customers", "Orders"}));
  // Without a title list the titles switch changes nothing.
  EXPECT_EQ(Tables(true), (Names{"Customers", "Orders"}));
  EXPECT_EQ(Fields(1, false, nullptr), (Names{"City", "Name", "Notes"}));
  EXPECT_EQ(Fields(1, false, ""), (Names{"City", "Name", "Notes"}));
  // A type character is the type + 1: text (2) is 3, alpha (0) is 1.
  EXPECT_EQ(Fields(1, false, "\x03"), (Names{"City", "Name"}));
  EXPECT_EQ(Fields(1, false, "\x01\x03"), (Names{"Name"}));
  // The table is a position taken as 8 bits; outside 1..N the array is empty.
  EXPECT_EQ(Fields(2 + 256, false, nullptr), (Names{"Total"}));
  EXPECT_EQ(Fields(0, false, nullptr), Names{});
  EXPECT_EQ(Fields(3, false, nullptr), Names{});

  Hide(1, 1);
  Hide(2, 0);
  EXPECT_EQ(Tables(false), (Names{"Customers"}));
  EXPECT_EQ(Fields(1, false, nullptr), (Names{"Name", "Notes"}));
}

TEST_F(DialogNamesTest, TitlesComeFromTheTitleListInItsOrder) {
  const std::vector<std::pair<int16_t, std::string>> orderTitles = {{1, "Sum"},
                                                                    {9, "No such field"}};
  ASSERT_TRUE(TitleRecordAdd(false, EngineTableDescriptor(2), "Sales", &orderTitles));
  // No table title and no field titles: the table's own name and fields.
  ASSERT_TRUE(TitleRecordAdd(false, EngineTableDescriptor(1), "", nullptr));
  EXPECT_EQ(Tables(true), (Names{"Sales", "Customers"}));
  EXPECT_EQ(Tables(false), (Names{"Customers", "Orders"}));
  // A position selects a record of the list; a title of a field the table
  // does not have is left out.
  EXPECT_EQ(Fields(1, true, nullptr), (Names{"Sum"}));
  EXPECT_EQ(Fields(1, true, "\x02"), Names{}) << "Total is real: filtered";
  EXPECT_EQ(Fields(2, true, "\x03"), (Names{"City", "Name"}));
  EXPECT_EQ(Fields(3, true, nullptr), Names{});
  // A table with nothing but hidden fields has only subtables: left out,
  // as a hidden table is.
  Hide(2, 1);
  EXPECT_EQ(Tables(true), (Names{"Customers"}));
}

// A tip's '<...>' references are expanded by the language once the program
// installs the dialog services.
TEST_F(DialogNamesTest, TipsExpandTheirReferencesOnceTheDialogServicesAreInstalled) {
  AddPlatform(TbxFourCC("STR#"), 9100, StringList({"Total: <vTotal>"}));
  StringListCacheReset();
  ValueCell total;
  total.type = kValLong;
  SetCellLong(total, 42);
  ASSERT_TRUE(SetVariableValueForProcess(kVarProcess, value_test::P("vTotal").data(), &total));
  unsigned char out[256];
  ASSERT_TRUE(GetTipForObject(0, 9100, 1, nullptr, 0, out, 256));
  EXPECT_EQ(value_test::FromP(out), "Total: <vTotal>") << "not installed: the text stays";
  InstallDialogServices();
  ASSERT_TRUE(GetTipForObject(0, 9100, 1, nullptr, 0, out, 256));
  EXPECT_EQ(value_test::FromP(out), "Total: 42");
  RemoveDialogServices();
}

}  // namespace
