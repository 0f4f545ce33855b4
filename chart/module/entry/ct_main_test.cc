// The module's entry: initialisation against the host's version and free
// memory, the selectors that do nothing, refused calls, nesting, and the
// report of areas left open at shutdown.
#include "chart/module/entry/ct_main.h"

#include <gtest/gtest.h>

#include "chart/module/routines/ct_errors.h"
#include "chart/testing/chart_test_support.h"
#include "platform/tbx_dialogs.h"
#include "platform/tbx_memory.h"

namespace {

using EntryTest = ChartTest;

TEST_F(EntryTest, InitialisationAnswersByHostVersion) {
  struct Case {
    int32_t version;
    int32_t answer;
    bool routinesRun;
  } cases[] = {{1316, kCtInitHostTooOld, false}, {1317, 0, true}, {0x10000 | 2055, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    host_.version = c.version;
    EXPECT_EQ(Start(), c.answer);
    // A failed initialisation leaves the globals, and every routine ignored.
    ASSERT_TRUE(slot_);
    EXPECT_EQ(G().initDone != 0, c.routinesRun);
    const int32_t result = NewArea();
    EXPECT_EQ(result != -77, c.routinesRun);
    EXPECT_EQ(CountAreas() > 0, c.routinesRun);
    CtMain(-2, nullptr, &slot_, nullptr);
    EXPECT_FALSE(slot_);
  }
}

TEST_F(EntryTest, TooLittleFreeMemoryGivesFour) {
  tbx::SetMemoryLimit(tbx::MemoryInUse() + 100000);
  EXPECT_EQ(Start(), kCtInitLowMemory);
  EXPECT_EQ(G().initDone, 0);
  tbx::ResetMemoryControls();
  EXPECT_EQ(NewArea(), -77);
}

TEST_F(EntryTest, SelectorsWithoutMeaningChangeNothing) {
  ASSERT_EQ(Start(), 0);
  NewArea();
  const CtGlobals before = G();
  for (int32_t selector : {0, -3, -7, -100, 40000}) {
    SCOPED_TRACE(selector);
    int32_t result = 5;
    EXPECT_EQ(CtMain(selector, nullptr, &slot_, &result), 0);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(std::memcmp(&before, &G(), sizeof before), 0);
  }
}

TEST_F(EntryTest, AnEmptyOrDeadDataSlotIsRefused) {
  TbxHandle empty{};
  int32_t result = 5;
  EXPECT_EQ(CtMain(10, nullptr, &empty, &result), -1);
  EXPECT_EQ(CtMain(-2, nullptr, &empty, &result), -1);
  EXPECT_EQ(CtMain(10, nullptr, nullptr, &result), -1);
  TbxHandle dead = TbxHandleNew(4);
  TbxHandleDispose(dead);
  EXPECT_EQ(CtMain(10, nullptr, &dead, &result), -1);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(host_.log().size(), 0u);
}

TEST_F(EntryTest, AfterANestedCallTheOuterAreaIsCurrentAgain) {
  ASSERT_EQ(Start(), 0);
  const int32_t outer = NewArea();
  ASSERT_EQ(G().currentArea.id, uint32_t(outer));
  // The error method of the failed outer routine calls the module again,
  // and that nested call makes another area current.
  host_.methods["OnChartError"] = 7;
  const uint8_t method[] = {12, 'O', 'n', 'C', 'h', 'a', 'r', 't', 'E', 'r', 'r', 'o', 'r'};
  std::memcpy(G().errorMethod, method, sizeof method);
  int32_t nested = 0;
  int16_t nestingInside = 0;
  host_.Serve(118, [&](PluginParamBlock*) {
    nestingInside = G().nesting;
    int32_t result = 0;
    void* none[] = {nullptr};
    CtMain(10, none, &slot_, &result);
    nested = result;
  });
  CloseArea(0);  // fails: no area 0
  ASSERT_EQ(host_.Count(118), 1);
  ASSERT_NE(nested, 0);
  EXPECT_EQ(nestingInside, 1);
  EXPECT_EQ(G().currentArea.id, uint32_t(outer));
  EXPECT_EQ(G().nesting, 0);
}

TEST_F(EntryTest, OnlyRoutineAreasLeftOpenAreReportedAtShutdown) {
  struct Case {
    bool leaveOne;
    bool reported;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaveOne);
    tbx::ResetDialogs();
    ASSERT_EQ(Start(), 0);
    LastError();  // the first routine makes the default area
    ASSERT_TRUE(G().defaultArea);
    if (c.leaveOne) NewArea();
    tbx::QueueDialogItems({1});
    CtMain(-2, nullptr, &slot_, nullptr);
    const std::vector<std::string> texts = tbx::DialogParamTexts();
    const bool reported = !texts.empty() && texts[0].find("still open") != std::string::npos;
    EXPECT_EQ(reported, c.reported);
    EXPECT_EQ(gCtGlobals, nullptr);
  }
}

}  // namespace
