#include "language/forms/flat_form_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "language/forms/flat_form_test_support.h"
#include "language/forms/object_records.h"
#include "platform/tbx_extended.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"

namespace {

using namespace formtest;

class FlatFormTest : public testing::Test {
 protected:
  void SetUp() override { handles_ = tbx::LiveHandleCount(); }
  void TearDown() override {
    ObjectTreeDispose(form_);
    // Everything the reader made is gone with the form, or was never kept.
    EXPECT_EQ(tbx::LiveHandleCount(), handles_);
  }
  OSErr Read(const FlatForm& f) {
    return ReadFlatFormRecord(f.b.data(), int32_t(f.b.size()), &form_);
  }
  TbxHandle form_{};
  int64_t handles_ = 0;
};

TEST_F(FlatFormTest, TwoPagesGiveTwoChainsInResourceOrder) {
  ASSERT_EQ(Read(Head(2).Text("One", 1).Field("###", 2).End().Text("Two", 3).Field("0.00").End()),
            0);
  ASSERT_TRUE(form_);
  EXPECT_EQ(ObjGet8(form_, kObjType), kFormObjPageSet);
  EXPECT_EQ(ObjGet16(form_, kFormPageCount), 2);
  EXPECT_GE(TbxHandleGetSize(form_), kFormRecordSize + 16);
  EXPECT_TRUE(Page(form_, 0).empty());
  const auto p1 = Page(form_, 1), p2 = Page(form_, 2);
  ASSERT_EQ(p1.size(), 2u);
  ASSERT_EQ(p2.size(), 2u);
  EXPECT_EQ(ObjGet8(p1[0], kObjType), kFormObjText);
  EXPECT_EQ(TextOf(p1[0]), "One");
  EXPECT_EQ(ObjGet16(p1[0], kObjRect), 1);
  EXPECT_EQ(ObjGet8(p1[1], kObjType), kFormObjField);
  EXPECT_EQ(PStringAt(p1[1], kFieldFormat), "###");
  EXPECT_EQ(TextOf(p2[0]), "Two");
  EXPECT_EQ(PStringAt(p2[1], kFieldFormat), "0.00");
  // The last-object slots name each chain's end.
  EXPECT_EQ(ObjGetHandle(form_, kFormPages + 8 + 4), p1[1]);
  EXPECT_EQ(ObjGetHandle(form_, kFormPages + 16 + 4), p2[1]);
  EXPECT_EQ(ObjGet16(form_, kFormWidthMax), kFormSizeLimitDefault);
}

TEST_F(FlatFormTest, AGroupLeavesItsObjectsWhereItStood) {
  FlatForm f = Head(1).Text("Before");
  f.Kind(18).Body(8, 0, 0, 100, 100).Rect(20, 30, 10, 40).Rect(5, 5, 6, 6).End();
  ASSERT_EQ(Read(f.Field("After").End()), 0);
  const auto p = Page(form_, 1);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(ObjGet8(p[0], kObjType), kFormObjText);
  EXPECT_EQ(ObjGet8(p[1], kObjType), kFormObjRectangle);
  EXPECT_EQ(ObjGet8(p[2], kObjType), kFormObjRectangle);
  EXPECT_EQ(ObjGet8(p[3], kObjType), kFormObjField);
  // An inverted rectangle is normalised.
  EXPECT_EQ(ObjGet16(p[1], kObjRect), 10);
  EXPECT_EQ(ObjGet16(p[1], kObjRect + 4), 20);
}

TEST_F(FlatFormTest, ArraysOfAGroupTakeTheGreatestLineHeight) {
  FlatForm f = Head(1);
  f.Kind(18).Body(8, 0, 0, 100, 100);
  f.Variable("aSmall", kVarSubKindArray, 9, 15).Variable("aLarge", kVarSubKindArray, 24, 40);
  f.Variable("vButton", 2, 30, 20).End();
  ASSERT_EQ(Read(f.End()), 0);
  const auto p = Page(form_, 1);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(PStringAt(p[0], kVarName), "aSmall");
  const TbxFontMetrics m = TbxFontMetricsOf(0, 24, 0);
  const int16_t lineHeight = int16_t(m.ascent + m.descent + m.leading);
  for (int i : {0, 1}) {
    EXPECT_EQ(ObjGet16(p[size_t(i)], kObjRect + 4), 40) << i;
    EXPECT_EQ(ObjGet16(p[size_t(i)], kVarRowHeight), lineHeight) << i;
  }
  // Not an array: untouched.
  EXPECT_EQ(ObjGet16(p[2], kObjRect + 4), 20);
  EXPECT_EQ(ObjGet16(p[2], kVarRowHeight), 0);
}

TEST_F(FlatFormTest, ARangeBlockKeepsDoublesAndItsString) {
  std::vector<uint8_t> block(68, 0);
  block[10] = 1;
  TbxDoubleToExtended80(-2.5, &block[12]);
  block[22] = 11;
  TbxDoubleToExtended80(1e10, &block[24]);
  FlatForm f = Head(1);
  f.Kind(1).Body(28, 0, 0, 10, 10).Str("fmt").U16(-2).U16(77).U16(1).Bytes(block).Str("range");
  ASSERT_EQ(Read(f.End()), 0);
  const TbxHandle field = Page(form_, 1).at(0);
  EXPECT_EQ(ObjGet16(field, kFieldMethod), 77);
  const TbxHandle range = ObjGetHandle(field, kFieldEntryInfo);
  ASSERT_TRUE(TbxHandleIsValid(range));
  EXPECT_EQ(TbxHandleGetSize(range), 5 + 72);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(range));
  double low = 0, high = 0;
  std::memcpy(&low, p + 12, 8);
  std::memcpy(&high, p + 24, 8);
  EXPECT_EQ(low, -2.5);
  EXPECT_EQ(high, 1e10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 71), 5), "range");
}

