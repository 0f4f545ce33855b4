#include <gtest/gtest.h>

#include <memory>

#include "grid/model/grid_column.h"
#include "grid/model/grid_data.h"
#include "grid/model/grid_style.h"
#include "grid/model/grid_test_support.h"
#include "kernel/containers/memory_mgr.h"
#include "resources/runtime/real_format.h"
#include "kernel/values/vstring_kinds.h"
#include "language/values/array_storage.h"

namespace {

using grid_test::GridVariablesTest;

TEST(GridStyle, DefaultsAndMaskedCopies) {
  VGridColor pair;
  EXPECT_EQ(pair.first, -2);
  EXPECT_EQ(pair.second, -2);

  VGridColumn column;
  EXPECT_EQ(column.width, 0);
  EXPECT_EQ(column.minimumWidth, -1);
  EXPECT_EQ(column.maximumWidth, -1);
  EXPECT_EQ(column.visible, 1);
  EXPECT_EQ(column.enterable, 1);
  EXPECT_EQ(column.resizable, 1);
  EXPECT_EQ(column.storedVisibility, 1);
  EXPECT_EQ(column.cellKind, 1);
  EXPECT_EQ(column.choiceMapping, 0);
  EXPECT_EQ(column.firstList, -1);
  EXPECT_EQ(column.secondList, -1);
  EXPECT_EQ(column.thirdList, -1);
  EXPECT_EQ(column.colors.first, 0xFFFFFF);
  EXPECT_EQ(column.colors.second, 0xFFFFFF);

  VGridFont source;
  source.style = kGridBold | kGridItalic | kGridUnderline;
  source.family = 4;
  source.size = 14;
  VGridFont target;
  target.CopyFrom(source, 0x18);
  EXPECT_EQ(target.style, kGridBold | kGridItalic) << "underline is not in the mask";
  EXPECT_EQ(target.family, 1);
  EXPECT_EQ(target.size, 9);

  // Clearing through the mask clears only the selected bit.
  VGridFont plain;
  target.CopyFrom(plain, kFontMaskItalic);
  EXPECT_EQ(target.style, kGridBold);

  // No style sheets exist: a font that names one is left as it is.
  VGridFont sheet;
  sheet.styleSheetId = 3;
  sheet.style = kGridBold;
  EXPECT_EQ(sheet.RefreshFromStyleSheet(), 0);
  EXPECT_EQ(sheet.style, kGridBold);

  VGridFormat format;
  EXPECT_EQ(format.booleanFormat, 1);
  VGridFormat other;
  other.trueText = "Yes";
  other.dateFormat = 4;
  format.CopyFrom(other, kFormatMaskTrueText);
  EXPECT_EQ(format.trueText, "Yes");
  EXPECT_EQ(format.dateFormat, 1);
}

TEST(GridColumn, TextEntryAndEffectiveParts) {
  VGridColumn column;
  VGridFont font;
  column.GetEffectiveFont(&font);
  EXPECT_EQ(font, SharedDefaultColumnFont());
  EXPECT_FALSE(column.IsTextEntryColumn()) << "no data";
  column.secondList = 4;
  EXPECT_TRUE(column.HasSecondList());
  column.secondList = -1;
  column.choices = {"a"};
  EXPECT_TRUE(column.HasSecondList());
}

class GridData : public GridVariablesTest {};

TEST_F(GridData, ElementsConvertByArrayType) {
  MakeArray("times", kValLongArray, 3);
  VGridVarData data("times", kGridVarNone);
  data.ResolveReference();
  data.arrayKind = 5;
  VHour hour(3600);
  data.SetElement(2, &hour);
  std::unique_ptr<VValue> v(data.GetElement(2));
  EXPECT_EQ(v->GetValueKind(), kValueKindTime);
  EXPECT_EQ(v->GetHour(), 3600);
  EXPECT_EQ(data.GetCellType(), 11);
  data.arrayKind = 1;
  v.reset(data.GetElement(2));
  EXPECT_EQ(v->GetValueKind(), kValueKindReal);
  EXPECT_EQ(v->GetReal(), 3600.0);
  EXPECT_EQ(data.GetCellType(), 9);

  // Element 0 exists; count + 1 is an empty value with its null flag.
  v.reset(data.GetElement(0));
  EXPECT_EQ(v->GetValueKind(), kValueKindReal);
  v.reset(data.GetElement(4));
  EXPECT_EQ(v->GetValueKind(), kValueKindEmpty);
  EXPECT_TRUE(v->IsNull());

  MakeArray("words", kValIntegerArray, 1);
  VGridVarData words("words", kGridVarNone);
  words.ResolveReference();
  VReal minus(-3);
  words.SetElement(1, &minus);
  v.reset(words.GetElement(1));
  EXPECT_EQ(v->GetValueKind(), kValueKindReal);
  EXPECT_EQ(v->GetReal(), -3.0);

  MakeArray("texts", kValTextArray, 2);
  VGridVarData texts("texts", kGridVarNone);
  texts.ResolveReference();
  VMacText hello;
  hello.FromCString("hello", kEncodingMacRoman);
  texts.SetElement(1, &hello);
  v.reset(texts.GetElement(1));
  VMacText out;
  v->GetString(&out);
  char buffer[16] = {};
  out.ToCString(buffer, sizeof buffer, 0);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(texts.GetValueKind(), kValueKindString);
}

TEST_F(GridData, InsertAndDeleteKeepTheirBounds) {
  MakeArray("flags", kValBooleanArray, 5);
  VGridVarData flags("flags", kGridVarNone);
  flags.ResolveReference();
  VBoolean yes(true);
  flags.SetElement(5, &yes);
  ASSERT_TRUE(flags.InsertElements(10, 2));
  ValueCell cell = Read("flags");
  ASSERT_EQ(CellCount(cell), 7);
  std::unique_ptr<VValue> v(flags.GetElement(5));
  EXPECT_TRUE(v->GetBoolean()) << "the old elements stay";
  v.reset(flags.GetElement(6));
  EXPECT_FALSE(v->GetBoolean());
  v.reset(flags.GetElement(7));
  EXPECT_FALSE(v->GetBoolean());
  EXPECT_TRUE(flags.DeleteElements(0, 1)) << "position 0 of a boolean array is allowed";

  MakeArray("reals", kValRealArray, 6);
  VGridVarData reals("reals", kGridVarNone);
  reals.ResolveReference();
  for (int i = 1; i <= 6; ++i) {
    VReal r(i);
    reals.SetElement(i, &r);
  }
  ASSERT_TRUE(reals.DeleteElements(4, 5));
  cell = Read("reals");
  EXPECT_EQ(CellCount(cell), 3) << "only elements 4 to 6 exist to delete";
  v.reset(reals.GetElement(3));
  EXPECT_EQ(v->GetReal(), 3.0);

  MakeArray("texts", kValTextArray, 3);
  VGridVarData texts("texts", kGridVarNone);
  texts.ResolveReference();
  VMacText a;
  a.FromCString("a", kEncodingMacRoman);
  texts.SetElement(1, &a);
  EXPECT_FALSE(texts.DeleteElements(0, 1)) << "position 0 of a text array";
  ASSERT_TRUE(texts.InsertElements(1, 1));
  v.reset(texts.GetElement(2));
  VMacText moved;
  v->GetString(&moved);
  EXPECT_EQ(moved.GetLength(), 1) << "the handles moved up";
  cell = Read("texts");
  {
    StorageLock lock(CellStorage(cell));
    int16_t length;
    std::memcpy(&length, lock.bytes() + 6, 2);
    EXPECT_EQ(length, 0) << "the new element has no text";
  }
  ASSERT_TRUE(texts.DeleteElements(1, 9));
  EXPECT_EQ(CellCount(Read("texts")), 0);

  // A pending abort changes nothing.
  CurrentLanguageTask()->abortRequested = 1;
  EXPECT_TRUE(reals.InsertElements(1, 4));
  EXPECT_TRUE(reals.DeleteElements(1, 1));
  EXPECT_EQ(CellCount(Read("reals")), 3);
}

TEST_F(GridData, NamesRefreshAndCreation) {
  VGridVarData shared("<>list", kGridVarNone);
  EXPECT_EQ(shared.variableName, "list");
  EXPECT_EQ(shared.variableKind, 2);
  EXPECT_EQ(shared.GetQualifiedName(), "<>list");
  VGridVarData own("list", kGridVarNone);
  EXPECT_EQ(own.variableKind, 1);

  shared.ResolveReference();
  shared.arrayKind = 7;
  shared.CreateVariableIfUndefined();
  EXPECT_EQ(Read("list", kVarInterprocess).type, kValBooleanArray);
  EXPECT_EQ(Read("list").type, kValUndefined) << "the process variable is another one";

  EXPECT_TRUE(shared.Refresh());
  EXPECT_FALSE(shared.Refresh()) << "nothing changed since";
  ASSERT_TRUE(shared.InsertElements(1, 3));
  EXPECT_TRUE(shared.Refresh());
  EXPECT_EQ(shared.GetCount(), 3);

  VGridVarData fixed("names", kGridVarNone);
  fixed.ResolveReference();
  fixed.CreateVariableIfUndefined();
  const ValueCell cell = Read("names");
  EXPECT_EQ(cell.type, kValFixedStringArray);
  EXPECT_EQ(FixedStringWidth(CellStorage(cell)), 80);
}

TEST_F(GridData, HeaderSortIndicatorFollowsItsVariable) {
  VGridHeader header(nullptr, nullptr);
  header.SetVariableName("sorted", kGridVarNone);
  header.ResolveReference();
  EXPECT_FALSE(header.RefreshSortIndicator()) << "created as a long integer 0";
  ValueCell cell = Read("sorted");
  ASSERT_EQ(cell.type, kValLong);
  EXPECT_EQ(CellLong(cell), 0);

  ValueCell real;
  real.type = kValReal;
  SetCellReal(real, 2.0);
  unsigned char n[32];
  grid_test::PName("sorted", n);
  SetVariableValue(nullptr, kVarProcess, n, &real, nullptr, nullptr);
  EXPECT_TRUE(header.RefreshSortIndicator());
  EXPECT_EQ(header.sortIndicator, 2);
  header.SetSortIndicator(1, true);
  cell = Read("sorted");
  ASSERT_EQ(cell.type, kValReal) << "written back in the variable's own type";
  EXPECT_EQ(CellReal(cell), 1.0);
  EXPECT_FALSE(header.RefreshSortIndicator()) << "restamped";
}

}  // namespace

