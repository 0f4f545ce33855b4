// A table's input form run for its record: found by name in the table's
// form list (or the list's default input form), shown in a window of its
// own, ended by its accepting button or, with no one left to answer, as
// cancelled; and the language's command 40 reaching it through the slot
// the forms install.
#include "forms/entry/record_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/commands_start.h"
#include "drawing/looks/appearance_manager.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"
#include "forms/context/form_test_support.h"
#include "forms/entry/saisierec.h"
#include "forms/records/form_records.h"
#include "forms/start/forms_start.h"
#include "language/forms/flat_form_test_support.h"
#include "language/forms/form_list.h"
#include "language/forms/object_records.h"
#include "platform/tbx_input.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_table.h"

namespace {

using tokentest::P;

// The form record's fixed-width byte.
constexpr int32_t kFormFixedWidth = 112;

class RecordFormTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    VI_CreateManager();
    SetUserAccessProc(&EveryAccessGroupOpen);  // a database without users
    InstallWindowLayer();
    InstallCommands();  // binds the variables of the forms loaded
    InstallFormsServices();
    // Customers' forms: "List" (number 7001) and "Edit" (7002), the
    // default input form the second.
    AddForm(7001);
    AddForm(7002);
    FormList({{"List", 7001}, {"Edit", 7002}}, 2);
  }
  void TearDown() override {
    RemoveFormsServices();
    RemoveCommands();
    RemoveWindowLayer();
    SetUserAccessProc(nullptr);
    tbx::ResetInput();
    tbx::ResetToolboxWindows();
    DeleteVIManager();
    FormsTest::TearDown();
  }
  // A form of one page holding "bOK", its default button, which accepts.
  void AddForm(int16_t number) {
    formtest::FlatForm f = formtest::Head(1);
    f.Variable("bOK", kVarKindDefaultButton, 12, 20);
    f.b[f.b.size() - 2 - 4 - 2 - 40 + (kVarAction - kObjRect)] = kStandardActionAccept;
    AddPseudo(TbxFourCC("FOQz"), number, f.End().b);
  }
  void FormList(const std::vector<std::pair<std::string, int16_t>>& forms, int16_t deflt) {
    std::vector<uint8_t> b(size_t(kFormListHeadSize + kFormEntrySize * int32_t(forms.size())), 0);
    const int16_t n = int16_t(forms.size());
    std::memcpy(b.data(), &n, 2);
    std::memcpy(b.data() + 2, &deflt, 2);
    for (size_t i = 0; i < forms.size(); ++i) {
      uint8_t* e = b.data() + kFormListHeadSize + kFormEntrySize * int32_t(i);
      e[0] = uint8_t(forms[i].first.size());
      std::memcpy(e + 1, forms[i].first.data(), forms[i].first.size());
      std::memcpy(e + kFormEntryNumber, &forms[i].second, 2);
    }
    int16_t listId = 0;
    std::memcpy(&listId, static_cast<const uint8_t*>(TbxHandleDeref(Tree())) + 4, 2);
    AddPseudo(TbxFourCC("TFQz"), listId, b);
  }
  // Return, which presses the default button.
  static void PostReturn() { TbxEventPost(kEventKeyDown, 0x240D); }
  static std::string Name(const FormEntryRef& ref) {
    return std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]);
  }
};