TEST_F(FlatFormTest, EveryKindReadsAndIsFreedWithTheForm) {
  FlatForm f = Head(1).Text("t").Field("f").Rect(0, 0, 5, 5);
  f.Kind(3).Body(34, 0, 0, 5, 5).Kind(4).Body(34, 0, 0, 5, 5);
  f.Kind(6).Body(34, 7, 3, 7, 9);  // a horizontal line without height, pen 2 by 3
  f.b[f.b.size() - 34 + (kShapePenWidth - kObjRect)] = 2;
  f.b[f.b.size() - 34 + (kShapePenHeight - kObjRect)] = 3;
  f.Variable("v", 0, 12, 10);
  f.Kind(10).Body(8, 0, 0, 5, 5).U32(3).Bytes({1, 2, 3}).Pad();
  f.Kind(11).Body(48, 0, 0, 5, 5);
  f.Kind(19).Body(38, 0, 0, 5, 5);
  f.Kind(20).Body(28, 0, 0, 5, 5).U16(2).Bytes({'g', 'b'});
  f.Text("");
  ASSERT_EQ(Read(f.End()), 0);
  const auto p = Page(form_, 1);
  ASSERT_EQ(p.size(), 12u);
  const uint8_t kinds[] = {5, 1, 2, 3, 4, 6, 9, 10, 11, 19, 20, 5};
  for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(ObjGet8(p[i], kObjType), kinds[i]) << i;
  EXPECT_EQ(TbxHandleGetSize(p[6]), kVariableRecordSize);
  EXPECT_EQ(ObjGet16(p[6], kVarElement), -1);
  EXPECT_EQ(TbxHandleGetSize(ObjGetHandle(p[7], kPictureData)), 3);
  EXPECT_EQ(TextOf(p[10]), "gb");
  EXPECT_EQ(TbxHandleGetSize(ObjGetHandle(p[11], kTextHandle)), 0);
  // The line without height got the pen's.
  EXPECT_EQ(ObjGet16(p[5], kObjRect + 4), 10);
  EXPECT_EQ(ObjGet16(p[5], kObjRect + 6), 9);
}

// A text or format beginning with ':' that names no list item keeps all its
// characters, not the first ones read to try the reference.
TEST_F(FlatFormTest, AColonThatNamesNoListItemKeepsTheWholeString) {
  const std::string note = ": note that this static text runs on past forty characters";
  const std::string format = ":this format names no list item and is long too";
  ASSERT_EQ(Read(Head(1).Text(note).Field(format).End()), 0);
  const auto p = Page(form_, 1);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(TextOf(p[0]), note);
  EXPECT_EQ(PStringAt(p[1], kFieldFormat), format);
}

