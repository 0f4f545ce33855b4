// A repair with a failed write at every point: the chosen name holds its old
// content or the whole new structure, which opens and checks sound; the open
// database's files are left as they were and no working file stays behind.
#include <filesystem>

#include "structure/structure_check_test_support.h"

namespace {

using structure_test::FileBytes;

class StructureRepairSweepTest : public structure_test::StructureCheckTest {
 protected:
  // Runs the repair with the n-th file write failing; false when the run
  // made fewer writes than n.
  struct Fault {
    void (*fail)(int64_t, OSErr, bool);
    int64_t (*count)();
  };
  bool RepairFailing(const Fault& fault, int64_t n, bool persistent) {
    questions_.PushFile(Structure("Repaired.QzB"));
    const int64_t start = fault.count();
    fault.fail(n, kIOErr, persistent);
    Run(kStructureRepairKind);
    fault.fail(0, kIOErr, false);
    return fault.count() - start >= n;
  }
  void ExpectOldOrWhole(int64_t n, const std::vector<uint8_t>& old) {
    const std::vector<uint8_t> now = FileBytes(PathOf("Repaired.QzB"));
    if (now != old) {
      const int16_t ref = PseudoOpenResFile(Structure("Repaired.QzB"), false);
      ASSERT_GT(ref, 0) << "write " << n;
      const int16_t open = gDatabaseFiles.structureRef;
      gDatabaseFiles.structureRef = ref;
      EXPECT_EQ(Run(kStructureCheckKind), 0) << "write " << n << "\n" << Errors();
      gDatabaseFiles.structureRef = open;
      PseudoCloseResFile(ref, false);
    }
    for (const auto& entry : std::filesystem::directory_iterator(PathOf("")))
      EXPECT_EQ(entry.path().filename().string().rfind(".qzi", 0), std::string::npos)
          << "write " << n << " left " << entry.path();
  }
};

TEST_F(StructureRepairSweepTest, AFailedFileCallAnywhereLeavesTheOldFileOrAWholeSoundOne) {
  AddContent();
  OpenBase();
  const std::vector<uint8_t> structure = FileBytes(PathOf("Base.QzB"));
  const std::vector<uint8_t> old{'o', 'l', 'd'};
  const Fault faults[] = {{tbx::FailFileWrite, tbx::FileWriteCount},
                          {tbx::FailFileRename, tbx::FileRenameCount},
                          {tbx::FailFileOpen, tbx::FileOpenCount}};
  for (const Fault& fault : faults) {
    for (bool persistent : {false, true}) {
      for (int64_t n = 1;; ++n) {
        std::filesystem::remove(PathOf("Repaired.RSR"));
        std::ofstream(PathOf("Repaired.QzB"), std::ios::binary).write("old", 3);
        const bool reached = RepairFailing(fault, n, persistent);
        ExpectOldOrWhole(n, old);
        EXPECT_EQ(FileBytes(PathOf("Base.QzB")), structure) << "call " << n;
        if (!reached || HasFatalFailure()) break;
      }
    }
  }
}

}  // namespace
