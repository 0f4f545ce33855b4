#include "forms/objects/form_object.h"

#include <gtest/gtest.h>

#include <cfenv>

#include "forms/context/form_context.h"
#include "forms/context/form_test_support.h"
#include "forms/controls/form_control.h"
#include "forms/objects/form_object_ref.h"
#include "language/values/value_cell.h"
#include "tests/form_builder.h"

namespace {

VFormObject* Live(TbxHandle record) { return FormObjectOfRecord(record); }

TEST(FormObject, MatchesFilterTable) {
  FormBuilder form(1);
  const TbxHandle filled = form.Add(1, kFormObjRectangle, {0, 0, 10, 10});
  FormBuilder::SetByte(filled, kShapeFilled, 1);
  const TbxHandle line = form.Add(1, kFormObjLine, {0, 0, 10, 0});
  const TbxHandle plugin = form.AddVariable(1, kVarKindPluginArea, {0, 0, 10, 10}, "p", "vP");
  const TbxHandle hidden = form.Add(1, kFormObjOval, {0, 0, 10, 10});
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  Live(hidden)->SetHidden(true, true, 0);
  Live(filled)->set_state_bits(0x3);
  struct Case {
    const char* name;
    TbxHandle record;
    int32_t mask;
    bool want;
  };
  const Case cases[] = {
      {"-1 passes a hidden object", hidden, -1, true},
      {"all bands pass", line, 0x0F, true},
      {"no band outside list forms", line, 0x02, false},
      {"inverted band", line, 0x12, true},
      {"no band bit at all", line, 0x00, false},
      {"plug-in areas excluded", plugin, 0x4F, false},
      {"plug-in areas allowed", plugin, 0x0F, true},
      {"state bits all present", filled, 0x0003010F, true},
      {"state bits missing", filled, 0x0004010F, false},
      {"opaque kinds pass by bit 7", filled, 0x82, true},
      {"lines never opaque", line, 0x82, false},
      {"variables always opaque", plugin, 0xC2, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Live(c.record)->MatchesFilter(c.mask), c.want) << c.name;
}

TEST(FormObject, MovingAndHiding) {
  FormBuilder form(1);
  const TbxHandle r = form.Add(1, kFormObjRectangle, {0, 0, 10, 10});
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  VFormObject* o = Live(r);
  EXPECT_FALSE(o->MoveTo({0, 0, 10, 10}, true));
  EXPECT_TRUE(o->MoveTo({5, 5, 15, 15}, false));
  EXPECT_EQ(o->GetDefinitionRect().top, 5);
  // The present state marks nothing; a change marks for redraw.
  o->SetHidden(false, false, 0);
  EXPECT_FALSE(o->needs_redraw());
  o->SetHidden(true, false, 0);
  EXPECT_TRUE(o->IsHidden());
  EXPECT_TRUE(o->needs_redraw());
}

TEST(FormObject, ThinVerticalLineIsOnePixelWide) {
  FormBuilder form(1);
  const TbxHandle line = form.Add(1, kFormObjLine, {0, 10, 40, 10});
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  TbxRect r;
  Live(line)->GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 1);
  EXPECT_TRUE(Live(line)->HitTest({20, 10}, false));
  EXPECT_FALSE(Live(line)->HitTest({20, 11}, false));
}

TEST(FormObject, EventMaskRules) {
  FormBuilder form(1);
  const TbxHandle clicks = form.AddVariable(1, kVarKindButton, {0, 0, 10, 10}, "b", "vB");
  FormBuilder::SetMethod(clicks, 5, {4});
  const TbxHandle none = form.AddVariable(1, kVarKindButton, {0, 0, 10, 10}, "n", "vN");
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  int16_t effective = 0;
  EXPECT_TRUE(Live(clicks)->IsEventEnabled(13, &effective));
  EXPECT_EQ(effective, 4);  // a double click runs as a click
  EXPECT_FALSE(Live(clicks)->IsEventEnabled(15, &effective));
  EXPECT_TRUE(Live(none)->IsEventEnabled(0, nullptr));
  EXPECT_TRUE(Live(none)->IsEventEnabled(2, nullptr));
  EXPECT_FALSE(Live(none)->IsEventEnabled(4, nullptr));
  FormEventMask mask;
  EXPECT_TRUE(EventMaskEnables(mask, 0, nullptr));
  EXPECT_TRUE(EventMaskEnables(mask, 2, nullptr));
  EXPECT_FALSE(EventMaskEnables(mask, 13, nullptr));
}

class FormValueTest : public formtest::FormsTest {};

TEST_F(FormValueTest, LongValueOfARealFollowsTheRoundingDirection) {
  FormBuilder form(1);
  const TbxHandle v = form.AddVariable(1, kVarKindEnterable, {0, 0, 10, 10}, "e", "vReal");
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  auto* control = dynamic_cast<VFormObject_Control*>(Live(v));
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->LacksValue());
  ValueCell real;
  real.type = kValReal;
  SetCellReal(real, 2.5);
  control->SetValueFromCell(&real, true);
  EXPECT_FALSE(control->LacksValue());
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(control->GetValueAsLong(), 2);  // to even
  std::fesetround(FE_UPWARD);
  EXPECT_EQ(control->GetValueAsLong(), 3);
  std::fesetround(saved);
  EXPECT_TRUE(control->GetValueAsBoolean());
  control->SetLongValue(7);
  EXPECT_EQ(control->GetValueAsLong(), 7);
  EXPECT_TRUE(control->HasValueChanged(true));
  EXPECT_FALSE(control->HasValueChanged(true));
  control->SetLongValue(8);
  EXPECT_TRUE(control->HasValueChanged(false));
}

