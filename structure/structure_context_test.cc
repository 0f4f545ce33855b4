// The shared parts of a structure check: the progress step's pace, the error
// limit, the indentation of the log lines, the messages of the method
// errors, the type list a request gives and the kinds of the operations.
#include <gtest/gtest.h>

#include "maintenance/check/check_test_support.h"
#include "structure/check_dialog.h"
#include "structure/check_repair_structure.h"
#include "platform/tbx_time.h"

namespace {

class StructureContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx::SetClock(&clock_);
    clock_.AdvanceTicks(1000);
    texts_.Open();
    check_test::ResetCheckLog();
    c_.host = &host_;
  }
  void TearDown() override {
    check_test::ResetCheckLog();
    texts_.Close();
    tbx::SetClock(nullptr);
  }
  tbx::FakeClock clock_;
  check_test::AppTexts texts_;
  ScriptedCheckHost host_;
  StructureCheckContext c_;
};

TEST_F(StructureContextTest, AProgressStepWithin11TicksOfTheLastDoesNothingButAtTheEnds) {
  c_.lastProgressTime = TbxTickCount() - 13;
  EXPECT_EQ(StructureCheckProgress(1, 10, c_), 0);
  EXPECT_EQ(host_.values["vTherm"], 10);
  EXPECT_EQ(host_.eventsTaken, 1);
  clock_.AdvanceTicks(11);
  EXPECT_EQ(StructureCheckProgress(5, 10, c_), 0);
  EXPECT_EQ(host_.values["vTherm"], 10) << "no update";
  EXPECT_EQ(host_.eventsTaken, 1) << "no event";
  EXPECT_EQ(StructureCheckProgress(10, 10, c_), 0);
  EXPECT_EQ(host_.values["vTherm"], 100);
  EXPECT_EQ(host_.eventsTaken, 2);
  clock_.AdvanceTicks(12);
  host_.events.push_back("bQuit");
  EXPECT_EQ(StructureCheckProgress(6, 10, c_), kStatusCancelled);
  EXPECT_EQ(c_.status, kStatusCancelled);
}

TEST_F(StructureContextTest, TheErrorLimitStopsTheRunAndDropsLaterMessages) {
  gToolPreferences.errorLimit = 2;
  for (int16_t id = 1; id <= 3; ++id) LogResourceProblem(c_, TbxFourCC("PICT"), id, "P", 19);
  EXPECT_EQ(c_.status, kStatusErrorLimit);
  EXPECT_NE(c_.errorLines.find("PICT 2"), std::string::npos);
  EXPECT_EQ(c_.errorLines.find("PICT 3"), std::string::npos);
  EXPECT_EQ(StatusMessage(c_.status), check_test::Item(8021, 45));
}

TEST_F(StructureContextTest, LinesAreIndentedByTheDepthUpTo15AndNotAt255) {
  struct Case {
    int depth;
    size_t tabs;
  };
  for (const Case k : {Case{0, 0}, Case{2, 2}, Case{20, 15}, Case{255, 0}}) {
    c_.errorLines.clear();
    c_.depth = int8_t(uint8_t(k.depth));
    StructureLogLine(c_, "x");
    EXPECT_EQ(c_.errorLines, std::string(k.tabs, '\t') + "x\r") << k.depth;
  }
}

TEST_F(StructureContextTest, MethodErrorsMapOntoTheirMessages) {
  struct Case {
    int32_t code;
    int16_t item;
  };
  for (const Case k : {Case{32700, 23}, Case{32703, 26}, Case{32704, 27}, Case{32705, 28},
                       Case{32707, 19}, Case{21, 21}}) {
    c_.errorLines.clear();
    LogResourceProblem(c_, TbxFourCC("CCQz"), 7, "M", k.code);
    const std::string t = check_test::Item(8021, k.item);
    EXPECT_NE(c_.errorLines.find("CCQz 7" + t.substr(t.rfind('^') + 1)), std::string::npos)
        << k.code << ": " << c_.errorLines;
  }
}

TEST_F(StructureContextTest, ATypeListOfPICTAloneFlagsThePicturesOnly) {
  const StructureCheckTypeEntry entries[] = {{TbxFourCC("PICT"), 0}};
  StructureCheckRequest request;
  request.kind = kStructureRepairKind;
  request.types = entries;
  request.typeCount = 1;
  const std::vector<TbxResType> types = RequestedTypes(request, &c_.requested);
  EXPECT_EQ(types, (std::vector<TbxResType>{TbxFourCC("PIC#"), TbxFourCC("PICT")}));
  c_.kind = kStructureRepairKind;
  SetupStructureCheckDialog(c_);
  for (int i = 0; i < kStructureOperationCount; ++i) {
    const bool runs = i == 0 || i == 6 || i == 10 || i == 11;
    EXPECT_EQ(c_.operations[size_t(i)].kind,
              runs ? kOpFixed : (i == 9 ? kOpAvailable : kOpUnavailable))
        << i;
  }
  // A method entry counts by its owner's type.
  const StructureCheckTypeEntry method[] = {{TbxFourCC("CCQz"), int32_t(TbxFourCC("TPQz"))}};
  request.types = method;
  RequestedTypes(request, &c_.requested);
  EXPECT_EQ(c_.requested[5], 1);
  EXPECT_EQ(c_.requested[4], 0);
}

TEST_F(StructureContextTest, TheUnreferencedMethodsAreAvailableOnlyWhileEveryMethodIsChecked) {
  c_.kind = kStructureCheckKind;
  SetupStructureCheckDialog(c_);
  ARepairCheckDial dialog(c_, host_);
  dialog.Init();
  dialog.OnOpened();
  EXPECT_EQ(c_.operations[9].kind, kOpAvailable);
  dialog.OnObjectEvent("tSelectOp", 5);  // operation 4 off
  EXPECT_EQ(c_.operations[4].kind, kOpAvailable);
  EXPECT_EQ(c_.operations[9].kind, kOpUnavailable);
  EXPECT_EQ(host_.rows[10].picture, 807);
  dialog.OnObjectEvent("tSelectOp", 10);  // not available: stays
  EXPECT_EQ(c_.operations[9].kind, kOpUnavailable);
  dialog.OnObjectEvent("tSelectOp", 5);
  EXPECT_EQ(c_.operations[9].kind, kOpAvailable) << "available again, not selected";
  EXPECT_TRUE(host_.enabled["bCheck"]);
}

TEST_F(StructureContextTest, WithoutMethodsTheMethodOperationsAreUnavailable) {
  c_.kind = kStructureCheckKind;
  c_.compiledWithoutMethods = 1;
  SetupStructureCheckDialog(c_);
  ARepairCheckDial dialog(c_, host_);
  dialog.OnOpened();
  for (int i : {4, 5, 9}) EXPECT_EQ(c_.operations[size_t(i)].kind, kOpUnavailable) << i;
  EXPECT_EQ(c_.operations[8].kind, kOpSelected);
}

}  // namespace
