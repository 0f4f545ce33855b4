// The host service entry: result codes, the accepted and fixed numbers, the
// sign of a number, the globals kept around a call, the record-service guard.
#include "commands/host/plugin_callback.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <span>

#include "commands/builtin/commands_start.h"
#include "engine/context/engine_errors.h"
#include "engine/query/query_file.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/record_helpers.h"
#include "shell/app/runtime_services.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int32_t kStale = 0x5A5A5A5A;

// A block holding the answers of an earlier call in every field.
PluginParamBlock StaleBlock() {
  PluginParamBlock block;
  std::memset(&block, 0x5A, sizeof block);
  block.nativeReals = 0;
  block.result = 99;
  return block;
}

// Compares everything but result and nativeReals.
bool SameAnswers(PluginParamBlock a, PluginParamBlock b) {
  a.result = b.result = 0;
  a.nativeReals = b.nativeReals = 0;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class PluginCallbackTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CurrentTaskUser = saved_task_;
    QuietSectionDepth = 0;
    CachePurgeAllowed = 1;
    LastEngineError = 0;
  }
  taskuser* saved_task_ = CurrentTaskUser;
};

TEST_F(PluginCallbackTest, UndefinedAndUnservedNumbersAnswerMinusOneAndChangeNothingElse) {
  for (const int n : {0, 608, -608, 32, 33, 34, 37, 38, 1000, SHRT_MAX, SHRT_MIN, 207, -207}) {
    PluginParamBlock block = StaleBlock();
    const PluginParamBlock before = block;
    PluginCallback(int16_t(n), &block);
    EXPECT_EQ(block.result, -1) << n;
    EXPECT_EQ(block.nativeReals, 1) << n;
    EXPECT_TRUE(SameAnswers(block, before)) << n;
  }
}

TEST_F(PluginCallbackTest, AcceptedNumbersWithoutEffectAnswerZeroAndLeaveTheBlock) {
  for (const int n : {39, 52, 168, 402, 555, 601, -39, -601, -602, -603, -604}) {
    PluginParamBlock block = StaleBlock();
    const PluginParamBlock before = block;
    PluginCallback(int16_t(n), &block);
    EXPECT_EQ(block.result, 0) << n;
    EXPECT_EQ(block.nativeReals, 1) << n;
    EXPECT_TRUE(SameAnswers(block, before)) << n;
  }
}

TEST_F(PluginCallbackTest, FixedAnswersEitherSign) {
  struct Case {
    int16_t service;
    int16_t result;
    int32_t paramA, paramB, paramC;
    uint32_t pointer;
  };
  const uint32_t p = uint32_t(kStale);
  const Case cases[] = {
      {21, -1, kStale, kStale, kStale, p}, {530, -1, kStale, kStale, kStale, p},
      {437, -1, kStale, kStale, 0, p},     {119, -1, kStale, 10000, kStale, p},
      {186, -1, kStale, 10000, kStale, p}, {45, 0, 1, kStale, kStale, p},
      {104, 0, 0, kStale, kStale, p},      {429, 0, 0, kStale, kStale, p},
      {129, 0, kStale, kStale, kStale, 0},
  };
  for (const Case& c : cases) {
    for (const int16_t sign : {int16_t(1), int16_t(-1)}) {
      PluginParamBlock block = StaleBlock();
      PluginCallback(int16_t(c.service * sign), &block);
      const int16_t n = int16_t(c.service * sign);
      EXPECT_EQ(block.result, c.result) << n;
      EXPECT_EQ(int32_t(block.paramA), c.paramA) << n;
      EXPECT_EQ(int32_t(block.paramB), c.paramB) << n;
      EXPECT_EQ(int32_t(block.paramC), c.paramC) << n;
      EXPECT_EQ(uint32_t(block.pointer), c.pointer) << n;
      EXPECT_EQ(int32_t(block.longOut), kStale) << n;
    }
  }
}

TEST_F(PluginCallbackTest, TheGlobalsComeBackAndTheEngineErrorIsClearedAfterEveryService) {
  for (const int n : {1, 39, 45, 437, 608, -207}) {
    QuietSectionDepth = 3;
    CachePurgeAllowed = 0;
    LastEngineError = -36;
    PluginParamBlock block = StaleBlock();
    PluginCallback(int16_t(n), &block);
    EXPECT_EQ(LastEngineError, 0) << n;
    EXPECT_EQ(QuietSectionDepth, 3) << n;
    EXPECT_EQ(CachePurgeAllowed, 0) << n;
  }
}

TEST_F(PluginCallbackTest, PositiveSemaphoreNumbersSkipEveryStepOfTheEntry) {
  for (const int16_t n : {int16_t(602), int16_t(603), int16_t(604)}) {
    QuietSectionDepth = 2;
    LastEngineError = -36;
    PluginParamBlock block = StaleBlock();
    PluginCallback(n, &block);
    EXPECT_EQ(block.nativeReals, 0) << n;  // not set: the entry's steps did not run
    EXPECT_EQ(LastEngineError, -36) << n;
    EXPECT_EQ(QuietSectionDepth, 2) << n;
    // The stale block names no process: 602 and 603 refuse it, and 604
    // finds nobody holding a semaphore of that name.
    EXPECT_EQ(block.result, n == 604 ? 0 : -2) << n;
    EXPECT_EQ(int32_t(block.paramA), n == 602 ? 1 : kStale) << n;
    EXPECT_EQ(int32_t(block.paramB), n == 604 ? 0 : kStale) << n;
  }
}

