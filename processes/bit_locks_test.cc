#include "processes/bit_locks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "processes/process_test_support.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

class BitLockTest : public ProcessTest {};

TEST_F(BitLockTest, BitPositions) {
  struct Case {
    int16_t bit;
    size_t byte;
    uint8_t mask;
  };
  // The number is read as signed 16-bit and shifted as unsigned: -1 is bit 7
  // of byte 8191.
  const Case cases[] = {{0, 0, 0x01}, {9, 1, 0x02}, {15, 1, 0x80}, {16, 2, 0x01}, {-1, 8191, 0x80}};
  std::vector<uint8_t> bits(8192);
  for (const Case& c : cases) {
    BitLockAcquire(bits.data(), c.bit);
    for (size_t i = 0; i < bits.size(); ++i) {
      ASSERT_EQ(bits[i], i == c.byte ? c.mask : 0) << "bit " << c.bit << " byte " << i;
    }
    BitLockRelease(bits.data(), c.bit);
    EXPECT_EQ(bits[c.byte], 0) << c.bit;
  }
}

TEST_F(BitLockTest, AFreeBitIsTakenWithoutYielding) {
  int runs = 0;
  Spawn([&] {
    for (;;) {
      ++runs;
      ProcessYield();
    }
  });
  runs = 0;
  uint8_t bits[2] = {};
  BitLockAcquire(bits, 3);
  EXPECT_EQ(bits[0], 0x08);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(ProcessHoldsBitLock());
  BitLockRelease(bits, 3);
  EXPECT_FALSE(ProcessHoldsBitLock());
}

TEST_F(BitLockTest, TheCacheFlushProcessNeitherTakesNorReleases) {
  uint8_t bits[2] = {};
  uint8_t after_acquire = 0xFF;
  uint8_t after_release = 0;
  Spawn(
      [&] {
        BitLockAcquire(bits, 2);
        after_acquire = bits[0];
        bits[0] = 0x04;
        BitLockRelease(bits, 2);
        after_release = bits[0];
        YieldForever();
      },
      -1, kTaskKindCacheFlush);
  EXPECT_EQ(after_acquire, 0);
  EXPECT_EQ(after_release, 0x04);
}

TEST_F(BitLockTest, AWaiterRunsAloneWithTheCacheFlushUntilTheBitIsFree) {
  uint8_t bits[1] = {0x08};  // bit 3, set by code that does not yield
  std::vector<std::string> log;
  Spawn([&] {
    BitLockAcquire(bits, 3);
    log.push_back("got it, exclusive " + std::to_string(ExclusiveProcess));
    BitLockRelease(bits, 3);
    YieldForever();
  });
  EXPECT_EQ(ExclusiveProcess, 1);
  EXPECT_EQ(ExclusiveOverride, 1);
  int other = 0;
  Spawn([&] {
    for (;;) {
      ++other;
      ProcessYield();
    }
  });
  other = 0;
  int flush = 0;
  Spawn(
      [&] {
        for (;;) {
          if (++flush == 3) bits[0] = 0;
          ProcessYield();
        }
      },
      -1, kTaskKindCacheFlush);
  flush = 0;
  clock_.AdvanceTicks(2000);  // the wait suspends the 900-tick expiry
  Rounds(2);
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(log.empty());
  Rounds(2);  // the flush process clears the bit; the waiter takes it
  EXPECT_EQ(log, (std::vector<std::string>{"got it, exclusive 0"}));
  EXPECT_EQ(ExclusiveProcess, 0);
  EXPECT_EQ(ExclusiveOverride, 0);
  Rounds(1);
  EXPECT_GT(other, 0);
}

TEST_F(BitLockTest, AWaiterEndedByForceGivesUpItsExclusivity) {
  uint8_t bits[1] = {0x01};
  ExclusiveProcess = 0;
  Spawn([&] {
    BitLockAcquire(bits, 0);
    YieldForever();
  });
  ASSERT_EQ(ExclusiveProcess, 1);
  ProcessDeleteOther(1);
  EXPECT_EQ(ExclusiveProcess, 0);
  EXPECT_EQ(ExclusiveOverride, 0);
  EXPECT_EQ(bits[0], 0x01);  // it never got the bit
}

#ifndef NDEBUG
TEST_F(BitLockTest, YieldingWhileHoldingABitLockIsCaughtInDebugBuilds) {
  EXPECT_DEATH(
      {
        Spawn([] {
          static uint8_t bits[1];
          BitLockAcquire(bits, 0);
          ProcessYield();
        });
      },
      "bit lock");
  EXPECT_DEATH(
      {
        Spawn([] {
          static uint8_t bits[1];
          BitLockAcquire(bits, 0);
          ProcessYieldIfDue();
        });
      },
      "bit lock");
  EXPECT_DEATH(
      {
        static uint8_t bits[1];
        BitLockAcquire(bits, 0);
        ProcessYield();  // the scheduler's own code runs a round
      },
      "bit lock");
}
#endif

TEST_F(BitLockTest, WaitForObjectReleaseWaitsOnlyForItsObject) {
  uint32_t slot = 0;
  SetBusySlot(&slot);
  std::vector<std::string> log;
  slot = 5;
  Spawn([&] {
    WaitForObjectRelease(6);  // another object: no wait
    WaitForObjectRelease(0);  // none: no wait
    log.push_back("past others");
    WaitForObjectRelease(5);
    log.push_back("past 5");
    YieldForever();
  });
  EXPECT_EQ(log, (std::vector<std::string>{"past others"}));
  Rounds(2);
  EXPECT_EQ(log.size(), 1u);
  slot = 0;
  Rounds(1);
  EXPECT_EQ(log, (std::vector<std::string>{"past others", "past 5"}));
  SetBusySlot(nullptr);
}

// A counted write adds what it wrote; a failed one adds nothing.
TEST(FileWriteCountedTest, OnlyWrittenBytesCount) {
  // Named by the process: suites running side by side must not share it.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("qz_counted_write_" + std::to_string(::getpid())))
          .string();
  TbxFileSpec fileSpec;
  std::filesystem::remove(path);
  ASSERT_EQ(TbxPathToFileSpec(path, &fileSpec), kFnfErr);
  ASSERT_EQ(TbxFileCreateSpec(fileSpec, TbxFourCC("test"), TbxFourCC("TEXT"), 0), kNoErr);
  int16_t ref = 0;
  ASSERT_EQ(TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref), kNoErr);
  ProcessWriteFlag = 0;
  ProcessWrittenBytes = 0;
  const char data[10] = "123456789";
  EXPECT_EQ(FileWriteCounted(data, 10, ref), kNoErr);
  EXPECT_EQ(ProcessWriteFlag, 1);
  EXPECT_EQ(ProcessWrittenBytes, 10);
  tbx::FailFileWrite(1, kDskFulErr, true);
  EXPECT_EQ(FileWriteCounted(data, 10, ref), kDskFulErr);
  tbx::FailFileWrite(0, kNoErr);
  EXPECT_EQ(ProcessWrittenBytes, 10);
  TbxFileClose(ref);
  TbxFileDelete(fileSpec);
}

}  // namespace
