#include "language/forms/form_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "engine/records/table_list_load.h"
#include "language/dialogs/runtime_mode.h"
#include "language/forms/flat_form_reader.h"
#include "language/forms/flat_form_test_support.h"
#include "language/forms/form_fonts.h"
#include "language/forms/form_list.h"
#include "language/forms/form_services.h"
#include "language/forms/object_records.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/string_lists.h"
#include "tests/fixtures/structure_builder.h"

namespace {

using namespace formtest;

// A form in the layout format as this test's converter reads it: 'FORM', the
// inherited form's table number and 32-byte name, then a flat form.
std::vector<uint8_t> LayoutForm(int16_t table, const std::string& inherits, const FlatForm& f) {
  std::vector<uint8_t> b = {'F', 'O', 'R', 'M'};
  b.resize(4 + 2 + 32, 0);
  std::memcpy(&b[4], &table, 2);
  b[6] = uint8_t(inherits.size());
  std::memcpy(&b[7], inherits.data(), inherits.size());
  b.insert(b.end(), f.b.begin(), f.b.end());
  return b;
}

constexpr int32_t kLayoutHead = 38;

OSErr ConvertTestLayout(TbxHandle resource, TbxHandle* form) {
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(resource));
  const int32_t size = TbxHandleGetSize(resource);
  if (size < kLayoutHead) return kFormResourceErr;
  if (const OSErr code = ReadFlatFormRecord(p + kLayoutHead, size - kLayoutHead, form)) return code;
  ObjPutBytes(*form, kFormInheritedTable, p + 4, 2);
  ObjPutBytes(*form, kFormInheritedName, p + 6, 32);
  return 0;
}

std::vector<TbxHandle> gBound;
void RecordBinding(TbxHandle form) { gBound.push_back(form); }

std::vector<std::string> Texts(const std::vector<TbxHandle>& chain) {
  std::vector<std::string> out;
  for (TbxHandle h : chain) out.push_back(TextOf(h));
  return out;
}

// The application's resource file (the chain) and a structure of one table,
// People, whose form list is filled by each test.
class FormLoaderTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    const TbxFileSpec app = FileSpecOf("Forms.rsr");
    TbxResourceFileCreateSpec(app, 0, 0, -1);
    appRef_ = TbxResourceFileOpenSpec(app, kTbxReadWritePerm);
    ASSERT_GT(appRef_, 0);
    fixtures::FieldDef name;
    name.name = "Name";
    name.type = kFieldAlpha;
    structureRef_ = fixtures::BuildStructure(FileSpecOf("Base.QzB"), {{"People", {name}}});
    ASSERT_GT(structureRef_, 0);
    gDatabaseFiles.structureRef = structureRef_;
    ASSERT_EQ(EngineLoadTables(structureRef_), 0);
    StringListCacheReset();
  }
  void TearDown() override {
    SetRuntimeModeFlags(false, false, false);
    SetFormLayoutServices(FormLayoutServices{});
    SetFormVariableBinding(FormVariableBinding{});
    gBound.clear();
    EngineClearTables();
    PseudoCloseResFile(structureRef_, false);
    gDatabaseFiles = DatabaseFiles{};
    TbxResourceFileClose(appRef_);
    StringListCacheReset();
    PseudoTest::TearDown();
  }

  static void AddApp(int16_t id, const std::vector<uint8_t>& bytes, const std::string& name = "",
                     TbxResType type = kFormResourceType) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    uint8_t pname[256] = {uint8_t(name.size())};
    std::memcpy(pname + 1, name.data(), name.size());
    TbxResourceAdd(h, type, id, pname);
  }
  void AddStructure(int16_t id, const std::vector<uint8_t>& bytes,
                    TbxResType type = kFormResourceType) {
    PseudoSetCurResFile(structureRef_);
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    if (const TbxHandle old = PseudoGet1Resource(type, id)) PseudoRemoveResource(old);
    ASSERT_EQ(PseudoAddResource(h, type, id), 0);
  }
  // People's form list: (name, form number) entries.
  void FormList(const std::vector<std::pair<std::string, int16_t>>& forms) {
    std::vector<uint8_t> b(size_t(kFormListHeadSize + kFormEntrySize * int32_t(forms.size())), 0);
    const int16_t n = int16_t(forms.size());
    std::memcpy(b.data(), &n, 2);
    for (size_t i = 0; i < forms.size(); ++i) {
      uint8_t* e = b.data() + kFormListHeadSize + kFormEntrySize * int32_t(i);
      e[0] = uint8_t(forms[i].first.size());
      std::memcpy(e + 1, forms[i].first.data(), forms[i].first.size());
      std::memcpy(e + kFormEntryNumber, &forms[i].second, 2);
    }
    int16_t listId = 0;
    std::memcpy(&listId, static_cast<const uint8_t*>(TbxHandleDeref(EngineTableDescriptor(1))) + 4,
                2);
    AddStructure(listId, b, TbxFourCC("TFQz"));
  }
  static void InDialog(bool on) { SetRuntimeModeFlags(false, on, false); }
  static void UseTestLayout() {
    FormLayoutServices layout;
    layout.form_record_from_layout = &ConvertTestLayout;
    SetFormLayoutServices(layout);
  }
  OSErr Load(int16_t number, bool merge = true) {
    ObjectTreeDispose(form_);
    return LoadFormRecord(number, nullptr, merge, &form_);
  }
  // A second load of the form, once the resources it reads are in memory,
  // leaves nothing behind once its form is freed (nor when it fails).
  void ExpectNothingLeft(int16_t number) {
    ObjectTreeDispose(form_);
    form_ = TbxHandle{};
    const int64_t before = tbx::LiveHandleCount();
    const OSErr code = Load(number);
    ObjectTreeDispose(form_);
    form_ = TbxHandle{};
    EXPECT_EQ(tbx::LiveHandleCount(), before) << number << " answered " << code;
  }

  int16_t appRef_ = 0, structureRef_ = 0;
  TbxHandle form_{};
};

