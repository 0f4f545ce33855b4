// The printing form context keeps where each area of a printed form was
// printed; the program's forms answer command 708 from it for a method whose
// form context is one, and for no other.
#include "forms/context/printing_form_context.h"

#include <gtest/gtest.h>

#include "commands/builtin/command_neighbours.h"
#include "forms/context/form_test_support.h"
#include "forms/entry/saisierec.h"
#include "forms/start/forms_start.h"
#include "language/interpreter/execution_context.h"

namespace {

class PrintingFormContext : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    InstallFormsServices();
  }
  void TearDown() override {
    RemoveFormsServices();
    FormsTest::TearDown();
  }
};

TEST_F(PrintingFormContext, AreasKeepWherePrintedAndOnlyThoseTheFormHas) {
  VPrintingFormContext printing(TbxHandle{}, 2, 1);
  EXPECT_EQ(printing.AreaCount(), 14);
  for (int16_t i = 0; i < 14; ++i) EXPECT_EQ(printing.AreaPosition(i), -1) << i;
  printing.SetAreaPosition(2, 80);
  printing.SetAreaPosition(4, 300);
  printing.SetAreaPosition(5, 9);  // no third break: not kept
  printing.SetAreaPosition(13, 20);
  printing.SetAreaPosition(14, 9);  // past the table
  EXPECT_EQ(printing.AreaPosition(2), 80);
  EXPECT_EQ(printing.AreaPosition(4), 300);
  EXPECT_EQ(printing.AreaPosition(5), -1);
  EXPECT_EQ(printing.AreaPosition(13), 20);
  EXPECT_EQ(printing.AreaPosition(-1), -1);
  // More than ten breaks are ten.
  EXPECT_EQ(VPrintingFormContext(TbxHandle{}, 40, 0).break_count(), 10);
}

TEST_F(PrintingFormContext, TheFormsAnswerAMethodOfAPrintedFormByAreaNumber) {
  VPrintingFormContext printing(TbxHandle{}, 2, 1);
  printing.SetAreaPosition(0, 10);   // the header
  printing.SetAreaPosition(2, 80);   // the detail band
  printing.SetAreaPosition(3, 300);  // the second break (area 301)
  printing.SetAreaPosition(13, -4);  // the first further header (201)
  MethodExecContext method;
  method.owner = &printing;
  method.eventCode = 6;
  struct Case {
    int32_t area;
    PrintAreaAnswer answer;
    int32_t position;
  } cases[] = {
      {100, PrintAreaAnswer::kFound, 10},  {0, PrintAreaAnswer::kFound, 80},
      {301, PrintAreaAnswer::kFound, 300}, {300, PrintAreaAnswer::kFound, -1},
      {201, PrintAreaAnswer::kFound, -4},  {302, PrintAreaAnswer::kLacked, -1},
      {202, PrintAreaAnswer::kLacked, -1}, {7, PrintAreaAnswer::kLacked, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    int32_t position = 12345;
    EXPECT_EQ(NeighbourPrintAreaPosition(&method, c.area, &position), c.answer);
    EXPECT_EQ(position, c.position);
  }
  // A method of a form that is not printed, or of none.
  saisierec entry(nullptr);
  method.owner = &entry;
  int32_t position = 0;
  EXPECT_EQ(NeighbourPrintAreaPosition(&method, 100, &position), PrintAreaAnswer::kNotPrinting);
  method.owner = nullptr;
  EXPECT_EQ(NeighbourPrintAreaPosition(&method, 100, &position), PrintAreaAnswer::kNotPrinting);
}

}  // namespace
