// The printing stand-in: the printer calls over settable printers, and the
// print dialog prepared by the program's setup and told through its hook.
#include "platform/tbx_printing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/tbx_memory.h"

namespace {

class PrintingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    tbx::ResetPrinting();
    TbxSetPrintDialogSetup(nullptr);
  }
};

std::vector<std::string> Texts(const char* block, int32_t count) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < count; ++i) {
    out.emplace_back(block);
    block += out.back().size() + 1;
  }
  return out;
}

TEST_F(PrintingTest, TheDefaultPrinterIsVirtualA4) {
  char* name = nullptr;
  ASSERT_TRUE(TbxPrinterGetCurrentName({}, kTbxPrinterQueryNames, &name));
  EXPECT_STREQ(name, "Virtual A4");
  TbxPtrDispose(name);
  EXPECT_FALSE(TbxPrinterGetCurrentName({}, 101, &name));
  EXPECT_EQ(name, nullptr);

  int32_t count = 0, size = -1;
  void* block = TbxPrinterGetValues({}, kTbxPrinterQueryPaperSizes, &count, &size);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(size, 8);
  int32_t pair[2];
  std::memcpy(pair, block, 8);
  EXPECT_EQ(pair[0], 2100);
  EXPECT_EQ(pair[1], 2970);
  TbxPtrDispose(block);
}

TEST_F(PrintingTest, SelectingChangesWhatTheListsDescribe) {
  tbx::SetFakePrinters({{"Laser",
                         "LPT1:",
                         "Laser driver",
                         {{"Letter", 2159, 2794}, {"Legal", 2159, 3556}},
                         {{"Upper", 1}, {"Lower", 2}},
                         600},
                        {"Plotter", "COM2:", "Pen driver", {}, {}, 100}});
  int32_t count = 0, size = -1;
  void* block = TbxPrinterGetValues({}, kTbxPrinterQueryNames, &count, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(Texts(static_cast<char*>(block), count),
            (std::vector<std::string>{"Laser", "Plotter"}));
  TbxPtrDispose(block);
  block = TbxPrinterGetValues({}, kTbxPrinterQueryDrivers, &count, &size);
  EXPECT_EQ(Texts(static_cast<char*>(block), count),
            (std::vector<std::string>{"Laser driver", "Pen driver"}));
  TbxPtrDispose(block);

  block = TbxPrinterGetValues({}, kTbxPrinterQuerySourceNumbers, &count, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(size, 2);
  int16_t numbers[2];
  std::memcpy(numbers, block, 4);
  EXPECT_EQ(numbers[1], 2);
  TbxPtrDispose(block);

  EXPECT_FALSE(TbxPrinterSelect({}, kTbxPrinterQueryNames, "Nobody"));
  EXPECT_EQ(tbx::CurrentPrinterName(), "Laser");
  EXPECT_FALSE(TbxPrinterSelect({}, 1, "Plotter"));
  ASSERT_TRUE(TbxPrinterSelect({}, kTbxPrinterQueryNames, "Plotter"));
  EXPECT_EQ(tbx::CurrentPrinterName(), "Plotter");
  // A printer without papers has no list: null, not an empty block.
  EXPECT_EQ(TbxPrinterGetValues({}, kTbxPrinterQueryPaperNames, &count, &size), nullptr);
  EXPECT_EQ(count, 0);
  int32_t h = 0, v = 0;
  ASSERT_TRUE(TbxPrinterGetResolution({}, &h, &v));
  EXPECT_EQ(h, 100);
  EXPECT_EQ(TbxPrinterGetValues({}, 77, &count, &size), nullptr);

  tbx::SetFakePrinters({});
  char* name = nullptr;
  EXPECT_FALSE(TbxPrinterGetCurrentName({}, kTbxPrinterQueryNames, &name));
  EXPECT_EQ(TbxPrinterGetValues({}, kTbxPrinterQueryNames, &count, &size), nullptr);
  EXPECT_FALSE(TbxPrinterGetResolution({}, &h, &v));
}

std::vector<uint32_t> gHookMessages;
intptr_t RecordingHook(TbxNativeWindow dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  gHookMessages.push_back(message);
  if (message == kNativeMsgInitDialog) {
    TbxNativeWindowDesc box;
    box.parent = dialog;
    box.checkBox = true;
    box.title = "Extra";
    TbxNativeWindowCreate(box);
  }
  if (message == kNativeMsgCommand) gHookMessages.push_back(uint32_t(wParam));
  return 1;
}

TEST_F(PrintingTest, TheDialogIsPreparedBySetupAndCancelledUnlessAnswered) {
  gHookMessages.clear();
  EXPECT_FALSE(TbxPrintDialogRun({}));  // no setup: no hook told
  EXPECT_TRUE(gHookMessages.empty());
  TbxSetPrintDialogSetup([](TbxPrintDialogParams* params) {
    params->flags |= kTbxPrintDialogHookFlag;
    params->hook = &RecordingHook;
  });
  const size_t windows = TbxNativeWindowChildren(0).size();
  EXPECT_FALSE(TbxPrintDialogRun({}));
  EXPECT_EQ(gHookMessages, (std::vector<uint32_t>{kNativeMsgInitDialog, kNativeMsgCommand, 2}));
  EXPECT_EQ(tbx::LastPrintDialogControls(), (std::vector<std::string>{"OK", "Cancel", "Extra"}));
  EXPECT_EQ(TbxNativeWindowChildren(0).size(), windows);  // the dialog is gone
  gHookMessages.clear();
  tbx::SetPrintDialogAnswer(true);
  EXPECT_TRUE(TbxPrintDialogRun({}));
  EXPECT_EQ(gHookMessages.back(), 1u);
  EXPECT_EQ(tbx::PrintDialogRunCount(), 3);
}

}  // namespace
