// The named semaphores of the host entry: taking, holding and releasing for
// a process, the process checks, the running process's own requests, and
// requests from other threads.
#include "commands/host/semaphore_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_root.h"
#include "platform/tbx_memory.h"
#include "shell/app/process_end.h"
#include "processes/process_test_support.h"
#include "processes/semaphores.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

struct Answer {
  int16_t result;
  int32_t paramA;
  int32_t paramB;
};

Answer Ask(int16_t service, const std::string& name, int32_t process = 0) {
  PluginParamBlock block{};
  std::memcpy(block.text, name.c_str(), name.size() + 1);
  block.paramA = -77;
  block.paramB = process;
  PluginCallback(service, &block);
  return {block.result, block.paramA, block.paramB};
}

class SemaphoreServicesTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    first_ = ProcessOf(Spawn(YieldForever));
    second_ = ProcessOf(Spawn(YieldForever));
    Rounds(1);
  }
  void TearDown() override {
    SemaphoreListDispose();
    ProcessTest::TearDown();
  }
  int16_t first_ = 0, second_ = 0;
};

TEST_F(SemaphoreServicesTest, TakenOnlyWhenFreeHeldByTheTakerReleasedOnlyByIt) {
  struct Step {
    int16_t service;
    bool second;  // for the second process, else the first
    int16_t result;
    int32_t paramA;
    int32_t holder;  // 604 afterwards, -1 for the first process, -2 the second
  };
  const Step steps[] = {
      {602, false, 0, 0, -1},   // free: taken
      {602, false, 0, 1, -1},   // held, by the taker too
      {602, true, 0, 1, -1},    // held by another
      {603, true, 0, -77, -1},  // released only by its holder
      {603, false, 0, -77, 0},  // released
      {602, true, 0, 0, -2},
  };
  for (const Step& s : steps) {
    const int16_t process = s.second ? second_ : first_;
    const Answer a = Ask(s.service, "Stock", process);
    SCOPED_TRACE(testing::Message() << s.service << " by process " << process);
    EXPECT_EQ(a.result, s.result);
    EXPECT_EQ(a.paramA, s.paramA);
    const int32_t holder = s.holder == -1 ? first_ : (s.holder == -2 ? second_ : 0);
    EXPECT_EQ(Ask(604, "stock").paramB, holder) << "the case of a name does not count";
  }
  EXPECT_EQ(Ask(604, "other").paramB, 0);
}

TEST_F(SemaphoreServicesTest, ABadProcessIsRefused) {
  TaskUserAt(1)->ending = 1;
  const int16_t ending = TaskUserAt(1)->processNumber;
  // The test body is the scheduler: no process is running.
  for (const int32_t process : {0, 999, -5, int32_t(ending)}) {
    const Answer take = Ask(602, "Stock", process);
    EXPECT_EQ(take.result, -2) << process;
    EXPECT_EQ(take.paramA, 1) << process;
    EXPECT_EQ(Ask(603, "Stock", process).result, -2) << process;
  }
  TaskUserAt(1)->ending = 0;
  EXPECT_EQ(Ask(604, "Stock").paramB, 0) << "nothing was taken";
}

TEST_F(SemaphoreServicesTest, TheRunningProcessTakesForItself) {
  Answer byNumberZero{}, byRunning{}, again{};
  int16_t self = 0;
  Spawn([&] {
    self = GetCurrentProcessNum();
    byNumberZero = Ask(602, "A");
    byRunning = Ask(-605, "B");
    again = Ask(605, "B");
    Ask(603, "A");
    YieldForever();
  });
  Rounds(2);
  ASSERT_NE(self, 0);
  EXPECT_EQ(byNumberZero.result, 0);
  EXPECT_EQ(byNumberZero.paramA, 0);
  EXPECT_EQ(Ask(604, "A").paramB, 0) << "released by 603 for process 0, the running one";
  EXPECT_EQ(byRunning.paramA, 0);
  EXPECT_EQ(again.paramA, 1) << "held already";
  EXPECT_EQ(Ask(604, "B").paramB, self);
}

TEST_F(SemaphoreServicesTest, AnotherThreadNamesItsProcessAndNeverProcessZero) {
  Answer taken{}, zero{}, holder{}, released{};
  std::thread([&] {
    taken = Ask(602, "Shared", first_);
    zero = Ask(602, "Other", 0);
    holder = Ask(604, "Shared");
    released = Ask(603, "Shared", first_);
  }).join();
  EXPECT_EQ(taken.result, 0);
  EXPECT_EQ(taken.paramA, 0);
  EXPECT_EQ(zero.result, -2);
  EXPECT_EQ(holder.paramB, first_);
  EXPECT_EQ(released.result, 0);
  EXPECT_EQ(Ask(604, "Shared").paramB, 0);
}