TEST_F(PluginCallbackTest, GuardedServicesAreInertWhileTheTasksRecordServicesAreBlocked) {
  taskuser task;
  CurrentTaskUser = &task;
  struct Case {
    int16_t service;
    bool guarded;
  };
  const Case cases[] = {{1, true},   {8, true},  {13, true},  {31, true},   {36, true},
                        {-44, true}, {57, true}, {76, true},  {166, true},  {559, true},
                        {96, false}, {9, false}, {45, false}, {437, false}, {560, false}};
  for (const Case& c : cases) {
    PluginParamBlock open = StaleBlock();
    task.host.recordServicesBlocked = 0;
    PluginCallback(c.service, &open);

    PluginParamBlock blocked = StaleBlock();
    const PluginParamBlock before = blocked;
    task.host.recordServicesBlocked = 1;
    PluginCallback(c.service, &blocked);
    if (c.guarded) {
      EXPECT_EQ(blocked.result, 0) << c.service;  // not even an error
      EXPECT_TRUE(SameAnswers(blocked, before)) << c.service;
    } else {
      EXPECT_EQ(std::memcmp(&blocked, &open, sizeof open), 0) << c.service;
    }
  }
  // With no running task nothing is blocked.
  CurrentTaskUser = nullptr;
  PluginParamBlock block = StaleBlock();
  PluginCallback(1, &block);
  EXPECT_EQ(block.result, 4001) << "served: the stale block names no table";
}

TEST_F(PluginCallbackTest, TheNextWindowKindFollowsTheFrameworksSelector) {
  const int32_t kinds[] = {0, 1, 2, 4, 4, 4, 5, 3, 7, 8, 6, 9};
  for (int16_t selector = 0; selector < 12; ++selector) {
    SetNextWindowKind(-1);
    PluginParamBlock block = StaleBlock();
    block.paramA = int32_t(0x70000) | selector;  // only the low half counts
    PluginCallback(-357, &block);
    EXPECT_EQ(block.result, 0) << selector;
    EXPECT_EQ(GetNextWindowKind(), kinds[selector]) << selector;
  }
  for (const int32_t selector : {12, -1, 0x7FFF}) {
    SetNextWindowKind(4);
    PluginParamBlock block = StaleBlock();
    block.paramA = selector;
    PluginCallback(357, &block);
    EXPECT_EQ(block.result, -1) << selector;
    EXPECT_EQ(GetNextWindowKind(), 4) << selector;
  }
  SetNextWindowKind(0);
}

TEST_F(PluginCallbackTest, ANullBlockDoesNothing) {
  LastEngineError = -36;
  PluginCallback(45, nullptr);
  PluginCallback(602, nullptr);
  EXPECT_EQ(LastEngineError, -36);
}

TEST_F(PluginCallbackTest, TheCommandLibraryMakesItTheFrameworksEntry) {
  InstallCommands();
  EXPECT_EQ(FrameworkHostEntry(), &PluginCallback);
  RemoveCommands();
  EXPECT_EQ(FrameworkHostEntry(), &AppHostServiceEntry);
}

// The criteria block holds every line a query editor can save and a sort's
// keys; a count outside what it holds names entries it does not have.
static_assert(kPluginCriteriaCapacity >= kQueryFileMaxLines);
static_assert(kPluginCriteriaCapacity >= 30);

TEST(PluginCriteriaBlockTest, EntriesLieWhereTheWireFormatPutsThemAndTheCountIsChecked) {
  auto block = std::make_unique<PluginCriteriaBlock>();
  std::memset(block.get(), 0, sizeof *block);
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.get());
  block->criteria[0].field = 7;
  block->criteria[kPluginCriteriaCapacity - 1].table = 9;
  int16_t field = 0, table = 0;
  std::memcpy(&field, bytes + 352 + 50 * 1 + 2, 2);
  std::memcpy(&table, bytes + 352 + 50 * kPluginCriteriaCapacity + 4, 2);
  EXPECT_EQ(field, 7);
  EXPECT_EQ(table, 9);

  std::span<const PluginCriterion> criteria;
  struct Case {
    int16_t count;
    bool ok;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{kPluginCriteriaCapacity, true},
                       Case{int16_t(kPluginCriteriaCapacity + 1), false}, Case{-1, false},
                       Case{INT16_MAX, false}}) {
    block->head.criteriaCount = c.count;
    EXPECT_EQ(PluginBlockCriteria(&block->head, &criteria), c.ok) << c.count;
    EXPECT_EQ(criteria.size(), c.ok ? size_t(c.count) : 0u) << c.count;
  }
  block->head.criteriaCount = kPluginCriteriaCapacity;
  ASSERT_TRUE(PluginBlockCriteria(&block->head, &criteria));
  EXPECT_EQ(criteria.back().table, 9);
  EXPECT_FALSE(PluginBlockCriteria(nullptr, &criteria));
}

}  // namespace
