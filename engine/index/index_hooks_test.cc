// The questions a build asks the layers above, and what it does without
// them: the "StopIndexing" form and the structure's 'insy' setting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/index/index_build.h"
#include "engine/index/index_pending.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/context/engine_services.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "processes/process_seam.h"

namespace {

int16_t gAnswer = 0;
bool gQuitting = false;

class IndexHooksTest : public pseudo_test::PseudoTest {
 protected:
  void TearDown() override {
    ResetIndexBuildForTests();
    ResetPendingIndexesForTests();
    ResetCacheFlushForTests();
    gQuitting = false;
    PseudoTest::TearDown();
  }
  static void AnswerWith(int16_t answer) {
    gAnswer = answer;
    IndexProgressHooks h;
    h.stop_dialog = [] { return gAnswer; };
    SetIndexProgressHooks(h);
  }
  static void Quit() {
    gQuitting = true;
    CacheFlushQuitHooks h;
    h.quitting = [] { return gQuitting; };
    SetCacheFlushQuitHooks(h);
  }
};

TEST_F(IndexHooksTest, StopIndexingAnswersSetTheStopAllChoice) {
  struct Case {
    int16_t answer;
    bool stop;
    bool stopAll;
  };
  const Case cases[] = {
      {kStopIndexingContinue, false, false},
      {kStopIndexingStop, true, false},
      {kStopIndexingStopAll, true, true},
  };
  for (const Case& k : cases) {
    AnswerWith(k.answer);
    gIndexBuild.stopAll = !k.stopAll;  // every answer sets or clears it
    EXPECT_EQ(StopIndexingDialog(), k.stop) << k.answer;
    EXPECT_EQ(gIndexBuild.stopAll, k.stopAll) << k.answer;
  }
}

TEST_F(IndexHooksTest, WithoutAFormTheBuildGoesOnUnlessTheProcessQuits) {
  gIndexBuild.stopAll = true;
  EXPECT_FALSE(StopIndexingDialog());
  EXPECT_FALSE(gIndexBuild.stopAll);
  Quit();
  EXPECT_TRUE(StopIndexingDialog());
  EXPECT_TRUE(gIndexBuild.stopAll);
  // Quitting also overrides a "bContinue".
  AnswerWith(kStopIndexingContinue);
  EXPECT_TRUE(StopIndexingDialog());
}

TEST_F(IndexHooksTest, TheInsySettingIsFoundInTheResourceChainWithoutLoadingIt) {
  ASSERT_GT(Create("S.QzB"), 0);
  EXPECT_FALSE(IndexStructureAsksInsertion());
  TbxHandle h = TbxHandleNew(4);
  ASSERT_EQ(PseudoAddResource(h, 0x696e7379, 1), 0);  // 'insy' 1
  EXPECT_TRUE(IndexStructureAsksInsertion());
  // Resource loading is switched back on afterwards.
  EXPECT_TRUE(PseudoSetResLoad(true));
}

std::vector<int32_t> gStarted;  // stack sizes of the processes started
void (*gEntry)() = nullptr;

TEST_F(IndexHooksTest, TheFlushStartsOneIndexingProcessWhileRequestsWait) {
  ProcessTestSeam seam;
  seam.new_process = [](void (*entry)(), int32_t stack, TbxConstPString, int32_t) -> int16_t {
    gStarted.push_back(stack);
    gEntry = entry;
    return 2;
  };
  SetProcessTestSeam(seam);
  gStarted.clear();
  StartIndexingProcessIfDue();
  EXPECT_TRUE(gStarted.empty());  // nothing pending
  EngineSetTableCount(1);
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(1, {{"n", kFieldLongInteger}});
  ASSERT_TRUE(QueueIndexCreation(EngineTableDescriptor(1), 1, 50, false));
  StartIndexingProcessIfDue();
  StartIndexingProcessIfDue();  // started, not yet run: not twice
  ASSERT_EQ(gStarted, (std::vector<int32_t>{kIndexingProcessStack}));
  EXPECT_EQ(gEntry, &IndexingProcess);
  EXPECT_TRUE(IndexingProcessRunning());
  SetProcessTestSeam({});
  EngineClearTables();
}

}  // namespace