namespace {

TEST(GridFormat, ValueTexts) {
  ASSERT_TRUE(CreateGlobalMemoryMgr());
  InstallNumberTextHooks();
  VGridColumn column;
  VGridFormat format;
  std::string text;
  // Choice mapping 1 with a choice array of 3: element 2 for the value 2,
  // nothing for 0 and 4.
  column.choiceMapping = 1;
  column.choices = {"one", "two", "three"};
  VReal two(2), zero(0), four(4);
  EXPECT_TRUE(format.GetValueText(column, &two, &text));
  EXPECT_EQ(text, "two");
  EXPECT_FALSE(format.GetValueText(column, &zero, &text));
  EXPECT_FALSE(format.GetValueText(column, &four, &text));
  // A first list id of -1 without second list or choices: nothing.
  column.choices.clear();
  EXPECT_FALSE(format.GetValueText(column, &two, &text));
  // Any other choice mapping or a control cell: nothing.
  column.choiceMapping = 2;
  EXPECT_FALSE(format.GetValueText(column, &two, &text));
  column.choiceMapping = 0;
  column.cellKind = 2;
  EXPECT_FALSE(format.GetValueText(column, &two, &text));
  column.cellKind = 1;
  EXPECT_TRUE(format.GetValueText(column, &two, &text));
  EXPECT_EQ(text, "2");

  format.trueText = "Yes";
  format.falseText = "No";
  VBoolean yes(true);
  EXPECT_TRUE(format.GetValueText(column, &yes, &text));
  EXPECT_EQ(text, "Yes");
  format.booleanFormat = 2;
  EXPECT_FALSE(format.GetValueText(column, &yes, &text)) << "a check box draws it";
  VDate empty;
  EXPECT_FALSE(format.GetValueText(column, &empty, &text)) << "the empty date";
  VEmpty nothing;
  EXPECT_FALSE(format.GetValueText(column, &nothing, &text));
  DeleteGlobalMemoryMgr();
}

}  // namespace