TEST_F(FormLoaderTest, TheStructuresFormOutsideADialogTheApplicationsInside) {
  AddStructure(1000, Head(1).Text("structure").End().b);
  AddApp(1000, Head(1).Text("application").End().b);
  ASSERT_EQ(Load(1000), 0);
  EXPECT_EQ(Texts(Page(form_, 1)), std::vector<std::string>{"structure"});
  InDialog(true);
  ASSERT_EQ(Load(1000), 0);
  EXPECT_EQ(Texts(Page(form_, 1)), std::vector<std::string>{"application"});
  // Left as it was: unlocked.
  EXPECT_FALSE(TbxHandleGetState(TbxResourceGet(kFormResourceType, 1000)) & kTbxHandleLocked);
  ObjectTreeDispose(form_);
  form_ = TbxHandle{};
}

TEST_F(FormLoaderTest, WrongVersionsMissingFormsAndLayoutsWithoutAConverterLoadNoForm) {
  AddStructure(1001, FlatForm().U16(14).U16(0).b);
  AddStructure(1002, {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'Q', 'z', 'L', 'O'});
  AddStructure(1003, {'M', 'R', 'O', 'F', 0, 0, 0, 0});
  const struct {
    int16_t number;
    OSErr want;
  } cases[] = {{1001, kFormResourceErr},
               {1002, kFormResourceErr},
               {1003, kFormResourceErr},
               {1004, kPseudoErrNotFound}};
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.number), c.want) << c.number;
    EXPECT_FALSE(form_) << c.number;
  }
  // No structure open: nothing to load from.
  gDatabaseFiles.structureRef = 0;
  EXPECT_EQ(Load(1001), kPseudoErrNotFound);
  // Nor in the application's chain, inside a dialog.
  InDialog(true);
  EXPECT_EQ(Load(1001), kResNotFound);
}

TEST_F(FormLoaderTest, ALayoutGoesToTheConverterAndEveryLoadedFormIsBound) {
  UseTestLayout();
  FormVariableBinding binding;
  binding.bind_form_variables = &RecordBinding;
  SetFormVariableBinding(binding);
  AddStructure(1000, LayoutForm(0, "", Head(2).Text("a").End().Text("b").End()));
  ASSERT_EQ(Load(1000), 0);
  EXPECT_EQ(Texts(Page(form_, 2)), std::vector<std::string>{"b"});
  EXPECT_EQ(gBound, std::vector<TbxHandle>{form_});
  // A damaged form is neither kept nor bound.
  AddStructure(1001, LayoutForm(0, "", Head(1).Text("cut")));
  EXPECT_EQ(Load(1001), kFormResourceErr);
  EXPECT_EQ(gBound.size(), 1u);
}

TEST_F(FormLoaderTest, UpperSizeLimitsAreRaisedToTheLowerOnes) {
  FormLayoutServices layout;
  layout.form_record_from_layout = [](TbxHandle, TbxHandle* form) -> OSErr {
    *form = NewFormRecord();
    ObjPut16(*form, kFormWidthMin, 300);
    ObjPut16(*form, kFormWidthMax, 200);
    ObjPut16(*form, kFormHeightMin, 100);
    ObjPut16(*form, kFormHeightMax, 400);
    return 0;
  };
  SetFormLayoutServices(layout);
  AddStructure(1000, {'F', 'O', 'R', 'M'});
  ASSERT_EQ(Load(1000), 0);
  EXPECT_EQ(ObjGet16(form_, kFormWidthMax), 300);
  EXPECT_EQ(ObjGet16(form_, kFormHeightMax), 400);
  ObjectTreeDispose(form_);
  form_ = TbxHandle{};
}