TEST_F(FormValueTest, DisplayTextThroughTheRecordsFormat) {
  FormBuilder form(1);
  const TbxHandle v = form.AddVariable(1, kVarKindCheckBox, {0, 0, 10, 10}, "c", "vFlag");
  const TbxHandle n = form.AddVariable(1, kVarKindEnterable, {20, 0, 30, 10}, "n", "vCount");
  const unsigned char format[] = "\x06Yes;No";
  ObjPutBytes(v, kVarFormat, format, 7);
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  auto* control = dynamic_cast<VFormObject_Control*>(Live(v));
  ASSERT_NE(control, nullptr);
  control->SetBooleanValue(false);
  std::string text;
  int16_t alignment = -1;
  ASSERT_TRUE(control->GetValueAsDisplayText(&text, &alignment, false));
  EXPECT_EQ(text, "No");
  EXPECT_EQ(alignment, 0);
  auto* count = dynamic_cast<VFormObject_Control*>(Live(n));
  ASSERT_NE(count, nullptr);
  count->SetLongValue(12);
  ASSERT_TRUE(count->GetValueAsText(&text));
  EXPECT_EQ(text, "12");
}

TEST_F(FormValueTest, ReferencesByNameAndByPointer) {
  FormBuilder form(1);
  const std::string longName(40, 'n');
  const TbxHandle named = form.AddVariable(1, kVarKindEnterable, {0, 0, 10, 10}, longName, "vX");
  const TbxHandle other = form.AddVariable(1, kVarKindEnterable, {0, 0, 10, 10}, "other", "vY");
  const TbxHandle text = form.Add(1, kFormObjText, {0, 0, 10, 10}, "");
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));

  // A name of 32 characters or more is cut to 31.
  const std::string asked = std::string(1, char(40)) + longName;
  auto* byName = new VFormObjectRef(nullptr, reinterpret_cast<const unsigned char*>(asked.data()));
  unsigned char got[32];
  byName->GetName(got);
  EXPECT_EQ(got[0], 31);
  EXPECT_TRUE(Live(named)->MatchesRef(byName));
  EXPECT_FALSE(Live(other)->MatchesRef(byName));
  byName->Release();

  auto* byPointer = new VFormObjectRef(tokentest::P("vY"), false);
  EXPECT_FALSE(byPointer->HasName());
  EXPECT_TRUE(byPointer->IsPointerKind1());
  EXPECT_TRUE(Live(other)->MatchesRef(byPointer));
  EXPECT_FALSE(Live(named)->MatchesRef(byPointer));
  EXPECT_FALSE(Live(text)->MatchesRef(byPointer));
  byPointer->Release();

  // A reference made from a record designates by its name.
  auto* fromRecord = new VFormObjectRef(other);
  EXPECT_TRUE(fromRecord->HasName());
  EXPECT_TRUE(Live(other)->MatchesRef(fromRecord));
  fromRecord->Release();
  EXPECT_FALSE(Live(other)->MatchesRef(nullptr));
}

}  // namespace
