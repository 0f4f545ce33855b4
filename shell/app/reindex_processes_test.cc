// Rebuilds of one field's index asked by two processes at once: one build at
// a time, and the indexing process is not left paused afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/index/index_build.h"
#include "engine/index/index_pending.h"
#include "engine/index/index_test_util.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/records/table_states.h"
#include "shell/app/engine_glue.h"
#include "processes/process_test_support.h"

namespace {

constexpr int16_t kFirstField = 1;
constexpr int16_t kSecondField = 2;
constexpr int16_t kQueuedField = 3;
constexpr int32_t kRecords = 200;

// The index layer's fixture, run from the process fixture.
class IndexSide : public index_test::IndexTest {
 public:
  void Begin() { SetUp(); }
  void End() {
    ResetPendingIndexesForTests();
    ResetIndexBuildForTests();
    TearDown();
  }
  void TestBody() override {}
  tbx::FakeClock* Clock() { return &clock_; }

  void MakeTable() {
    CreateFile(true);
    TbxHandleDispose(EngineTable(1)->descriptor);
    EngineTable(1)->descriptor = engine_test::MakeDescriptor(
        1, {{"A", kFieldLongInteger}, {"B", kFieldLongInteger}, {"C", kFieldLongInteger}});
    std::mt19937 rng(5);
    const TbxHandle d = EngineTableDescriptor(1);
    for (int32_t r = 0; r < kRecords; ++r) {
      GotoRecord(1, -4, true, nullptr);
      TableState* s = CurrentTableState(1);
      for (int16_t f = 1; f <= 3; ++f) {
        FieldValueCell c;
        c.longValue = int32_t(rng() % 500);
        ASSERT_EQ(RecordSetFieldValue(d, s->record, f, c), 0);
      }
      s->changed = 1;
      ASSERT_EQ(SaveNewRecord(1, -1), 0);
      TableReleaseCurrent(1);
    }
  }
  int16_t Mark(int16_t field) {
    return DescriptorView(EngineTableDescriptor(1)).IndexNumber(field);
  }
  size_t Entries(int16_t index) {
    size_t n = 0;
    EXPECT_TRUE(BeginIndexUpdate(index));
    index_test::WalkTree([&](const IndexWorkEntry&) { ++n; });
    EndIndexUpdate();
    return n;
  }
};

int gBuilding = 0;
tbx::FakeClock* gClock = nullptr;
int gMostBuilding = 0;

class ReindexProcessesTest : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    index_.Begin();
    InstallEngineProcessServices();
    gBuilding = gMostBuilding = 0;
    gClock = index_.Clock();  // the clock set last
  }
  void TearDown() override {
    SetIndexProgressHooks(IndexProgressHooks{});
    ReleaseAllTaskEngineStates();
    RemoveEngineProcessServices();
    ProcessTest::TearDown();
    index_.End();
  }
  IndexSide index_;
};

TEST_F(ReindexProcessesTest, TwoRebuildsAtOnceRunOneAfterTheOtherAndLeaveIndexingFree) {
  index_.MakeTable();
  const TbxHandle fields = EngineTableDescriptor(1);
  ASSERT_TRUE(QueueIndexCreation(fields, kFirstField, 50, true));
  ASSERT_TRUE(QueueIndexCreation(fields, kSecondField, 50, true));
  ASSERT_EQ(RunPendingIndexWork(), 2);
  ASSERT_GT(index_.Mark(kFirstField), 0);
  ASSERT_GT(index_.Mark(kSecondField), 0);
  // A creation waits for the indexing process.
  ASSERT_TRUE(QueueIndexCreation(fields, kQueuedField, 50, true));

  // Builds record by record, each step ending the process's time slice.
  IndexProgressHooks hooks;
  hooks.insertion_only = [] { return true; };
  hooks.start = [](int16_t, int32_t) { gMostBuilding = std::max(gMostBuilding, ++gBuilding); };
  hooks.end = [] { --gBuilding; };
  hooks.step = [](int32_t) { gClock->AdvanceMilliseconds(1000); };
  SetIndexProgressHooks(hooks);

  int16_t result[2] = {-1, -1};
  bool done[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    Spawn([&, i] {
      result[i] = ReindexField(1, i == 0 ? kFirstField : kSecondField);
      done[i] = true;
      process_test::YieldForever();
    });
  }
  for (int round = 0; round < 20000 && !(done[0] && done[1]); ++round) Rounds(1);
  ASSERT_TRUE(done[0] && done[1]);
  EXPECT_EQ(result[0], 0);
  EXPECT_EQ(result[1], 0);
  EXPECT_EQ(gMostBuilding, 1) << "one build at a time";

  // The indexing process takes the queued creation and ends.
  StartIndexingProcessIfDue();
  for (int round = 0; round < 20000 && IndexingProcessRunning(); ++round) {
    gClock->AdvanceTicks(61);
    Rounds(1);
  }
  EXPECT_FALSE(IndexingProcessRunning()) << "not left paused";
  EXPECT_TRUE(PendingIndexList().empty());
  for (int16_t f : {kFirstField, kSecondField, kQueuedField}) {
    ASSERT_GT(index_.Mark(f), 0) << f;
    EXPECT_EQ(index_.Entries(index_.Mark(f)), size_t(kRecords)) << f;
  }
}

}  // namespace
