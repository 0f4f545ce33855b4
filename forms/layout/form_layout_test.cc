// From a form source to live objects: the source compiled into layout data,
// the data made into a form record through the loader's hook, and the
// record's objects made by the form context; and forms rewritten by the
// layout editor read back equal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/context/form_context.h"
#include "forms/context/form_test_support.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/form_source.h"
#include "forms/layout/layout_iterator.h"
#include "forms/layout/layout_start.h"
#include "forms/layout/layout_test_support.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "forms/start/forms_start.h"
#include "language/dialogs/runtime_mode.h"
#include "language/forms/form_loader.h"
#include "language/forms/form_services.h"
#include "language/forms/object_records.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kSource = R"(# two pages and the objects on every page
form {
  pages 2
  corner "bOK"
}
page 0 {
  text "tTitle" 5 10 25 200 { text "Title" }
}
page 1 {
  rect "rFrame" 30 10 200 300 { pen 2 2 }
  field "fName" 40 20 60 200 { field 1 2 choice "###" entry filter "&9" }
  variable "bOK" 70 20 90 90 { variable "bOK" kind 2 }
  group "gPair" 100 20 140 200 {
    oval "oA" 100 20 120 40
    line "lB" 130 20 130 200
  }
}
page 2 {
  subform "sLines" 10 10 80 200 { source 3 list-form "Lines" }
  library-picture "pLogo" 90 10 110 40 { library 301 "Logo" }
}
)";

Bytes Compile(const char* source, LayoutEditor& editor) {
  std::string error;
  EXPECT_TRUE(CompileFormSource(source, "test.form", nullptr, editor, &error)) << error;
  TbxHandle h;
  EXPECT_EQ(WriteFormLayout(editor, &h), 0);
  Bytes b(static_cast<const uint8_t*>(TbxHandleDeref(h)),
          static_cast<const uint8_t*>(TbxHandleDeref(h)) + TbxHandleGetSize(h));
  TbxHandleDispose(h);
  return b;
}

struct Expected {
  int16_t page;
  const char* name;
  uint8_t type;
  TbxRect rect;
};

TEST(FormLayoutEndToEnd, SourceToLiveObjectsThroughTheInstalledReader) {
  LayoutEditor editor(0, 0, 0);
  const Bytes data = Compile(kSource, editor);
  // The program's start-up installs the reader the loader calls.
  InstallFormsServices();
  const auto convert = GetFormLayoutServices().form_record_from_layout;
  ASSERT_NE(convert, nullptr);
  const TbxHandle resource = TbxHandleNew(int32_t(data.size()));
  std::memcpy(TbxHandleDeref(resource), data.data(), data.size());
  TbxHandleLock(resource);
  TbxHandle form;
  ASSERT_EQ(convert(resource, &form), 0);
  TbxHandleDispose(resource);
  RemoveFormsServices();
  EXPECT_EQ(GetFormLayoutServices().form_record_from_layout, nullptr);
  ASSERT_TRUE(form);
  EXPECT_EQ(ObjGet8(form, kObjType), kFormObjPageSet);
  unsigned char corner[32];
  std::memcpy(corner, static_cast<uint8_t*>(TbxHandleDeref(form)) + 80, 32);
  EXPECT_EQ(PName(corner), "bOK");

  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form));
  const Expected want[] = {
      {0, "tTitle", kFormObjText, {5, 10, 25, 200}},
      {1, "rFrame", kFormObjRectangle, {30, 10, 200, 300}},
      {1, "fName", kFormObjField, {40, 20, 60, 200}},
      {1, "bOK", kFormObjVariable, {70, 20, 90, 90}},
      {1, "gPair", kFormObjGroup, {100, 20, 140, 200}},
      {1, "oA", kFormObjOval, {100, 20, 120, 40}},
      {1, "lB", kFormObjLine, {130, 20, 131, 200}},  // widened by its pen
      {2, "sLines", kFormObjSubform, {10, 10, 80, 200}},
      {2, "pLogo", kFormObjLibraryPicture, {90, 10, 110, 40}},
  };
  EXPECT_EQ(FormPageCount(form), 2);
  size_t i = 0;
  for (int16_t page = 0; page <= FormPageCount(form); ++page) {
    // Page 0's last record leads on into the current page while it is shown.
    const TbxHandle last = FormPageLast(form, page);
    for (TbxHandle r = FormPageFirst(form, page); r;
         r = r == last ? TbxHandle{} : ObjectNext(r), ++i) {
      ASSERT_LT(i, std::size(want));
      const Expected& w = want[i];
      SCOPED_TRACE(w.name);
      EXPECT_EQ(page, w.page);
      unsigned char name[32];
      ObjectName(r, name);
      EXPECT_EQ(PName(name), w.name);
      EXPECT_EQ(ObjectType(r), w.type);
      const TbxRect rect = ObjectRect(r);
      EXPECT_EQ(std::memcmp(&rect, &w.rect, sizeof rect), 0);
      VFormObject* live = FormObjectOfRecord(r);
      ASSERT_NE(live, nullptr);
      EXPECT_EQ(live->page(), page);
    }
  }
  EXPECT_EQ(i, std::size(want));
}