TEST_F(SemaphoreServicesTest, TwoThreadsNeverHoldOneSemaphoreTogether) {
  std::atomic<int> holders{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> takes{0};
  auto worker = [&](int16_t process) {
    for (int i = 0; i < 300; ++i) {
      if (Ask(602, "Gate", process).paramA != 0) continue;
      if (holders.fetch_add(1) != 0) overlaps.fetch_add(1);
      takes.fetch_add(1);
      if (Ask(604, "Gate").paramB != process) overlaps.fetch_add(1);
      holders.fetch_sub(1);
      Ask(603, "Gate", process);
    }
  };
  std::thread a(worker, first_);
  std::thread b(worker, second_);
  a.join();
  b.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(takes.load(), 0);
  EXPECT_EQ(Ask(604, "Gate").paramB, 0);
}

TEST_F(SemaphoreServicesTest, AReleaseOnAnotherThreadWakesAWaiterOnTheProgramsThread) {
  // The scheduler reads the waiter's wake flag while the other thread's
  // release clears it; the program's thread meanwhile flips the wildcard
  // switch the names must not depend on.
  VIntlMgr* intl = GetGlobalIntlMgr();
  const bool saved = intl->IsWildcardEnabled();
  static const unsigned char kGate[] = "\x04Gate";
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Ask(602, "Gate", first_).paramA, 0);
    bool busy = true;
    bool done = false;
    int16_t waiter = 0;
    const int16_t task = Spawn([&] {
      waiter = GetCurrentProcessNum();
      busy = SemaphoreWait(kGate, 100000);
      done = true;
      YieldForever();
    });
    Rounds(1);
    ASSERT_NE(waiter, 0);
    std::atomic<bool> released{false};
    std::thread releaser([&] { released = Ask(603, "Gate", first_).result == 0; });
    for (int i = 0; i < 100000 && !done; ++i) {
      intl->SetWildcardEnabled(i % 2 == 0);
      Rounds(1);
    }
    releaser.join();
    EXPECT_TRUE(released.load());
    EXPECT_TRUE(done);
    EXPECT_FALSE(busy) << "the waiter became the owner";
    EXPECT_EQ(Ask(604, "Gate").paramB, waiter);
    Ask(603, "Gate", waiter);
    EndProcess(task);
  }
  intl->SetWildcardEnabled(saved);
}

// Another thread's semaphore work reads nothing of the international
// manager, whose global pointer, converter and collator belong to the
// program's thread: with no manager made yet, the other thread compares its
// names (and keeps them apart without regard to case) without making one.
TEST_F(SemaphoreServicesTest, AnotherThreadComparesNamesWithoutTheInternationalManager) {
  ReleaseIntlMgrs();
  Answer upper{}, lower{}, accented{}, other{};
  std::thread([&] {
    for (const char* name : {"Beta", "Alpha", "Gamma", "Delta"}) Ask(602, name, first_);
    upper = Ask(604, "\x80PFEL");           // A with diaeresis, capital
    lower = Ask(602, "\x8Apfel", second_);  // a with diaeresis, small
    accented = Ask(602, "Apfel", second_);
    other = Ask(604, "gamma");
  }).join();
  EXPECT_EQ(GetIntlManagerRoot(), nullptr) << "no manager was made on the other thread";
  EXPECT_EQ(upper.paramB, 0);
  EXPECT_EQ(lower.paramA, 0) << "taken: new";
  EXPECT_EQ(Ask(604, "\x80PFEL").paramB, second_) << "the same name, case not counting";
  EXPECT_EQ(accented.paramA, 0) << "accents count: another name";
  EXPECT_EQ(other.paramB, first_);
  GetGlobalIntlMgr();  // made again on the program's thread, as on first use
}

