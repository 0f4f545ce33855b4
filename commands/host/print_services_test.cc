// The printer and print-settings services of the host entry.
#include "commands/host/print_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/host/plugin_callback.h"
#include "commands/printing/printer_commands.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_printing.h"
#include "resources/runtime/print_settings.h"

namespace {

std::string Text(const uint8_t* pstring) {
  return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}
void SetText(uint8_t* pstring, const std::string& s) {
  pstring[0] = uint8_t(s.size());
  std::memcpy(pstring + 1, s.data(), s.size());
}

class PrintServicesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    tbx::ResetPrinting();
    ReleaseAppPrintRecord();
  }
  static PluginParamBlock Call(int16_t service, PluginParamBlock block) {
    PluginCallback(service, &block);
    return block;
  }
};

TEST_F(PrintServicesTest, PrinterNameAndSelection) {
  tbx::SetFakePrinters({{"Laser", "", "", {}, {}, 600}, {"Plotter", "", "", {}, {}, 100}});
  PluginParamBlock block{};
  SetText(block.text, "stale");
  block = Call(563, block);
  EXPECT_EQ(Text(block.text), "Laser");
  SetText(block.text, "Plotter");
  EXPECT_EQ(Call(564, block).result, 0);
  EXPECT_EQ(tbx::CurrentPrinterName(), "Plotter");
  SetText(block.text, "Nobody");
  EXPECT_EQ(Call(-564, block).result, 1);
  EXPECT_EQ(tbx::CurrentPrinterName(), "Plotter");
  tbx::SetFakePrinters({});
  EXPECT_EQ(Text(Call(563, block).text), "");
}

TEST_F(PrintServicesTest, ResolutionAndSettingsCopies) {
  PluginParamBlock block{};
  block.paramC = block.paramD = 77;
  block = Call(130, block);
  EXPECT_EQ(block.paramA, 300);
  EXPECT_EQ(block.paramB, 300);
  EXPECT_EQ(block.paramC, 0);
  ASSERT_NE(uint32_t(block.pointer), 0u);
  const TbxHandle first{block.pointer};
  EXPECT_EQ(TbxHandleGetSize(first), kPrintSettingsSize);
  TbxHandleDispose(first);

  // Both -2: the settings without asking the printer.
  block.paramA = block.paramB = -2;
  block = Call(130, block);
  EXPECT_EQ(block.paramA, 0);
  EXPECT_EQ(block.paramB, 0);
  ASSERT_NE(uint32_t(block.pointer), 0u);
  TbxHandleDispose(TbxHandle{block.pointer});

  // No printer: nothing but the cleared answers.
  tbx::SetFakePrinters({});
  block.paramA = 5;
  block = Call(130, block);
  EXPECT_EQ(uint32_t(block.pointer), 0u);
  EXPECT_EQ(block.paramA, 0);
}

TEST_F(PrintServicesTest, SettingsGoIntoThePrintRecordAndAreSwapped) {
  PluginParamBlock block = Call(581, PluginParamBlock{});
  EXPECT_EQ(block.result, 1);
  const TbxHandle settings{block.pointer};
  ASSERT_TRUE(TbxHandleIsValid(settings));
  auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(settings));
  bytes[kPrintSettingsRecordOffset + 10] = 0x42;
  block.pointer = settings.id;
  EXPECT_EQ(Call(582, block).result, 1);
  EXPECT_EQ(static_cast<uint8_t*>(TbxHandleDeref(AppPrintRecord()))[10], 0x42);

  // The block is swapped in place: its record offset (66) first.
  EXPECT_EQ(Call(584, block).result, 1);
  const auto* swapped = static_cast<const uint8_t*>(TbxHandleDeref(settings));
  EXPECT_EQ(swapped[0], 0);
  EXPECT_EQ(swapped[3], 66);
  EXPECT_EQ(Call(584, block).result, 1);  // and back
  EXPECT_EQ(swapped[0], 66);

  // A block too short for its record offset changes nothing.
  TbxHandleSetSize(settings, 40);
  EXPECT_EQ(Call(582, block).result, -1);
  EXPECT_EQ(static_cast<uint8_t*>(TbxHandleDeref(AppPrintRecord()))[10], 0x42);
  TbxHandleDispose(settings);
  EXPECT_EQ(Call(582, block).result, -1);  // stale id
  block.pointer = 0;
  EXPECT_EQ(Call(582, block).result, 0);
  EXPECT_EQ(Call(584, block).result, -1);
}

}  // namespace
