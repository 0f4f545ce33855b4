// The conversion of a version-0 data file swept with faults (label "full"):
// each kind of file call failing at its n-th call once the conversion is
// agreed to, the n-th handle allocation failing, and a crash that drops what
// was not synced.  After each, the file reads as version 0 with its old
// tables as they were, or as a complete version 3; a rollback copy that was
// made holds the file as it was; nothing else is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/convert/convert_fixture_test_support.h"
#include "maintenance/convert/convert_test_support.h"
#include "platform/tbx_memory.h"
#include "tests/fixtures/file_faults.h"

namespace {

using namespace convert_test;

class ConvertSweepTest : public ConvertTest {
 protected:
  void SetUp() override {
    ConvertTest::SetUp();
    Build(10);
    v0_ = ReadBytes("Base.QzD");
    ASSERT_TRUE(MakeVersion0(v0_, &regions_));
  }
  void TearDown() override {
    tbx::ResetFileControls();
    tbx::FailAllocation(0);
    ConvertTest::TearDown();
  }
  // One opening of the version-0 file, the fault armed by arm once the
  // conversion is agreed to.  The opening's code; made_: what count gives
  // right after it.  With keep the file controls stay (a crash follows).
  int16_t ConvertOnce(const std::function<void()>& arm, int64_t (*count)() = nullptr,
                      bool keep = false) {
    WriteBytes("Base.QzD", v0_);
    for (const std::string& c : RollbackCopies()) std::filesystem::remove(PathOf(c));
    SetMaintenanceQuestions(&arming_);
    arming_.Push(true);
    arming_.arm = arm;
    const int16_t result = Open();
    made_ = count ? count() : 0;
    arming_.arm = nullptr;
    if (!keep) tbx::ResetFileControls();
    tbx::FailAllocation(0);
    SetMaintenanceQuestions(&questions_);
    return result;
  }
  // The closed file after a run: version 0 with its old tables, or a whole
  // version 3; the rollback copy (when made) is the old file; only the
  // database's files and that copy are there.
  void ExpectOldOrWhole() {
    Close();
    const std::vector<uint8_t> disk = ReadBytes("Base.QzD");
    if (Get16(disk, 22) == 0) {
      for (const auto& [at, size] : regions_)
        ASSERT_TRUE(std::equal(v0_.begin() + long(at), v0_.begin() + long(at + size),
                               disk.begin() + long(at)))
            << "old table at " << at << " changed";
    } else {
      ASSERT_EQ(Get16(disk, 22), 3);
      ASSERT_EQ(Open(), 0);
      ExpectConverted();
      Close();
    }
    for (const std::string& c : RollbackCopies()) EXPECT_EQ(ReadBytes(c), v0_) << c;
    for (const auto& e : std::filesystem::directory_iterator(PathOf(""))) {
      const std::string name = e.path().filename().string();
      const bool known = name == "Base.QzB" || name == "Base.RSR" || name == "Base.QzD" ||
                         name == "Base.QzR" ||
                         (name.size() > 9 && name.compare(name.size() - 9, 9, ".rollback") == 0);
      EXPECT_TRUE(known) << name << " left behind";
    }
  }

  std::vector<uint8_t> v0_;
  Regions regions_;
  int64_t made_ = 0;
};

TEST_F(ConvertSweepTest, AFailedFileCallAnywhereLeavesTheOldFileOrAWholeOne) {
  for (const fixtures::FileFaultKind& kind : fixtures::kFileFaultKinds) {
    SCOPED_TRACE(kind.name);
    bool beyondLast = false;
    for (int64_t n = 1; n < 100000 && !beyondLast; n += 1 + n / 3) {
      SCOPED_TRACE(n);
      const int16_t result = ConvertOnce([&] { fixtures::ArmFileFault(kind, n); }, kind.count);
      if (result == 0) {
        // Past the last call of the kind, or a failure the run absorbed.
        beyondLast = made_ < n;
        ExpectConverted();
        Close();
        continue;
      }
      ExpectOldOrWhole();
      if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(beyondLast);
  }
}

TEST_F(ConvertSweepTest, AFailedAllocationAnywhereLeavesTheOldFileOrAWholeOne) {
  bool beyondLast = false;
  int failures = 0;
  for (int64_t n = 1; n < 1000000 && !beyondLast; n += 1 + n / 4) {
    SCOPED_TRACE(n);
    int64_t before = 0;
    const int16_t result = ConvertOnce(
        [&] {
          before = tbx::AllocationCount();
          tbx::FailAllocation(n);
        },
        tbx::AllocationCount);
    const bool reached = made_ - before >= n;
    // A shortage never opens the file as damaged (its tables unread): the
    // opening succeeds on the whole file or fails with the memory code.
    EXPECT_FALSE(result == 0 && gDatabaseFiles.dataFileUnusable);
    if (result == 0) {
      beyondLast = !reached;
      ExpectConverted();
      Close();
      continue;
    }
    ++failures;
    EXPECT_EQ(result, kMemFullErr);
    ExpectOldOrWhole();
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(beyondLast);
  EXPECT_GT(failures, 0);
}

// A crash right after the conversion drops what was not synced: the file
// reads as version 0 with its old tables, or as a whole version 3.
TEST_F(ConvertSweepTest, ACrashAfterTheConversionLeavesTheOldFileOrAWholeOne) {
  ASSERT_EQ(ConvertOnce([] { tbx::KeepUnsyncedWrites(); }, nullptr, true), 0);
  Close();
  tbx::CrashDroppingUnsynced();
  ExpectOldOrWhole();
}

}  // namespace