TEST_F(RecordFormTest, TheFormIsFoundByNameOrTheListsDefaultInputForm) {
  struct Case {
    const char* name;
    bool fallback;
    bool found;
    const char* form;
    int16_t number;
  };
  const Case kCases[] = {
      {"List", false, true, "List", 7001}, {"Edit", false, true, "Edit", 7002},
      {"", false, true, "Edit", 7002},     {"Nope", false, false, "", 0},
      {"Nope", true, true, "Edit", 7002},
  };
  for (const Case& c : kCases) {
    FormEntryRef ref;
    EXPECT_EQ(FindTableInputForm(Tree(), P(c.name), c.fallback, &ref), c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(Name(ref), c.form) << c.name;
    EXPECT_EQ(ref.id, c.number) << c.name;
  }
  FormEntryRef ref;
  EXPECT_FALSE(FindTableInputForm(EngineTableDescriptor(2), P("Edit"), true, &ref))
      << "Orders has no form list";
}

TEST_F(RecordFormTest, TheAcceptingButtonEndsTheFormAccepted) {
  FormEntryRef ref;
  ASSERT_TRUE(FindTableInputForm(Tree(), P("Edit"), false, &ref));
  saisierec entry(nullptr, Tree());
  ASSERT_TRUE(entry.LoadForm(ref));
  PostReturn();
  EXPECT_TRUE(RunEntryInWindow(&entry, ref.name));
  EXPECT_EQ(entry.window(), nullptr) << "the window goes with the run";
  EXPECT_EQ(entry.fields.window, 0u);
}

// A quit asked for (a signal) ends the form cancelled on the first event it
// gets, not only on a null one (a window whose updates keep coming hands
// out none): the Return queued does not accept the form.
TEST_F(RecordFormTest, AQuitEndsTheFormCancelledOnAnyEvent) {
  FormEntryRef ref;
  ASSERT_TRUE(FindTableInputForm(Tree(), P("Edit"), false, &ref));
  saisierec entry(nullptr, Tree());
  ASSERT_TRUE(entry.LoadForm(ref));
  tbx::NoteQuitRequested();
  PostReturn();
  EXPECT_FALSE(RunEntryInWindow(&entry, ref.name));
  EXPECT_EQ(entry.fields.cancelled, 1);
  TbxEventsFlush(kEventMaskAll, 0);
}

// A form of fixed width keeps its record's window within its sizes: while
// it runs, its window is registered with the form's least and greatest.
TEST_F(RecordFormTest, AFormOfFixedWidthFixesItsWindowsSizes) {
  FormEntryRef ref;
  ASSERT_TRUE(FindTableInputForm(Tree(), P("Edit"), false, &ref));
  saisierec entry(nullptr, Tree());
  ASSERT_TRUE(entry.LoadForm(ref));
  const uint8_t fixed = 1;
  ObjPutBytes(entry.form_record(), kFormFixedWidth, &fixed, 1);
  TbxPoint least{}, greatest{};
  ASSERT_TRUE(entry.ComputeWindowSize(&least, &greatest));
  // Looked at when the form first reads its input, then Return accepts.
  bool seen = false;
  WindowEntry registered;
  tbx::SetInputSource([&](uint32_t) {
    if (!seen && entry.fields.window != 0) {
      if (const WindowEntry* e = WindowEntryFind(entry.fields.window, false)) registered = *e;
      seen = true;
      PostReturn();
    }
    return UINT32_MAX;
  });
  EXPECT_TRUE(RunEntryInWindow(&entry, ref.name));
  ASSERT_TRUE(seen);
  EXPECT_EQ(registered.fixedFormSize, 1);
  EXPECT_EQ(registered.formMinSize[0], least.h);
  EXPECT_EQ(registered.formMaxSize[0], greatest.h);
  EXPECT_EQ(registered.formMinSize[0], registered.formMaxSize[0]) << "the width is fixed";
}

TEST_F(RecordFormTest, WithNoOneToAnswerTheFormEndsCancelled) {
  EXPECT_FALSE(RunRecordForm(1, P("Edit")));
  EXPECT_FALSE(RunRecordForm(1, P("Nope"))) << "no such form: nothing runs";
  EXPECT_FALSE(RunRecordForm(9, P("Edit"))) << "no such table";
  SetUserAccessProc(nullptr);  // no user's access known: the table is barred
  PostReturn();
  EXPECT_FALSE(RunRecordForm(1, P("Edit")));
  EXPECT_TRUE(TbxEventAvail(kEventMaskAll, nullptr)) << "no form took the key";
  TbxEventsFlush(kEventMaskAll, 0);
}

TEST_F(RecordFormTest, CommandFortyRunsTheTablesFormThroughTheProgramsSlot) {
  PostReturn();
  EXPECT_TRUE(NeighbourRunForm(1, P("Edit"), false));
  EXPECT_FALSE(NeighbourRunForm(1, P("Edit"), false)) << "nobody clicks the second time";
}

}  // namespace
