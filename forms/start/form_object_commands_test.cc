// The form object commands called by name from method text on a live form:
// the method runs as the form's event would (the form is the running
// process's current form), and each command changes or reads the objects
// it designates.  Without a form nothing happens and results are 0.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "forms/controls/array_object.h"
#include "forms/entry/saisierec.h"
#include "forms/layout/entry_info.h"
#include "forms/objects/form_object.h"
#include "forms/objects/form_object_ref.h"
#include "forms/records/form_records.h"
#include "forms/start/form_object_best_size.h"
#include "forms/start/form_methods_test_support.h"
#include "kernel/system/host_services.h"
#include "language/interpreter/pointer_record.h"
#include "language/values/array_elements.h"
#include "platform/tbx_fonts.h"
#include "tests/form_builder.h"

namespace {

using form_methods_test::FormObjectMethodsTest;
using form_methods_test::SampleForm;

TEST_F(FormObjectMethodsTest, FontsFormatsAndChoiceListsOfTheNamedObjects) {
  SampleForm s;
  RunOn(&s.entry,
        "Set objects font(*;\"tTitle\";\"%password\")\rSet objects font(*;\"tNote\";70000)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(TextFont(s.title), 102) << "the name %password is the bullet font";
  EXPECT_EQ(TextFont(s.note), 0) << "numbers from 32768 are 0";

  RunOn(&s.entry,
        "Set objects format text(*;\"vCount\";\"###.00\")\rf:=Object format(*;\"vCount\")\r"
        "Set objects choice list(*;\"vCount\";\"\")");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(TextOf("f"), "###.00");
  VFormObject* count = FormObjectOfRecord(s.count);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(EntryGet16(count->GetEntryInfo(false), kEntryChoiceList), -1)
      << "an empty choice-list name is no list";
}

TEST_F(FormObjectMethodsTest, AlignmentBoundsAndMovesByOffsetsOrCoordinates) {
  SampleForm s;
  RunOn(&s.entry,
        "a:=Object alignment(*;\"tTitle\")\rSet objects justification(*;\"tTitle\";4)\r"
        "c:=Object alignment(*;\"tTitle\")\r"
        "Objects bounds(v;l;t;r;b)\rSet objects font size(*;\"tTitle\";9)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("a"), 1) << "default";
  EXPECT_EQ(Number("c"), 4) << "centred";
  EXPECT_EQ(Number("l"), 0) << "nothing shows v";
  EXPECT_EQ(ObjGet16(s.title, kTextFontSize), 9);

  // Offsets: moved by (3, 4), grown by (10, 20).
  RunOn(&s.entry, "Move objects(*;\"tNote\";3;4;10;20)");
  EXPECT_EQ(FirstError(), 0);
  TbxRect r = ObjectRect(s.note);
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 44);
  EXPECT_EQ(r.right, 90);
  EXPECT_EQ(r.bottom, 80);
  // Coordinates: placed at (50, 60, 150, 80).
  RunOn(&s.entry, "Move objects(*;\"tNote\";50;60;150;80;*)");
  r = ObjectRect(s.note);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right, 150);
  EXPECT_EQ(r.bottom, 80);
  EXPECT_EQ(ObjectRect(s.title).left, 20) << "an object not named stays";

  // The bounds of the objects bound to bGo: its rectangle.
  RunOn(&s.entry, "Objects bounds(bGo;l;t;r;b)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("l"), 30);
  EXPECT_EQ(Number("t"), 70);
  EXPECT_EQ(Number("r"), 110);
  EXPECT_EQ(Number("b"), 90);
}

TEST_F(FormObjectMethodsTest, WithoutACurrentFormNothingHappensAndResultsAreZero) {
  SampleForm s;
  Run("a:=Object alignment(*;\"tTitle\")\rSet objects font(*;\"tTitle\";102)\r"
      "Move objects(*;\"tTitle\";5;5)\rObjects best size(*;\"tTitle\";w;h)\r"
      "Form objects list(names)\rok1:=OK");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("a"), 0);
  EXPECT_NE(TextFont(s.title), 102);
  EXPECT_EQ(ObjectRect(s.title).left, 20);
  EXPECT_EQ(Number("w"), -12345) << "the variables are left as they were";
  EXPECT_EQ(Number("ok1"), 0);
}

TEST_F(FormObjectMethodsTest, InvertingTheStateOfPlainVariablesOnly) {
  SampleForm s;
  RunOn(&s.entry,
        "Invert objects(*;\"vCount\")\rInvert objects(*;\"bGo\")\rInvert objects(*;\"tTitle\")");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_TRUE(StateBit(s.count)) << "an enterable variable";
  EXPECT_FALSE(StateBit(s.go)) << "a button has no such state";
  EXPECT_FALSE(StateBit(s.title));
  RunOn(&s.entry, "Invert objects(*;\"vCount\")");
  EXPECT_FALSE(StateBit(s.count)) << "inverted back";
}

TEST_F(FormObjectMethodsTest, TheFormsObjectsWithTheirVariablesAndPages) {
  SampleForm s;
  RunOn(&s.entry, "Form objects list(names;vars;pages)\rok1:=OK\rn:=Element count(names)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("ok1"), 1);
  ASSERT_EQ(Number("n"), 4);
  ValueCell names = Value("names");
  unsigned char name[256];
  GetTextArrayElement(&names, 4, name, 255);
  EXPECT_EQ(std::string(name + 1, name + 1 + name[0]), "vCount");
  ValueCell pages = Value("pages");
  EXPECT_EQ(ArrayGetNumber(&pages, 1), 1);
  EXPECT_EQ(ArrayGetNumber(&pages, 4), 2);
  // The variable of the button is designated by its name; a text shows none.
  RunOn(&s.entry, "p:=vars{3}\rq:=vars{1}");
  ValueCell p = Value("p"), q = Value("q");
  PointerTarget target;
  ASSERT_TRUE(PointerCellTarget(&p, &target));
  EXPECT_TRUE(target.isVariable);
  EXPECT_EQ(std::string(target.name + 1, target.name + 1 + target.name[0]), "bGo");
  ASSERT_TRUE(PointerCellTarget(&q, &target));
  EXPECT_FALSE(target.isVariable);
  EXPECT_EQ(target.field, 0);

  // From the form record's own chain the same objects come, page by page.
  RunOn(&s.entry, "Form objects list(names2;*)\rok2:=OK\rm:=Element count(names2)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("ok2"), 1);
  EXPECT_EQ(Number("m"), 4);
}

TEST_F(FormObjectMethodsTest, GoingToAnObjectNext) {
  SampleForm s;
  RunOn(&s.entry, "Go to object(*;\"tTitle\")");
  EXPECT_EQ(s.entry.goto_ref(), nullptr) << "a static text holds no value";
  RunOn(&s.entry, "Go to object at(*;\"vCount\";7)");
  EXPECT_EQ(FirstError(), 0);
  ASSERT_NE(s.entry.goto_ref(), nullptr);
  EXPECT_TRUE(FormObjectOfRecord(s.count)->MatchesRef(s.entry.goto_ref()));
  EXPECT_EQ(s.entry.pending_position, 7);
}

// The text measure: lines cut at carriage returns, a long line at its last
// word that fits, and nothing at all when a word alone does not fit.
TEST(BestSizeText, LinesWrapAtWordsWithinTheMaximumWidth) {
  const int16_t font = kTbxApplFont, size = 12;
  const TbxFontMetrics m = TbxFontMetricsOf(font, size, 0);
  const int32_t line = m.ascent + m.descent + m.leading + 1;
  const int32_t wordWidth = TbxTextWidthOf(font, size, 0, "alpha", 5);
  const int32_t twoWords = TbxTextWidthOf(font, size, 0, "alpha beta", 10);

  ObjectBestSize one = MeasureWrappedText(font, size, 0, "alpha beta", 10, 0);
  EXPECT_EQ(one.width, twoWords);
  EXPECT_EQ(one.height, line);

  ObjectBestSize lines = MeasureWrappedText(font, size, 0, "alpha\ralpha beta", 16, 0);
  EXPECT_EQ(lines.width, twoWords);
  EXPECT_EQ(lines.height, 2 * line);

  ObjectBestSize wrapped = MeasureWrappedText(font, size, 0, "alpha beta", 10, twoWords - 1);
  EXPECT_EQ(wrapped.height, 2 * line) << "cut after alpha";
  EXPECT_LE(wrapped.width, twoWords - 1);

  ObjectBestSize none = MeasureWrappedText(font, size, 0, "alpha", 5, wordWidth - 1);
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.height, 0);
}

TEST(BestSizeMargins, TheTableByClassAndAppearance) {
  struct Case {
    uint8_t subKind;
    int16_t appearance;
    int32_t width, height;
  };
  const Case kCases[] = {
      {2, 1, 0, 0},   {2, 2, 3, 3}, {28, 7, 23, 15}, {3, 2, 23, 15}, {3, 5, 20, 15},
      {4, 4, 23, 15}, {4, 7, 0, 0}, {21, 1, 21, 4},  {25, 3, 25, 4}, {26, 4, 31, 4},
      {24, 6, 0, 0},  {0, 2, 0, 0}, {2, 0, 0, 0},    {2, 8, 0, 0},
  };
  for (const Case& c : kCases) {
    const ObjectBestSize m = ControlMargin(c.subKind, c.appearance);
    EXPECT_EQ(m.width, c.width) << int(c.subKind) << " in " << c.appearance;
    EXPECT_EQ(m.height, c.height) << int(c.subKind) << " in " << c.appearance;
  }
}

TEST_F(FormObjectMethodsTest, BestSizeOfAButtonIsItsTitleAndTheMarginOfTheAppearance) {
  SampleForm s;
  RunOn(&s.entry, "Set objects format text(*;\"bGo\";\"Go on\")");
  const ObjectBestSize margin = ControlMargin(kVarKindButton, VI_GetAppearanceIndex(nullptr));
  VFormObject* go = FormObjectOfRecord(s.go);
  ASSERT_NE(go, nullptr);
  const TbxHandle r = s.go;
  const ObjectBestSize title = MeasureWrappedText(
      ObjGet16(r, kVarFontNumber), ObjGet16(r, kVarFontSize), ObjGet8(r, kVarStyle), "Go on", 5, 0);
  RunOn(&s.entry, "Objects best size(*;\"bGo\";w;h)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("w"), title.width + margin.width);
  EXPECT_EQ(Number("h"), title.height + margin.height);
  // Within a maximum one pixel short the title takes two lines.
  const int32_t most = title.width + margin.width - 1;
  RunOn(&s.entry, "Objects best size(*;\"bGo\";w2;h2;" + std::to_string(most) + ")");
  EXPECT_LE(Number("w2"), most);
  EXPECT_EQ(Number("h2"), 2 * title.height + margin.height);
  // A plain variable measures nothing.
  RunOn(&s.entry, "Objects best size(*;\"vCount\";w3;h3)");
  EXPECT_EQ(Number("w3"), 0);
  EXPECT_EQ(Number("h3"), 0);
}

}  // namespace