TEST(FormLayoutEndToEnd, FormsRewrittenByTheEditorReadBackEqual) {
  LayoutEditor editor(9, 0, 0);
  FillEveryKind(editor);
  TbxHandle first;
  ASSERT_EQ(LayoutEditorGetFormResource(editor, &first), 0);
  LayoutEditor read(9, 0, 0);
  ASSERT_EQ(ReadFormLayout(read, static_cast<const uint8_t*>(TbxHandleDeref(first)),
                           TbxHandleGetSize(first)),
            0);
  TbxHandle second;
  ASSERT_EQ(LayoutEditorGetFormResource(read, &second), 0);
  EXPECT_EQ(BytesOf(first), BytesOf(second));
  TbxHandleDispose(first);
  TbxHandleDispose(second);
  for (int16_t page = 0; page <= editor.PageCount(); ++page) {
    LayoutObjectIterator a(editor.PageFirst(page), false, true, false);
    LayoutObjectIterator b(read.PageFirst(page), false, true, false);
    for (; a.Current() && b.Current(); a.Next(), b.Next())
      ExpectSameObject(*a.Current(), *b.Current());
    EXPECT_EQ(a.Current() == nullptr, b.Current() == nullptr);
  }
}

TEST(FormLayoutEndToEnd, PrintedSourcesCompileToTheSameBytes) {
  LayoutEditor editor(0, 0, 0);
  FillEveryKind(editor);
  TbxHandle h;
  ASSERT_EQ(WriteFormLayout(editor, &h), 0);
  const std::string first = BytesOf(h);
  TbxHandleDispose(h);
  LayoutEditor read(0, 0, 0);
  ASSERT_EQ(
      ReadFormLayout(read, reinterpret_cast<const uint8_t*>(first.data()), int32_t(first.size())),
      0);
  const std::string text = PrintFormSource(read);
  LayoutEditor compiled(0, 0, 0);
  std::string error;
  ASSERT_TRUE(CompileFormSource(text, "dump.form", nullptr, compiled, &error)) << error << "\n"
                                                                               << text;
  ASSERT_EQ(WriteFormLayout(compiled, &h), 0);
  EXPECT_EQ(BytesOf(h), first) << text;
  TbxHandleDispose(h);
}

TEST(FormLayoutEndToEnd, SourceFaultsNameTheFileAndLine) {
  struct Case {
    const char* name;
    const char* source;
    const char* want;
  } const cases[] = {
      {"named entry filter",
       "page 1 {\n  field \"f\" 1 2 3 4 {\n    entry\n    filter \"|Phone\"\n  }\n}\n",
       "src.form:4: a named entry filter"},
      {"missing list item", "page 1 {\n  text \"t\" 1 2 3 4 { text \":7,3\" }\n}\n",
       "src.form:2: string list 7 has no item 3"},
      {"unknown property", "page 1 {\n  rect \"r\" 1 2 3 4 {\n    rows 3\n  }\n}\n",
       "src.form:3: no property rows for a rect"},
      {"out of range", "page 1 {\n  rect \"r\" 1 2 3 70000\n}\n",
       "src.form:2: number out of range"},
      {"unfinished string", "page 1 {\n  rect \"r 1 2 3 4\n}\n", "src.form:2: a string ends"},
  };
  const FormSourceListCheck lists = [](int16_t list, int16_t item) {
    return list == 7 && item <= 2;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutEditor editor(0, 0, 0);
    std::string error;
    EXPECT_FALSE(CompileFormSource(c.source, "src.form", lists, editor, &error));
    EXPECT_EQ(error.rfind(c.want, 0), 0u) << error;
  }
}

