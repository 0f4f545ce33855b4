// The printer commands over the platform's fake printers.
#include "commands/printing/printer_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "platform/tbx_printing.h"

namespace {

using command_test::ArrayElementsText;

class PrinterCommandsTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    SetVar("OK", MakeLongCell(-1));
    for (const char* name : {"a", "b", "c", "d"}) SetVar(name, ValueCell{});
  }
  void TearDown() override {
    tbx::ResetPrinting();
    ReleaseAppPrintRecord();
    CommandTest::TearDown();
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  int32_t Ok() { return CellLong(Var("OK")); }
  std::string Elements(const std::string& name) { return ArrayElementsText(Var(name)); }
};

TEST_F(PrinterCommandsTest, PaperSizesInPoints) {
  // A4 is 2100 by 2970 tenths of a millimetre: 595 by 841 points, the
  // height in array 3 and the width in array 4.
  RunCommand(785, {Long(1), VarParam("a"), VarParam("b"), VarParam("c")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Elements("a"), "A4");
  EXPECT_EQ(Elements("b"), "841");
  EXPECT_EQ(Elements("c"), "595");

  tbx::SetFakePrinters({{"Laser",
                         "LPT1:",
                         "Laser driver",
                         {{"Letter", 2159, 2794}, {"Legal", 2159, 3556}},
                         {{"Upper", 1}, {"Manual", 4}},
                         600}});
  RunCommand(785, {Long(5), VarParam("a"), VarParam("b")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Elements("a"), "Upper Manual");
  EXPECT_EQ(Elements("b"), "1 4");
  // Without array 3 only the names; a second run empties the arrays first.
  RunCommand(785, {Long(1), VarParam("a")});
  EXPECT_EQ(Elements("a"), "Letter Legal");
  EXPECT_EQ(Elements("b"), "1 4");

  SetVar("OK", MakeLongCell(-1));
  RunCommand(785, {Long(3), VarParam("a"), VarParam("b")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Elements("a"), "Letter Legal");
}

TEST_F(PrinterCommandsTest, PrinterListsAndSelection) {
  tbx::SetFakePrinters({{"Laser", "LPT1:", "Laser driver", {}, {}, 600},
                        {"Caf\xC3\xA9 plotter", "COM2:", "Pen driver", {}, {}, 100}});
  RunCommand(789, {VarParam("a"), VarParam("b"), VarParam("c")});
  EXPECT_EQ(Ok(), 1);
  // The native UTF-8 name in the program's character set (Mac Roman 0x8E).
  EXPECT_EQ(Elements("a"), "Laser Caf\x8E plotter");
  EXPECT_EQ(Elements("c"), "Laser driver Pen driver");

  EXPECT_EQ(RunCommand(788, {}), "2:Laser");
  EXPECT_EQ(Ok(), 1);
  RunCommand(787, {Value(value_test::Text("Caf\x8E plotter"))});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(tbx::CurrentPrinterName(), "Caf\xC3\xA9 plotter");
  RunCommand(787, {Value(value_test::Text("Nobody"))});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(tbx::CurrentPrinterName(), "Caf\xC3\xA9 plotter");

  // A printer without papers: no block, the array stays and OK is 0.
  RunCommand(785, {Long(1), VarParam("a"), VarParam("b")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Elements("a"), "Laser Caf\x8E plotter");

  tbx::SetFakePrinters({});
  EXPECT_EQ(RunCommand(788, {}), "2:");
  EXPECT_EQ(Ok(), 0);
  RunCommand(789, {VarParam("a")});
  EXPECT_EQ(Ok(), 0);
}

}  // namespace
