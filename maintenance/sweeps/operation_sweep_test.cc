// Fault sweeps of the operations that write a data file beside the old one:
// the compaction and the repair by record tags, each run with the n-th
// allocation of the standard library failing (std::bad_alloc), with each
// kind of file call failing, and with a crash that drops what was not synced.
// After every injected fault the source files are byte-identical and no
// working file remains; a run that fails says so with its code (-108 for
// memory) and never throws.
//
// This binary replaces the global operator new (to make the n-th allocation
// fail); it carries the "full" label.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>

#include <unistd.h>

#include "engine/index/index_layer.h"
#include "engine/datafile/address_table.h"
#include "engine/records/record_load.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/repair/repair_by_tags.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"

namespace {

// The allocation (counted from arming) that throws; 0 none.
int64_t gFailAt = 0;
int64_t gAllocations = 0;

void* Allocate(std::size_t n) {
  if (gFailAt > 0 && ++gAllocations == gFailAt) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using database_test::DatabaseTest;

// Makes the n-th allocation from now throw, for the scope.
class FailingAllocation {
 public:
  explicit FailingAllocation(int64_t n) : n_(n) {
    gAllocations = 0;
    gFailAt = n;
  }
  ~FailingAllocation() { gFailAt = 0; }
  // Whether the failure was reached.
  bool Reached() const { return n_ > 0 && gAllocations >= n_; }

 private:
  int64_t n_;
};

enum class Operation { kCompaction, kRepairByTags };

class OperationSweepTest : public DatabaseTest, public testing::WithParamInterface<Operation> {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    InstallIndexLayer();
    fixtures::DataBuildOptions o;
    o.records = 40;
    o.deleteEvery = 5;
    o.external = false;
    o.subrecords = 0;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    InstallIndexLayer();
    Open();
    before_ = Snapshot();
  }
  void TearDown() override {
    tbx::ResetFileControls();
    DatabaseTest::TearDown();
  }

  void Open() { ASSERT_EQ(OpenDatabase(0, Structure()), 0); }
  std::string TargetName() const {
    return GetParam() == Operation::kCompaction ? "New.QzD" : "Base_2.QzD";
  }
  // One run of the operation into its target; with failAt, that allocation
  // of the run throws (*reached: it was made).
  int16_t RunOnce(int64_t failAt = 0, bool* reached = nullptr) {
    gCommandLine.unattended = true;
    TbxPathToFileSpec(PathOf(TargetName()), &gCommandLine.newData);
    FailingAllocation failing(failAt);
    const int16_t err = GetParam() == Operation::kCompaction
                            ? CompactDataFile(CompactionParams{}, nullptr)
                            : RepairDataByTags(nullptr, nullptr);
    if (reached) *reached = failing.Reached();
    return err;
  }
  std::map<std::string, std::vector<uint8_t>> Snapshot() const {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(PathOf("")))
      if (e.is_regular_file())
        out[e.path().filename().string()] = ReadBytes(e.path().filename().string());
    return out;
  }
  // After a failed run: every file as before (no working file, no target).
  void ExpectUntouched() {
    const auto now = Snapshot();
    std::vector<std::string> names, wanted;
    for (const auto& [name, bytes] : now) names.push_back(name);
    for (const auto& [name, bytes] : before_) wanted.push_back(name);
    ASSERT_EQ(names, wanted);
    ASSERT_TRUE(now == before_) << "a source file changed";
    ASSERT_EQ(gDataFile.segments.size(), 1u);
  }
  // After a run that failed once its target had its name: the old data file
  // as it was, beside it only the target and its companion (and the old
  // data file's renamed copy of the repair).
  void ExpectOnlyTargetAdded() {
    const auto now = Snapshot();
    for (const auto& [name, bytes] : now) {
      if (before_.count(name)) continue;
      EXPECT_TRUE(name == TargetName() || name == ReplaceName(TargetName(), ".QzR") ||
                  name == "Bas_.QzD" || name == "Bas_.QzR")
          << name;
    }
    // The repair renames the old data file; its bytes stay.
    const std::string old = now.count("Base.QzD") ? "Base.QzD" : "Bas_.QzD";
    ASSERT_TRUE(now.count(old));
    EXPECT_TRUE(now.at(old) == before_.at("Base.QzD"));
  }
  static std::string ReplaceName(const std::string& name, const std::string& extension) {
    return name.substr(0, name.rfind('.')) + extension;
  }
  // After a run that succeeded: back to the old database for the next one.
  void Undo() {
    CloseDatabaseAfterFailure();
    ResetEngine();
    for (const auto& [name, bytes] : Snapshot())
      if (!before_.count(name)) std::filesystem::remove(PathOf(name));
    // The repair renamed the old data file: its bytes come back.
    for (const auto& [name, bytes] : before_) WriteBytes(name, bytes);
    InstallIndexLayer();
    Open();
  }
  // The target, opened from disk, holds the records that were live.
  void ExpectTargetWhole() {
    CloseDatabaseAfterFailure();
    ResetEngine();
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(PathOf(TargetName()), &fileSpec);
    ASSERT_EQ(OpenDataFileAndHeader(fileSpec), 0);
    uint8_t failed = 0, changed = 0;
    ASSERT_EQ(OpenDataSegments(fileSpec, false, &failed, &changed), 0);
    ASSERT_EQ(LoadTableHeaderBlock(), 0);
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(1, &e));
    EXPECT_GE(e.recordCount, 32);
    CloseDataFile();
    ResetEngine();
    // Its companion too was synced before it took its name.
    const int16_t companion = OpenDataResourceFile(fileSpec, kTbxReadPerm);
    EXPECT_GT(companion, 0);
    if (companion > 0) TbxResourceFileClose(companion);
  }

  std::map<std::string, std::vector<uint8_t>> before_;
};