TEST(FormLayoutEndToEnd, CompiledFormsAlwaysCarryTheirMasks) {
  LayoutEditor editor(0, 0, 0);
  Compile("page 1 {\n  variable \"b\" 1 2 3 4 { kind 2 }\n  field \"f\" 5 6 7 8 { events }\n}\n",
          editor);
  auto* button = static_cast<EditableObject*>(editor.PageFirst(1));
  EXPECT_NE(button->eventMask[0], 0u);  // the default mask of a button
  auto* field = static_cast<EditableObject*>(button->next);
  EXPECT_EQ(field->eventMask[0], 0u);  // given as none
}

}  // namespace

namespace {

// The program's own resource file holds a form compiled by the build's form
// compiler; the loader reads it through the reader the start-up installs.
class ProgramLayoutForm : public formtest::FormsTest {};

TEST_F(ProgramLayoutForm, TheSampleLayoutLoadsFromTheProgramsResourceFile) {
  uint8_t saved[3];
  SaveRuntimeModeFlags(saved, false, true, false);
  InstallFormsServices();
  TbxHandle form;
  const OSErr err = LoadFormRecord(129, nullptr, false, &form);
  RemoveFormsServices();
  RestoreRuntimeModeFlags(saved);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(form);
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form));
  std::vector<std::string> names;
  for (TbxHandle r = FormPageFirst(form, 1); r; r = ObjectNext(r)) {
    unsigned char name[32];
    ObjectName(r, name);
    names.push_back(PName(name));
    EXPECT_NE(FormObjectOfRecord(r), nullptr);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"tTitle", "rFrame", "vValue", "bOK"}));
  // The title named an item of a string list of the program.
  const TbxHandle title = FormPageFirst(form, 1);
  EXPECT_EQ(BytesOf(ObjGetHandle(title, kTextHandle)), "QzTools");
  const TbxHandle ok = ObjectNext(ObjectNext(ObjectNext(title)));
  EXPECT_EQ(VariableSubKind(ok), 2);
  // A variable of the program's own forms without appearance has the default.
  EXPECT_EQ(ObjGet32(ok, kVarHandler), 6);
}

}  // namespace

namespace {

// A form copied with its methods carries them as 'CCQz' chunks; reading it
// into another editor stores each under a fresh number of its structure.
class LayoutMethods : public formtest::FormsTest {};

TEST_F(LayoutMethods, MethodsTravelWithTheirObjects) {
  const std::vector<uint8_t> code{1, 2, 3, 4, 5, 6};
  AddPseudo(TbxFourCC("CCQz"), 3001, code);
  const int16_t ref = gDatabaseFiles.structureRef;
  LayoutEditor editor(5, 0, ref);
  auto* field = new FieldObject(&editor);
  field->methodNumber = 3001;
  editor.AppendToPage(1, field);
  TbxHandle h;
  ASSERT_EQ(WriteFormLayout(editor, &h, true), 0);
  EXPECT_NE(BytesOf(h).find("zQCC"), std::string::npos);
  LayoutEditor copy(6, 0, ref);
  ASSERT_EQ(
      ReadFormLayout(copy, static_cast<const uint8_t*>(TbxHandleDeref(h)), TbxHandleGetSize(h)), 0);
  TbxHandleDispose(h);
  auto* read = static_cast<FieldObject*>(copy.PageFirst(1));
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read->methodNumber, 3001);
  EXPECT_NE(read->methodNumber, 0);
  PseudoSetCurResFile(ref);
  const TbxHandle stored = PseudoGetResource(TbxFourCC("CCQz"), read->methodNumber, true);
  ASSERT_TRUE(stored);
  EXPECT_EQ(BytesOf(stored), std::string(code.begin(), code.end()));
  // A method that is missing ends the writing with the resource's error.
  field->methodNumber = 3999;
  EXPECT_NE(WriteFormLayout(editor, &h, true), 0);
}

}  // namespace
