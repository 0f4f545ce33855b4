// The check's repair swept with faults (label "full"): a data file whose
// address page was zeroed, repaired by the check, with each kind of file call
// failing at its n-th call, with the n-th handle allocation failing, and with
// a crash that drops what was not synced.  After every failed run the damaged
// data file is byte for byte as it was and nothing new is left beside it;
// the repair run again without faults then ends in a sound file with every
// record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "maintenance/check/data_repair_test_support.h"
#include "platform/tbx_memory.h"
#include "tests/fixtures/file_faults.h"

namespace {

using namespace data_repair_test;

class CheckRepairSweepTest : public DataRepairTest {
 protected:
  void SetUp() override {
    DataRepairTest::SetUp();
    Build(4);
    Open();
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(kSmall, &e));
    const int64_t page = LE32(ReadBytes("Base.QzD"), size_t(e.directory));
    Close();
    Patch("Base.QzD", page, std::vector<uint8_t>(4 * 8, 0));  // the 4 entries in use
    damaged_ = ReadBytes("Base.QzD");
    names_ = Names();
  }
  void TearDown() override {
    tbx::ResetFileControls();
    tbx::FailAllocation(0);
    DataRepairTest::TearDown();
  }
  std::map<std::string, bool> Names() const {
    std::map<std::string, bool> out;
    for (const auto& e : std::filesystem::directory_iterator(PathOf("")))
      out[e.path().filename().string()] = true;
    return out;
  }
  // One repair of the damaged file; the fault is armed by arm once the
  // database is open.  made_: what count gives right after the run.  With
  // keep the file controls stay (a crash is to follow).
  CheckDataParams Repair(const std::function<void()>& arm, int64_t (*count)() = nullptr,
                         bool keep = false) {
    WriteBytes("Base.QzD", damaged_);
    Open();
    Target();
    arm();
    CheckDataParams p = Check(true);
    made_ = count ? count() : 0;
    if (!keep) tbx::ResetFileControls();
    tbx::FailAllocation(0);
    return p;
  }
  bool Repaired(const CheckDataParams& p) const {
    return p.result.tagRepairResult == 0 && DataName() == "Base_2.QzD";
  }
  // After a failed run: the source as it was, nothing beside it; then a
  // repair without faults succeeds whole.
  void ExpectUntouchedThenRepairable() {
    Close();
    ASSERT_EQ(ReadBytes("Base.QzD"), damaged_);
    ASSERT_EQ(Names(), names_);
    const CheckDataParams p = Repair([] {});
    ASSERT_TRUE(Repaired(p)) << testing::PrintToString(questions_.asked);
    ExpectWhole();
  }
  // After one run: a repair that stood (nothing failed, or the run absorbed
  // the failure) is whole; a failed one left the source as it was.  1 when
  // the run failed.
  int Judge(const CheckDataParams& p) {
    if (Repaired(p)) {
      ExpectWhole();
      return 0;
    }
    ExpectUntouchedThenRepairable();
    return 1;
  }
  void ExpectWhole() {
    ExpectRecords(kSmall, All());
    ExpectRecords(kBig, All());
    ExpectSound();
    Close();
    for (const char* name : {"Base_2.QzD", "Base_2.QzR", "Bas_.QzD", "Bas_.QzR"})
      std::filesystem::remove(PathOf(name));
    questions_.asked.clear();
    questions_.answers.clear();
  }

  std::vector<uint8_t> damaged_;
  std::map<std::string, bool> names_;
  int64_t made_ = 0;
};

TEST_F(CheckRepairSweepTest, AFailedFileCallAnywhereLeavesTheDamagedFileAsItWas) {
  int failures = 0;  // a failed read is retried or read as more damage: it may fail none
  for (const fixtures::FileFaultKind& kind : fixtures::kFileFaultKinds) {
    SCOPED_TRACE(kind.name);
    bool beyondLast = false;
    for (int64_t n = 1; n < 100000 && !beyondLast; n += 1 + n / 3) {
      SCOPED_TRACE(n);
      const CheckDataParams p = Repair([&] { fixtures::ArmFileFault(kind, n); }, kind.count);
      beyondLast = made_ < n;
      failures += Judge(p);
      if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(beyondLast);
  }
  EXPECT_GT(failures, 10);
}

TEST_F(CheckRepairSweepTest, AFailedAllocationAnywhereLeavesTheDamagedFileAsItWas) {
  bool beyondLast = false;
  int failures = 0;
  for (int64_t n = 1; n < 1000000 && !beyondLast; n += 1 + n / 4) {
    SCOPED_TRACE(n);
    int64_t before = 0;
    const CheckDataParams p = Repair(
        [&] {
          before = tbx::AllocationCount();
          tbx::FailAllocation(n);
        },
        tbx::AllocationCount);
    beyondLast = made_ - before < n;
    failures += Judge(p);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(beyondLast);
  EXPECT_GT(failures, 0);
}

// A crash right after the repair drops what was not synced: the new data
// file is whole, the damaged one as it was.
TEST_F(CheckRepairSweepTest, ACrashAfterTheRepairLeavesTheNewFileWhole) {
  const CheckDataParams p = Repair([] { tbx::KeepUnsyncedWrites(); }, nullptr, true);
  ASSERT_TRUE(Repaired(p));
  Close();
  tbx::CrashDroppingUnsynced();
  const std::string old = std::filesystem::exists(PathOf("Bas_.QzD")) ? "Bas_.QzD" : "Base.QzD";
  EXPECT_EQ(ReadBytes(old), damaged_);
  std::filesystem::remove(PathOf("Base.QzD"));
  std::filesystem::copy_file(PathOf("Base_2.QzD"), PathOf("Base.QzD"));
  std::filesystem::copy_file(PathOf("Base_2.QzR"), PathOf("Base.QzR"),
                             std::filesystem::copy_options::overwrite_existing);
  Open();
  ExpectRecords(kSmall, All());
  ExpectRecords(kBig, All());
  ExpectSound();
}

}  // namespace
