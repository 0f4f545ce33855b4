// Kill sweeps of the operations that write a data file beside the old one:
// the compaction and the repair by record tags, each run in a child process
// that is killed (SIGKILL) at its n-th change of the disk (a write, a
// rename, a sync or a length change), for every n until a run ends by
// itself.  After each kill the old data file is as it was and the target is
// either absent or whole: it opens, the data check finds nothing wrong in
// it, and it was closed cleanly.  Everything the target holds is written
// before it takes its name, so a kill after that finds it whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/index/index_layer.h"
#include "maintenance/app/maintenance_services.h"
#include "maintenance/check/check_test_support.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/repair/repair_by_tags.h"
#include "platform/tbx_files.h"

namespace {

using database_test::DatabaseTest;
namespace fs = std::filesystem;

enum class Operation { kCompaction, kRepairByTags };

class KillSweepTest : public DatabaseTest, public testing::WithParamInterface<Operation> {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The program's own services: the new file remembers the structure's
    // path in its preferences, as in the running program.
    InstallMaintenanceServices();
    fixtures::DataBuildOptions o;
    o.records = 24;
    o.deleteEvery = 4;
    o.external = false;
    o.subrecords = 0;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    before_ = Snapshot("");
  }
  void TearDown() override {
    fs::remove(ChangesFile());
    tbx::ResetFileControls();
    DatabaseTest::TearDown();
  }

  // Beside the test's folder, where no snapshot sees it.
  std::string ChangesFile() const {
    const std::string folder = PathOf("");
    return folder.substr(0, folder.size() - 1) + ".changes";
  }
  std::string TargetName() const {
    return GetParam() == Operation::kCompaction ? "New.QzD" : "Base_2.QzD";
  }
  static std::string Companion(const std::string& name) {
    return name.substr(0, name.rfind('.')) + ".QzR";
  }

  std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& folder) const {
    std::map<std::string, std::vector<uint8_t>> out;
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (const auto& e : fs::directory_iterator(PathOf(folder)))
      if (e.is_regular_file())
        out[e.path().filename().string()] = ReadBytes(prefix + e.path().filename().string());
    return out;
  }

  // Runs the operation in a child killed at its n-th change of the disk;
  // true when the kill came (false: the run ended by itself).
  bool RunKilledAt(int64_t n) {
    const pid_t child = ::fork();
    if (child == 0) {
      int status = 3;
      InstallIndexLayer();
      // As the command line's compaction runs: the old data file is only read.
      gCommandLine.unattended = true;
      gCommandLine.params.compaction = 1;
      TbxPathToFileSpec(PathOf(TargetName()), &gCommandLine.newData);
      if (OpenDatabase(0, Structure()) == 0) {
        const int64_t start = tbx::FileChangeCount();
        tbx::KillAtFileChange(n);
        const int16_t err = GetParam() == Operation::kCompaction
                                ? CompactDataFile(CompactionParams{}, nullptr)
                                : RepairDataByTags(nullptr, nullptr);
        status = err == 0 ? 0 : 4;
        if (err != 0) std::fprintf(stderr, "the run failed: %d\n", err);
        // The changes a whole run makes, for the sweep's steps.
        std::ofstream(ChangesFile()) << tbx::FileChangeCount() - start;
      }
      ::_exit(status);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      return true;
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run failed without a kill";
    return false;
  }

  // After a kill: the old data file as it was (under its name, or under the
  // name the repair gives it), and the target absent or whole.
  void ExpectNothingLost() {
    const auto now = Snapshot("");
    const std::string old = now.count("Base.QzD") ? "Base.QzD" : "Bas_.QzD";
    ASSERT_TRUE(now.count(old)) << "the old data file is gone";
    EXPECT_TRUE(now.at(old) == before_.at("Base.QzD")) << "the old data file changed";
    if (!now.count(TargetName())) return;
    ASSERT_TRUE(now.count(Companion(TargetName()))) << "the target has no companion";
    EXPECT_EQ(now.at(TargetName())[4], 0) << "the target was not closed cleanly";
    ExpectSound(now.at(TargetName()), now.at(Companion(TargetName())));
  }

  // The target, beside a copy of the structure as it was, opens and checks
  // sound: in a child of its own, so that nothing of the opening stays in
  // this process for the next run's child.
  void ExpectSound(const std::vector<uint8_t>& data, const std::vector<uint8_t>& companion) {
    fs::remove_all(PathOf("check"));
    fs::create_directory(PathOf("check"));
    WriteBytes("check/Base.QzB", before_.at("Base.QzB"));
    WriteBytes("check/Base.QzD", data);
    WriteBytes("check/Base.QzR", companion);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(CheckSound());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: did not open, 2: damage found, 3: records missing";
  }
  int CheckSound() {
    InstallIndexLayer();
    if (OpenDatabase(0, Structure("check/Base.QzB")) != 0) return 1;
    const CheckDataParams p = check_test::RunDataCheck(false);
    if (p.result.fileDamage || p.result.recordDamage || p.result.indexDamage) {
      std::fprintf(stderr, "%s\n", p.result.lines.c_str());
      return 2;
    }
    DataTableEntry e;
    if (!GetTableEntry(1, &e) || e.recordCount < 18) return 3;
    return 0;
  }

  // Every file back as before the run.
  void Restore() {
    for (const auto& [name, bytes] : Snapshot(""))
      if (!before_.count(name)) fs::remove(PathOf(name));
    for (const auto& [name, bytes] : before_) WriteBytes(name, bytes);
    fs::remove_all(PathOf("check"));
  }

  std::map<std::string, std::vector<uint8_t>> before_;
};

TEST_P(KillSweepTest, AKillAtAnyChangeLeavesTheOldFileAndATargetAbsentOrWhole) {
  // A whole run first: how many changes it makes.
  ASSERT_FALSE(RunKilledAt(0));
  int64_t total = 0;
  std::ifstream(ChangesFile()) >> total;
  ASSERT_GT(total, 10);
  Restore();
  // Every change of the second half (the end of the copy, the indexes, the
  // bookkeeping, the renames) and every third before it.
  int64_t kills = 0;
  bool ended = false;
  for (int64_t n = 1; n < 20000 && !ended; n += n < total / 2 ? 3 : 1) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    ended = !RunKilledAt(n);
    if (ended) {
      // The run that no kill reached: its target is there, whole.
      EXPECT_TRUE(fs::exists(PathOf(TargetName())));
    } else {
      ++kills;
    }
    ExpectNothingLost();
    Restore();
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(kills, 10);
}

INSTANTIATE_TEST_SUITE_P(Operations, KillSweepTest,
                         testing::Values(Operation::kCompaction, Operation::kRepairByTags),
                         [](const testing::TestParamInfo<Operation>& p) {
                           return p.param == Operation::kCompaction ? "Compaction" : "RepairByTags";
                         });

}  // namespace
