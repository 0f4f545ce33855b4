// The data-entry commands called by name from method text on a live form's
// entry context: the form window's size rules kept in the form record, the
// context's special character, timer and stored values, the form's table,
// and the entered object.  Without a context they do nothing and 38
// reports -4.
#include <gtest/gtest.h>

#include <string>

#include "forms/records/form_records.h"
#include "forms/start/form_methods_test_support.h"
#include "language/interpreter/pointer_record.h"
#include "platform/tbx_time.h"

namespace {

using form_methods_test::FormObjectMethodsTest;
using form_methods_test::SampleForm;

class EntryMethodsTest : public FormObjectMethodsTest {
 protected:
  static std::string ReferenceName(TbxHandle form) {
    const uint8_t length = ObjGet8(form, 80);
    std::string name;
    for (uint8_t i = 1; i <= length && i <= 31; ++i) name += char(ObjGet8(form, 80 + i));
    return name;
  }
};

TEST_F(EntryMethodsTest, TheFormWindowSizeRulesGoToTheFormRecord) {
  SampleForm s;
  const TbxHandle form = s.entry.form_record();
  RunOn(&s.entry, "Set form window size(\"bGo\";5;6)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(ReferenceName(form), "bGo");
  EXPECT_EQ(ObjGet16(form, 76), -5) << "offsets from the object, stored negative";
  EXPECT_EQ(ObjGet16(form, 78), -6);
  RunOn(&s.entry, "Set form window size(300;200)");
  EXPECT_EQ(ReferenceName(form), "");
  EXPECT_EQ(ObjGet16(form, 76), 300);
  RunOn(&s.entry, "Set form window size(300;200;*)");
  EXPECT_EQ(ObjGet16(form, 76), -300) << "the marker stores it negative";
  EXPECT_EQ(ObjGet16(form, 78), -200);

  RunOn(&s.entry, "Set form window width rule(False;10;500)\rSet form window height rule(True;20)");
  EXPECT_EQ(FirstError(), 0);
  int16_t least = 0, greatest = 0;
  EXPECT_TRUE(s.entry.GetWidthLimits(&least, &greatest)) << "a width that may not change";
  EXPECT_EQ(least, 10);
  EXPECT_EQ(greatest, 500);
  EXPECT_FALSE(s.entry.GetHeightLimits(&least, &greatest));
  EXPECT_EQ(least, 20);

  // Sizes outside 0..32000 and bad names are error 48 and change nothing.
  const char* kBad[] = {
      "Set form window width rule(True;1;32001)",
      "Set form window height rule(True;-1)",
      "Set form window size(32001;5)",
      "Set form window size(\"\";5;5)",
      "Set form window size(\""
      "abcdefghijklmnopqrstuvwxyz012345"
      "\";5;5)",
  };
  for (const char* text : kBad) {
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
    RunOn(&s.entry, text);
    EXPECT_EQ(FirstError(), 48) << text;
  }
  EXPECT_TRUE(s.entry.GetWidthLimits(&least, &greatest));
  EXPECT_EQ(greatest, 500);
  EXPECT_EQ(ObjGet16(form, 76), -300);
}

TEST_F(EntryMethodsTest, TheSpecialCharacterStoredValuesAndTheFormTable) {
  SampleForm s;
  s.entry.page_value = 77;
  RunOn(&s.entry,
        "Set entry character(\"#x\")\rc:=Entry character\rv:=Entry page value\r"
        "p:=Entry position\rt:=Form table");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(TextOf("c"), "#");
  EXPECT_EQ(Number("v"), 77);
  EXPECT_EQ(Number("p"), -1) << "no position";
  RunOn(&s.entry, "Set entry character(\"\")\rc:=Entry character");
  EXPECT_EQ(TextOf("c"), "");

  // Outside a form: nothing, and the results are empty.
  Run("c2:=Entry character\rv2:=Entry page value\rt2:=Form table");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(TextOf("c2"), "");
  EXPECT_EQ(Number("v2"), 0);
  ValueCell t = Value("t2");
  PointerTarget target;
  ASSERT_TRUE(PointerCellTarget(&t, &target));
  EXPECT_EQ(target.table, 0) << "the empty pointer";
}

TEST_F(EntryMethodsTest, RejectingOutsideDataEntryIsErrorMinusFour) {
  SampleForm s;
  Run("Reject entry");
  EXPECT_EQ(FirstError(), -4);
  ClearRecordedLanguageErrors();
  RuntimeErrorCode = 0;
  RunOn(&s.entry, "Set entry requests\rReject entry");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(s.entry.request_flags[0], 1);
  EXPECT_EQ(s.entry.request_flags[2], 1);
}

// The timer: the form's timer event runs once more than the period has
// passed since the command, on each idle pass for -1, never for 0.
TEST_F(EntryMethodsTest, TheTimerRunsTheFormsTimerEvent) {
  tbx::FakeClock clock;
  tbx::SetClock(&clock);
  Method(400, "vTicks:=vTicks+1");
  FormBuilder form(1);
  form.SetFormEvents({27});
  form.AddVariable(1, kVarKindEnterable, {5, 5, 20, 60}, "vCount", "vCount");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  entry.SetFormMethodNumber(400);
  Run("vTicks:=0");
  ProcessEventRecord idle;
  idle.kind = kFormEventIdle;

  RunOn(&entry, "Set entry timer(60)");
  entry.HandleEvent(&idle);
  EXPECT_EQ(Number("vTicks"), 0) << "not yet due";
  clock.AdvanceTicks(61);
  entry.HandleEvent(&idle);
  EXPECT_EQ(Number("vTicks"), 1);
  entry.HandleEvent(&idle);
  EXPECT_EQ(Number("vTicks"), 1) << "the period starts again";

  RunOn(&entry, "Set entry timer(-1)");
  entry.HandleEvent(&idle);
  entry.HandleEvent(&idle);
  EXPECT_EQ(Number("vTicks"), 3) << "every pass";
  RunOn(&entry, "Set entry timer(0)");
  clock.AdvanceTicks(1000);
  entry.HandleEvent(&idle);
  EXPECT_EQ(Number("vTicks"), 3) << "never";
  tbx::SetClock(nullptr);
}

}  // namespace