TEST_F(FormLoaderTest, ListReferencesBecomeTheItemsTheyName) {
  // 'STR#' 1000: a big-endian count, then the items.
  std::vector<uint8_t> list = {0, 2};
  for (const std::string item : {"first", "The second item"}) {
    list.push_back(uint8_t(item.size()));
    list.insert(list.end(), item.begin(), item.end());
  }
  AddApp(1000, list, "", TbxFourCC("STR#"));
  const std::string longReference = ":1000,2" + std::string(50, ' ');
  FlatForm f = Head(1).Text(":1000,2").Field(":1000,1").Variable(":1000,2", 0, 9, 9);
  f.Text(longReference).Text(":").Text("no:1000,2").Text(":1000");
  AddStructure(1000, f.End().b);
  ASSERT_EQ(Load(1000), 0);
  const auto p = Page(form_, 1);
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(TextOf(p[0]), "The second item");
  EXPECT_EQ(PStringAt(p[1], kFieldFormat), "first");
  EXPECT_EQ(PStringAt(p[2], kVarName), "The second item");
  // Only the first 40 characters are read: the spaces after the reference
  // still end it.
  EXPECT_EQ(TextOf(p[3]), "The second item");
  // Not references: as stored.
  EXPECT_EQ(TextOf(p[4]), ":");
  EXPECT_EQ(TextOf(p[5]), "no:1000,2");
  EXPECT_EQ(TextOf(p[6]), ":1000");
  ObjectTreeDispose(form_);
  form_ = TbxHandle{};
}

TEST_F(FormLoaderTest, FontsOfFieldsTextsVariablesAndGroupBoxesAreRenumbered) {
  // Font 3 as stored everywhere: at the font number of kinds 1, 5, 9 and 20,
  // at the pen height of a rectangle (same offset as a field's font).
  auto font3 = [](FlatForm& f, int32_t fieldAt, int32_t bodySize) {
    f.b[f.b.size() - size_t(bodySize) + size_t(fieldAt - kObjRect)] = 3;
  };
  FlatForm f = Head(1);
  f.Kind(1).Body(28, 0, 0, 1, 1);
  font3(f, kFieldFontNumber, 28);
  f.Str("").U16(0);
  for (int kind : {5, 20}) {
    f.Kind(kind).Body(28, 0, 0, 1, 1);
    font3(f, kTextFontNumber, 28);
    f.U16(0);
  }
  f.Kind(9).Body(40, 0, 0, 1, 1);
  font3(f, kVarFontNumber, 40);
  f.U16(0).Str("v").U16(0);
  f.Rect(0, 0, 1, 1);
  font3(f, kShapePenHeight, 34);
  AddStructure(1000, f.End().b);
  const int16_t courier = TbxFontGetNumber("Courier");
  ASSERT_NE(courier, 3);
  AddStructure(1000, FlatForm().U16(2).U16(3).Str("Courier").U16(9).Str("Times").b, kFormFontsType);
  ASSERT_EQ(Load(1000), 0);
  const auto p = Page(form_, 1);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(ObjGet16(p[0], kFieldFontNumber), courier);
  EXPECT_EQ(ObjGet16(p[1], kTextFontNumber), courier);
  EXPECT_EQ(ObjGet16(p[2], kTextFontNumber), courier);
  EXPECT_EQ(ObjGet16(p[3], kVarFontNumber), courier);
  EXPECT_EQ(ObjGet16(p[4], kShapePenHeight), 3);

  // The application's forms keep their numbers: the structure's table is not theirs.
  AddApp(1000, f.b);
  InDialog(true);
  ASSERT_EQ(Load(1000), 0);
  EXPECT_EQ(ObjGet16(Page(form_, 1).at(0), kFieldFontNumber), 3);
  InDialog(false);

  // A count its size cannot hold is damage: no form.
  AddStructure(1001, Head(1).Text("x").End().b);
  AddStructure(1001, FlatForm().U16(5).U16(3).Str("Courier").b, kFormFontsType);
  EXPECT_EQ(Load(1001), kFormResourceErr);
  EXPECT_FALSE(form_);
  // A name running past the end too.
  const std::vector<uint8_t> cut = {1, 0, 3, 0, 40, 'C'};
  EXPECT_EQ(RenumberFormFonts(TbxHandle{}, cut.data(), int32_t(cut.size())), kFormResourceErr);
}