// The n-th allocation throws: the run fails with -108 (or succeeds when the
// engine did without it) and leaves every file as it was.
TEST_P(OperationSweepTest, AFailedAllocationAnywhereLeavesEveryFileAsItWas) {
  int failures = 0;
  bool beyondLast = false;
  for (int64_t n = 1; n < 1000000 && !beyondLast; n += 1 + n / 4) {
    SCOPED_TRACE(n);
    bool reached = false;
    const int16_t err = RunOnce(n, &reached);
    if (err == 0) {
      beyondLast = !reached;
      Undo();
      continue;
    }
    // Wherever the shortage is met (the target's check included), the run
    // fails with the memory code.
    EXPECT_EQ(err, kMemFullErr);
    ++failures;
    if (Snapshot().count(TargetName())) {
      // Past the point where the new file took its name: the bookkeeping
      // after it failed.  The source data file is as it was, no working file
      // is left, and the target is whole.
      ExpectOnlyTargetAdded();
      Undo();
      continue;
    }
    ExpectUntouched();
  }
  EXPECT_TRUE(beyondLast);
  EXPECT_GT(failures, 5);
}

// Each kind of file call failing at its n-th call leaves every file as it
// was (renames included: the target takes its name last).
TEST_P(OperationSweepTest, AFailedFileCallAnywhereLeavesEveryFileAsItWas) {
  using Arm = void (*)(int64_t, OSErr, bool);
  const struct {
    const char* name;
    Arm arm;
    OSErr code;
  } kKinds[] = {
      {"open", tbx::FailFileOpen, kIOErr},
      {"rename", tbx::FailFileRename, kIOErr},
      {"sync", tbx::FailFileSync, kIOErr},
      {"truncate", tbx::FailFileTruncate, kDskFulErr},
      {"short write", tbx::FailFileWrite, kDskFulErr},
  };
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    bool beyondLast = false;
    for (int64_t n = 1; n < 100000 && !beyondLast; n += 1 + n / 3) {
      SCOPED_TRACE(n);
      tbx::ResetFileControls();
      tbx::ShortFailedWrites(true);
      kind.arm(n, kind.code, false);
      const int16_t err = RunOnce();
      tbx::ResetFileControls();
      if (err == 0) {
        // A failure the engine's retries absorbed, or none reached.
        beyondLast = true;
        Undo();
        continue;
      }
      ExpectUntouched();
    }
  }
}

// A crash right after a run that succeeded drops what was not synced: the
// target is whole (everything was synced before its rename).
TEST_P(OperationSweepTest, ACrashAfterTheRunLeavesTheTargetWhole) {
  tbx::KeepUnsyncedWrites();
  ASSERT_EQ(RunOnce(), 0);
  CloseDatabaseAfterFailure();
  tbx::CrashDroppingUnsynced();
  ExpectTargetWhole();
}

// Nothing of what the run made waits unsynced once it has ended: a crash
// then leaves the target and its companion byte for byte as they were
// written (the flushes and preferences writes while the target had its
// working name were not synced one by one: the one sync before its rename
// must cover all of them).
TEST_P(OperationSweepTest, ACrashAfterTheRunLeavesWhatItMadeByteForByte) {
  tbx::KeepUnsyncedWrites();
  ASSERT_EQ(RunOnce(), 0);
  CloseDatabaseAfterFailure();
  const auto written = Snapshot();
  tbx::CrashDroppingUnsynced();
  const auto after = Snapshot();
  for (const std::string& name : {TargetName(), ReplaceName(TargetName(), ".QzR")}) {
    ASSERT_TRUE(written.count(name)) << name;
    ASSERT_TRUE(after.count(name)) << name;
    EXPECT_TRUE(after.at(name) == written.at(name)) << name << " lost unsynced bytes";
  }
}

// A shortage met right after a file was made (its bookkeeping, the open
// file's object) takes the file back: nothing is left under the name.
TEST(FileCreationSweep, AShortageAfterTheFileWasMadeLeavesNothing) {
  std::string folder = (std::filesystem::temp_directory_path() / "qz_create_XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  TbxFileSpec made;
  ASSERT_EQ(TbxPathToFileSpec(folder + "/made.QzD", &made), kFnfErr);
  bool beyondLast = false;
  for (int64_t n = 1; n < 200 && !beyondLast; ++n) {
    SCOPED_TRACE(n);
    OSErr err = kNoErr;
    bool threw = false;
    {
      FailingAllocation failing(n);
      try {
        err = TbxFileCreateSpec(made, TbxFourCC("QzTl"), TbxFourCC("dat5"), 0);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      beyondLast = !failing.Reached();
    }
    if (!threw && err == kNoErr) {
      ASSERT_EQ(TbxFileDelete(made), kNoErr);
      continue;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove(folder + "/made.QzD");
  }
  EXPECT_TRUE(beyondLast);
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationSweepTest,
                         testing::Values(Operation::kCompaction, Operation::kRepairByTags),
                         [](const testing::TestParamInfo<Operation>& p) {
                           return p.param == Operation::kCompaction ? "Compaction" : "RepairByTags";
                         });

}  // namespace
