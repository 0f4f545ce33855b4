// The copy of the process table that other threads read: what it answers
// after creation, ending and deletion, and that reading it while the
// program's thread grows and shrinks the table is safe.
#include "processes/process_table_copy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "processes/process_test_support.h"
#include "processes/task_user.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

class ProcessTableCopyTest : public ProcessTest {
 protected:
  // What another thread reads for each number.
  static std::vector<bool> ReadFromAnotherThread(const std::vector<int16_t>& numbers) {
    std::vector<bool> answers;
    std::thread([&] {
      const ProcessTableCopy copy;
      for (const int16_t n : numbers) answers.push_back(copy.TakesRequests(n));
    }).join();
    return answers;
  }
};

TEST_F(ProcessTableCopyTest, AnotherThreadSeesProcessesStartEndAndGo) {
  const int16_t a = ProcessOf(Spawn(YieldForever));
  const int16_t endingTask = Spawn(YieldForever);
  const int16_t b = ProcessOf(endingTask);
  const int16_t c = ProcessOf(Spawn([] { ProcessYield(); }));  // ends after one round
  ASSERT_NE(c, 0);
  EXPECT_EQ(ReadFromAnotherThread({a, b, c, 0, -1, int16_t(c + 1)}),
            (std::vector<bool>{true, true, true, false, false, false}));

  Rounds(2);
  TaskUserAt(endingTask)->ending = 1;
  Rounds(1);
  EXPECT_EQ(ReadFromAnotherThread({a, b, c}), (std::vector<bool>{true, false, false}))
      << "an ending task and a finished process take no requests";

  ProcessDeleteOther(a);
  EXPECT_EQ(ReadFromAnotherThread({a}), (std::vector<bool>{false}));
  TaskUserAt(endingTask)->ending = 0;

  ProcessManagerShutdown();
  EXPECT_EQ(ReadFromAnotherThread({1, 2}), (std::vector<bool>{false, false}))
      << "no table, no process";
}

// A stretch writes only its own process's answer unless it marks the table
// changed: a task it ends for a process that does not run is seen all the same.
TEST_F(ProcessTableCopyTest, AStretchThatEndsAnotherTaskIsSeenThoughThatProcessDoesNotRun) {
  int sleeperRuns = 0;
  const int16_t sleeperTask = Spawn([&] {
    for (;;) {
      ++sleeperRuns;
      ProcessYield();
    }
  });
  const int16_t sleeper = ProcessOf(sleeperTask);
  Rounds(1);
  ProcessPause(sleeper);
  const int runsBefore = sleeperRuns;
  bool ended = false;
  // Its first stretch runs at its creation, which writes the whole copy.
  Spawn([&] {
    ProcessYield();
    TaskUserAt(sleeperTask)->ending = 1;
    MarkProcessTableChanged();
    ended = true;
    YieldForever();
  });
  EXPECT_FALSE(ended);
  EXPECT_EQ(ReadFromAnotherThread({sleeper}), (std::vector<bool>{true}));
  Rounds(1);
  ASSERT_TRUE(ended);
  ASSERT_EQ(sleeperRuns, runsBefore) << "the paused process did not run";
  EXPECT_EQ(ReadFromAnotherThread({sleeper}), (std::vector<bool>{false}));
  TaskUserAt(sleeperTask)->ending = 0;
}

TEST_F(ProcessTableCopyTest, ReadingWhileTheTableGrowsAndShrinksIsSafe) {
  const int16_t stable = ProcessOf(Spawn(YieldForever));
  std::atomic<bool> stop{false};
  std::atomic<int> misses{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const ProcessTableCopy copy;
      if (!copy.TakesRequests(stable)) misses.fetch_add(1);
      for (int16_t n = 1; n <= 64; ++n) (void)copy.TakesRequests(n);
      reads.fetch_add(1);
    }
  });
  // Each batch grows the table (its entries move) and then empties it again.
  for (int batch = 0; batch < 5; ++batch) {
    std::vector<int16_t> numbers;
    for (int i = 0; i < 40; ++i) numbers.push_back(ProcessOf(Spawn(YieldForever)));
    Rounds(2);
    for (const int16_t n : numbers) ProcessDeleteOther(n);
    Rounds(1);
  }
  while (reads.load() < 10) std::this_thread::yield();
  stop = true;
  reader.join();
  EXPECT_GT(ProcessEntryCount(), 40);
  EXPECT_EQ(misses.load(), 0) << "the process that stayed always took requests";
}

}  // namespace