TEST_F(FormLoaderTest, InheritedFormsJoinPageZeroMarkedWithWhereTheyCameFrom) {
  UseTestLayout();
  FormList({{"Base", 1001}, {"Root", 1002}});
  AddStructure(1000, LayoutForm(1, "Base", Head(2).Text("own").End().Text("second").End()));
  AddStructure(1001, LayoutForm(1, "Root", Head(1).Text("base").End()));
  AddStructure(1002, Head(2).Text("root").End().Text("root page 2").End().b);
  ASSERT_EQ(Load(1000), 0);
  EXPECT_EQ(Texts(Page(form_, 1)), std::vector<std::string>{"own"});
  EXPECT_EQ(Texts(Page(form_, 2)), std::vector<std::string>{"second"});
  // The root's page 1 reached the base's page 0, then this form's, ahead of
  // the base's own page 1; a page past 1 stays behind.
  const auto zero = Page(form_, 0);
  EXPECT_EQ(Texts(zero), (std::vector<std::string>{"root", "base"}));
  EXPECT_EQ(ObjGetHandle(form_, kFormPages + 4), zero.back());
  EXPECT_EQ(ObjGet16(zero[0], kObjOwnerForm), 1002);
  EXPECT_EQ(ObjGet16(zero[1], kObjOwnerForm), 1001);
  EXPECT_EQ(ObjGet16(zero[1], kObjOwnerTable), 1);
  EXPECT_EQ(ObjGet16(Page(form_, 1)[0], kObjOwnerForm), 0);
  // Without the merge the form stands alone.
  ASSERT_EQ(Load(1000, false), 0);
  EXPECT_TRUE(Page(form_, 0).empty());
  ExpectNothingLeft(1000);
}

TEST_F(FormLoaderTest, AFormThatInheritsFromItselfLoadsOnce) {
  UseTestLayout();
  FormList({{"Self", 1000}, {"A", 1001}, {"B", 1002}});
  AddStructure(1000, LayoutForm(1, "Self", Head(1).Text("self").End()));
  AddStructure(1001, LayoutForm(1, "B", Head(1).Text("a").End()));
  AddStructure(1002, LayoutForm(1, "A", Head(1).Text("b").End()));
  ASSERT_EQ(Load(1000), 0);
  EXPECT_EQ(Texts(Page(form_, 1)), std::vector<std::string>{"self"});
  EXPECT_TRUE(Page(form_, 0).empty());
  // Round a loop of two: each form once.
  ASSERT_EQ(Load(1001), 0);
  EXPECT_EQ(Texts(Page(form_, 1)), std::vector<std::string>{"a"});
  EXPECT_EQ(Texts(Page(form_, 0)), std::vector<std::string>{"b"});
  // A list that already holds the inherited form loads nothing more.
  LoadedFormNumbers loaded;
  loaded.Add(1002);
  ObjectTreeDispose(form_);
  ASSERT_EQ(LoadFormRecord(1001, &loaded, true, &form_), 0);
  EXPECT_TRUE(Page(form_, 0).empty());
  ExpectNothingLeft(1001);
}

TEST_F(FormLoaderTest, WhatNamesTheInheritedFormInAndOutsideADialog) {
  UseTestLayout();
  FormList({{"Base", 1001}});
  AddStructure(1001, Head(1).Text("base").End().b);
  AddApp(2001, Head(1).Text("app base").End().b, "Base");
  const struct {
    const char* what;
    bool inDialog;
    int16_t table;
    const char* name;
    std::vector<std::string> pageZero;
  } cases[] = {
      {"table and name", false, 1, "Base", {"base"}},
      {"a name without its table", false, 0, "Base", {}},
      {"a table without a name", false, 1, "", {}},
      {"a name the list does not have", false, 1, "Other", {}},
      {"a table that does not exist", false, 9, "Base", {}},
      {"in a dialog, the name alone", true, 0, "Base", {"app base"}},
      {"in a dialog, an unknown name", true, 1, "Other", {}},
  };
  for (const auto& c : cases) {
    InDialog(false);
    AddStructure(1000, LayoutForm(c.table, c.name, Head(1).Text("own").End()));
    AddApp(1000, LayoutForm(c.table, c.name, Head(1).Text("own").End()));
    InDialog(c.inDialog);
    ASSERT_EQ(Load(1000), 0) << c.what;
    EXPECT_EQ(Texts(Page(form_, 0)), c.pageZero) << c.what;
    EXPECT_EQ(Texts(Page(form_, 1)), std::vector<std::string>{"own"}) << c.what;
    ObjectTreeDispose(form_);
    form_ = TbxHandle{};
    TbxResourceRemove(TbxResourceGet(kFormResourceType, 1000));
  }
}

TEST_F(FormLoaderTest, ADamagedInheritedFormLosesTheWholeForm) {
  UseTestLayout();
  FormList({{"Base", 1001}});
  AddStructure(1000, LayoutForm(1, "Base", Head(1).Text("own").End()));
  AddStructure(1001, Head(1).Text("cut").b);
  EXPECT_EQ(Load(1000), kFormResourceErr);
  EXPECT_FALSE(form_);
  ExpectNothingLeft(1000);
}

}  // namespace