// Two threads work on semaphores while the program's thread changes its
// international manager again and again (each replaced manager is freed):
// the sanitizer watches for any read of a freed or changing manager.
TEST_F(SemaphoreServicesTest, OtherThreadsWorkWhileTheProgramsThreadChangesItsManager) {
  VIntlMgr* saved = GetGlobalIntlMgr();
  saved->Retain();
  std::atomic<bool> stop{false};
  std::atomic<int> overlaps{0};
  auto worker = [&](int16_t process, char tag) {
    for (int i = 0; !stop.load(); ++i) {
      const std::string name = std::string(1, tag) + std::to_string(i % 25);
      if (Ask(602, name, process).paramA != 0) overlaps.fetch_add(1);
      if (Ask(604, name).paramB != process) overlaps.fetch_add(1);
      Ask(603, name, process);
    }
  };
  std::thread a(worker, first_, 'a');
  std::thread b(worker, second_, 'B');
  for (int round = 0; round < 2000; ++round) {
    auto* manager = new VIntlMgr;
    manager->Init(round % 2 == 0 ? 1033 : 1036);
    SetGlobalIntlMgr(manager);
    manager->Release();  // the global one holds it alone; freed when replaced
  }
  stop = true;
  a.join();
  b.join();
  SetGlobalIntlMgr(saved);
  saved->Release();
  EXPECT_EQ(overlaps.load(), 0) << "each thread's names are its own";
}

TEST_F(SemaphoreServicesTest, AnotherThreadTakesNothingForAProcessOnceItsEndIsDone) {
  // The thread keeps asking for the first process's semaphore until it is told
  // the process is bad, while the program's thread ends that process's task:
  // the semaphore went back with the end, and nothing was taken after it.
  const int16_t task = TaskUserAt(1)->processNumber == first_ ? 1 : 2;
  ASSERT_EQ(ProcessOf(task), first_);
  std::atomic<int> takes{0};
  std::atomic<int> held{0};
  std::atomic<bool> refused{false};
  std::thread asker([&] {
    for (int i = 0; i < 1000000 && !refused.load(); ++i) {
      const Answer a = Ask(602, "Gate", first_);
      if (a.result == -2) {
        refused = true;
      } else if (a.paramA == 0) {
        takes.fetch_add(1);
      } else {
        held.fetch_add(1);
      }
    }
  });
  while (takes.load() + held.load() < 50) std::this_thread::yield();
  EndProcess(task);
  asker.join();
  EXPECT_TRUE(refused.load()) << "the end was seen";
  EXPECT_EQ(takes.load(), 1) << "taken once, before the end; never again after it";
  EXPECT_EQ(Ask(604, "Gate").paramB, 0) << "given back with the end";
  EXPECT_EQ(Ask(602, "Gate", second_).paramA, 0) << "the other process still takes";
}

TEST_F(SemaphoreServicesTest, AnotherThreadMakesNoPlatformMemoryCall) {
  // The platform's handles belong to the program's thread: making, waiting
  // on and retiring semaphores from another thread must not touch them.
  const int64_t allocations = tbx::AllocationCount();
  const int64_t handles = tbx::LiveHandleCount();
  std::thread([&] {
    for (int i = 0; i < 40; ++i) {
      const std::string name = "Name" + std::to_string(i);
      Ask(602, name, first_);
      Ask(604, name);
      Ask(603, name, first_);
    }
  }).join();
  EXPECT_EQ(tbx::AllocationCount(), allocations);
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
}

TEST_F(SemaphoreServicesTest, OtherThreadsWorkWhileTheProgramsThreadMakesHandles) {
  // Two threads make and retire semaphores of their own names while the
  // program's thread makes, grows and frees handles; the sanitizer watches
  // the handle table.
  std::atomic<bool> stop{false};
  std::atomic<int> overlaps{0};
  auto worker = [&](int16_t process, char tag) {
    for (int i = 0; !stop.load(); ++i) {
      const std::string name = std::string(1, tag) + std::to_string(i % 25);
      if (Ask(602, name, process).paramA != 0) overlaps.fetch_add(1);
      if (Ask(604, name).paramB != process) overlaps.fetch_add(1);
      Ask(603, name, process);
    }
  };
  const int64_t handles = tbx::LiveHandleCount();
  std::thread a(worker, first_, 'a');
  std::thread b(worker, second_, 'b');
  std::vector<TbxHandle> made;
  for (int round = 0; round < 3000; ++round) {
    made.push_back(TbxHandleNew(16 + round % 64));
    TbxHandleSetSize(made.back(), 200);
    if (made.size() > 40) {
      TbxHandleDispose(made.front());
      made.erase(made.begin());
    }
  }
  stop = true;
  a.join();
  b.join();
  for (const TbxHandle h : made) {
    EXPECT_TRUE(TbxHandleIsValid(h));
    EXPECT_EQ(TbxHandleGetSize(h), 200);
    TbxHandleDispose(h);
  }
  EXPECT_EQ(overlaps.load(), 0) << "each thread's names are its own";
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
}

}  // namespace