TEST_F(FlatFormTest, ObjectsThatEndAListEndIt) {
  // Kinds 7, 8 and 12 to 17 end the page's list as 0 does.
  for (int kind : {7, 8, 12, 17, 21}) {
    ASSERT_EQ(Read(Head(1).Text("x").Kind(kind)), 0) << kind;
    EXPECT_EQ(Page(form_, 1).size(), 1u) << kind;
    ObjectTreeDispose(form_);
    form_ = TbxHandle{};
  }
}

TEST_F(FlatFormTest, DamageGivesAnErrorAndNoForm) {
  FlatForm deep = Head(1);
  for (int i = 0; i <= kMaxFormGroupDepth; ++i) deep.Kind(18).Body(8, 0, 0, 1, 1);
  const struct {
    const char* what;
    FlatForm form;
  } cases[] = {
      {"version 12", FlatForm().U16(12).U16(1).End()},
      {"negative page count", FlatForm().U16(13).U16(-1)},
      {"more pages than bytes", Head(30).End()},
      {"negative text length", Head(1).Kind(5).Body(28, 0, 0, 1, 1).U16(-4).End()},
      {"text past the end", Head(1).Kind(5).Body(28, 0, 0, 1, 1).U16(400).End()},
      {"picture size past the end", Head(1).Kind(10).Body(8, 0, 0, 1, 1).U32(1 << 30).End()},
      {"negative picture size", Head(1).Kind(10).Body(8, 0, 0, 1, 1).U32(-2).End()},
      {"variable name of 40", Head(1).Variable(std::string(40, 'n'), 0, 9, 9).End()},
      {"subform name of 200",
       [] {
         FlatForm s = Head(1).Kind(11).Body(48, 0, 0, 1, 1);
         s.b[s.b.size() - 48 + 30] = 200;
         return s.End();
       }()},
      {"range block cut short", Head(1).Kind(1).Body(28, 0, 0, 1, 1).Str("f").U16(1).U32(0)},
      {"groups nested too deep", deep},
      {"no end word", Head(1).Text("x")},
  };
  for (const auto& c : cases) {
    TbxHandle form{};
    EXPECT_EQ(ReadFlatFormRecord(c.form.b.data(), int32_t(c.form.b.size()), &form),
              kFormResourceErr)
        << c.what;
    EXPECT_FALSE(form) << c.what;
  }
}

TEST_F(FlatFormTest, EveryCutOfAGoodFormIsDamage) {
  std::vector<uint8_t> block(68, 0);
  FlatForm f = Head(2).Text("abc").Field("f");
  f.Kind(18).Body(8, 0, 0, 1, 1).Rect(0, 0, 1, 1).End();
  f.Kind(9).Body(40, 0, 0, 5, 5).U16(0).Str("v").U16(-2).U16(3).U16(1).Bytes(block).Str("r");
  f.End().Kind(10).Body(8, 0, 0, 1, 1).U32(5).Bytes({1, 2, 3, 4, 5}).Pad().End();
  for (size_t cut = 0; cut < f.b.size(); ++cut) {
    TbxHandle form{};
    // A copy of exactly cut bytes, so that ASan sees any read past it.
    std::vector<uint8_t> part(f.b.begin(), f.b.begin() + long(cut));
    EXPECT_NE(ReadFlatFormRecord(part.data(), int32_t(cut), &form), 0) << cut;
    EXPECT_FALSE(form) << cut;
  }
  EXPECT_EQ(Read(f), 0);
}

TEST_F(FlatFormTest, AllocationFailuresLeaveNothing) {
  const FlatForm f =
      Head(1).Text("abc").Field("f").Kind(10).Body(8, 0, 0, 1, 1).U32(2).Bytes({1, 2}).End();
  for (int64_t n = 1; n < 12; ++n) {
    tbx::FailAllocation(n);
    TbxHandle form{};
    const OSErr code = ReadFlatFormRecord(f.b.data(), int32_t(f.b.size()), &form);
    tbx::ResetMemoryControls();
    if (code == 0) {
      ObjectTreeDispose(form);
      continue;
    }
    EXPECT_EQ(code, kMemFullErr) << n;
    EXPECT_FALSE(form) << n;
  }
}

}  // namespace
