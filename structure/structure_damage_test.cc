// Damage that the opening itself meets or refuses: a block whose marker is
// damaged, a table number out of range, a table's fields shorter than their
// count, a missing menu bar.  Each is reported by the check, and the repair
// (run on the structure file alone where the opening refuses the structure)
// keeps every byte of what stood behind the damage and gives a structure
// that opens and checks sound.
#include "structure/structure_check_test_support.h"

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/damage_registers.h"
#include "platform/tbx_files.h"

namespace {

using namespace structure_test;
using structure_test::StructureCheckTest;

// The file offset of the block of (type, id) in the structure file at path.
size_t BlockOffset(const std::string& path, TbxResType type, int16_t id) {
  const std::vector<uint8_t> b = FileBytes(path);
  uint32_t map;
  std::memcpy(&map, b.data() + 8, 4);
  int16_t types;
  std::memcpy(&types, b.data() + map, 2);
  size_t at = map + 2;
  for (int16_t t = 0; t < types; ++t) {
    int16_t n;
    uint32_t code;
    std::memcpy(&n, b.data() + at, 2);
    std::memcpy(&code, b.data() + at + 2, 4);
    for (int16_t e = 0; e < n; ++e) {
      const size_t entry = at + 6 + 20 * size_t(e);
      int16_t entryId;
      uint32_t offset;
      std::memcpy(&entryId, b.data() + entry + 14, 2);
      std::memcpy(&offset, b.data() + entry + 4, 4);
      if (code == type && entryId == id) return offset;
    }
    at += 6 + 20 * size_t(n);
  }
  return 0;
}

void PatchBytes(const std::string& path, size_t at, const std::vector<uint8_t>& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(std::streamoff(at));
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class StructureOpeningDamageTest : public StructureCheckTest {
 protected:
  void SetUp() override {
    StructureCheckTest::SetUp();
    InstallStructureCheck();
  }
  // The check or the repair run on Base.QzB alone, no database open.
  int16_t RunOnFile(int32_t kind) {
    host_ = ScriptedCheckHost{};
    host_.clicks.push_back({"vVerbose", 1});
    host_.clicks.push_back({"bCheck", 0});
    StructureCheckRequest request;
    request.kind = kind;
    return CheckRepairStructureFile(Structure(), request);
  }
  // Repairs Base.QzB alone into Repaired.QzB, gives it a copy of the data
  // file and opens that database; 0 when it opened and checked sound.
  int16_t RepairOnFileOpenAndCheck() {
    questions_.PushFile(Structure("Repaired.QzB"));
    const int16_t repaired = RunOnFile(kStructureRepairKind);
    if (repaired != 0 && repaired != -1) return repaired;
    std::filesystem::copy_file(PathOf("Base.QzD"), PathOf("Repaired.QzD"));
    if (const int16_t opened = OpenDatabase(0, Structure("Repaired.QzB"))) return opened;
    return Run(kStructureCheckKind);
  }
  // Repaired.QzB, given a copy of the data file, opens and checks sound (0);
  // closed again after.
  int16_t RepairedOpensAndChecksSound() {
    std::filesystem::copy_file(PathOf("Base.QzD"), PathOf("Repaired.QzD"),
                               std::filesystem::copy_options::overwrite_existing);
    int16_t result = OpenDatabase(0, Structure("Repaired.QzB"));
    if (result == 0) result = Run(kStructureCheckKind);
    CloseDatabaseAfterFailure();
    ResetEngine();
    return result;
  }
  // The bytes of (type, id) in the closed Base.QzB.
  Bytes Original(TbxResType type, int16_t id) {
    const int16_t ref = Open("Base.QzB");
    Bytes b = Get(type, id);
    PseudoCloseResFile(ref, false);
    return b;
  }
  Bytes RepairedResource(TbxResType type, int16_t id) {
    const int16_t ref = PseudoOpenResFile(Structure("Repaired.QzB"), true);
    if (ref <= 0) return {};
    Bytes b = Get(type, id);
    PseudoCloseResFile(ref, false);
    return b;
  }
};

struct MarkerCase {
  const char* name;
  TbxResType type;
  int16_t id;  // 0 with kFieldsOfTable1: the first table's fields
};
constexpr int16_t kFieldsOfTable1 = -32768;

const MarkerCase kMarkerCases[] = {
    {"a method", TbxFourCC("CCQz"), 1000},
    {"the help directory", TbxFourCC("LiHe"), 0},
    {"the users' record", TbxFourCC("PAQz"), 0},
    {"a table's fields", TbxFourCC("FIQz"), kFieldsOfTable1},
};

TEST_F(StructureOpeningDamageTest,
       ADamagedBlockMarkerIsReportedAndTheRepairKeepsEveryByteBehindIt) {
  AddContent();
  const std::vector<uint8_t> pristine = FileBytes(PathOf("Base.QzB"));
  const std::vector<uint8_t> data = FileBytes(PathOf("Base.QzD"));
  for (const MarkerCase& m : kMarkerCases) {
    SCOPED_TRACE(m.name);
    std::ofstream(PathOf("Base.QzB"), std::ios::binary)
        .write(reinterpret_cast<const char*>(pristine.data()), long(pristine.size()));
    const int16_t id = m.id == kFieldsOfTable1 ? fields1_ : m.id;
    const Bytes before = Original(m.type, id);
    ASSERT_FALSE(before.empty());
    const size_t block = BlockOffset(PathOf("Base.QzB"), m.type, id);
    ASSERT_GT(block, 0u);
    PatchBytes(PathOf("Base.QzB"), block, {0x00, 0x00});
    // The check reports the damage, whatever it is the marker of.
    EXPECT_EQ(RunOnFile(kStructureCheckKind), -1) << Errors();
    EXPECT_EQ(RepairOnFileOpenAndCheck(), 0) << Errors();
    CloseDatabaseAfterFailure();
    ResetEngine();
    EXPECT_EQ(RepairedResource(m.type, id), before);
    for (const char* made : {"Repaired.QzB", "Repaired.RSR", "Repaired.QzD", "Repaired.QzR"})
      std::filesystem::remove(PathOf(made));
    std::ofstream(PathOf("Base.QzD"), std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), long(data.size()));
  }
}

// A bitmap that marks the first unit of a resource free: the opening writes
// its own resources elsewhere, the check reports the damage and the repair
// keeps every resource.
TEST_F(StructureOpeningDamageTest, UnitsMarkedFreeUnderLiveResourcesAreNeverWrittenOver) {
  AddContent();
  const std::vector<uint8_t> pristine = FileBytes(PathOf("Base.QzB"));
  const MarkerCase kFreed[] = {{"a method", TbxFourCC("CCQz"), 1000},
                               {"the help directory", TbxFourCC("LiHe"), 0},
                               {"a table's fields", TbxFourCC("FIQz"), kFieldsOfTable1}};
  for (const MarkerCase& m : kFreed) {
    SCOPED_TRACE(m.name);
    std::ofstream(PathOf("Base.QzB"), std::ios::binary)
        .write(reinterpret_cast<const char*>(pristine.data()), long(pristine.size()));
    std::filesystem::remove(PathOf("Base.RSR"));
    const int16_t id = m.id == kFieldsOfTable1 ? fields1_ : m.id;
    const Bytes before = Original(m.type, id);
    const std::vector<uint8_t> b = FileBytes(PathOf("Base.QzB"));
    const uint32_t unit = uint32_t(BlockOffset(PathOf("Base.QzB"), m.type, id) / 64);
    ASSERT_GT(unit, 0u);
    uint32_t table, page;
    std::memcpy(&table, b.data() + 12, 4);
    std::memcpy(&page, b.data() + table + 4 * (unit >> 12), 4);
    const size_t at = page + ((unit >> 3) & 511);
    PatchBytes(PathOf("Base.QzB"), at, {uint8_t(b[at] & ~(1u << (unit & 7)))});
    // The opening writes its flags and settings into the structure.
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
    CloseDatabase();
    ResetEngine();
    EXPECT_EQ(Original(m.type, id), before);
    EXPECT_EQ(RunOnFile(kStructureCheckKind), -1) << Errors();
    EXPECT_EQ(RepairOnFileOpenAndCheck(), 0) << Errors();
    CloseDatabaseAfterFailure();
    ResetEngine();
    EXPECT_EQ(RepairedResource(m.type, id), before);
    for (const char* made : {"Repaired.QzB", "Repaired.RSR", "Repaired.QzD", "Repaired.QzR"})
      std::filesystem::remove(PathOf(made));
  }
}

// A structure the opening refuses: the refusal names the damage and the
// repair; the repair of the file alone gives one that opens and checks sound.
TEST_F(StructureOpeningDamageTest, AStructureRefusedAtOpeningIsRepairedOnTheFileAlone) {
  const struct {
    const char* name;
    std::function<void()> damage;
    const char* named;
  } kCases[] = {
      {"a table's fields shorter than their count",
       [this] {
         // The count names one field more than the descriptor holds.
         Bytes fields = Get(TbxFourCC("FIQz"), fields1_);
         Set16(fields, 0, int16_t(Read16(fields, 0) + 1));
         Put(TbxFourCC("FIQz"), fields1_, fields);
       },
       "a table's fields"},
      {"no menu bar", [] { PseudoRemoveResource(PseudoGet1Resource(TbxFourCC("BAQz"), 1)); },
       "menu bars"},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    AddContent(k.damage);
    EXPECT_NE(OpenDatabase(0, Structure()), 0);
    ASSERT_FALSE(questions_.asked.empty());
    const std::string refusal = questions_.asked.back();
    EXPECT_NE(refusal.find(k.named), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("structure repair"), std::string::npos) << refusal;
    EXPECT_EQ(RepairOnFileOpenAndCheck(), 0)
        << Errors() << testing::PrintToString(questions_.asked);
    CloseDatabaseAfterFailure();
    ResetEngine();
    for (const char* made : {"Repaired.QzB", "Repaired.RSR", "Repaired.QzD", "Repaired.QzR",
                             "Base.QzB", "Base.RSR", "Base.QzD", "Base.QzR"})
      std::filesystem::remove(PathOf(made));
    BuildDatabase(fixtures::EveryTypeTables(), fixtures::DataBuildOptions{});
  }
}

// The damage the opening meets is registered, in a companion made for it
// when the structure has none.
TEST_F(StructureOpeningDamageTest, DamageMetAtOpeningIsRegisteredInACompanionMadeForIt) {
  AddContent([] { PseudoRemoveResource(PseudoGet1Resource(TbxFourCC("BAQz"), 1)); });
  std::filesystem::remove(PathOf("Base.RSR"));
  EXPECT_NE(OpenDatabase(0, Structure()), 0);
  ASSERT_TRUE(std::filesystem::exists(PathOf("Base.RSR")));
  const int16_t ref = PseudoOpenResFile(Structure(), true);
  ASSERT_GT(ref, 0);
  gDatabaseFiles.structureRef = ref;
  gDatabaseFiles.structureCompanionRef = OpenStructureResourceFile(Structure(), kTbxReadPerm);
  StructureDamageEntry entries[10];
  EXPECT_EQ(ReadStructureDamageRegister(entries, 10, nullptr), 1);
  EXPECT_EQ(entries[0].type, TbxFourCC("BAQz"));
  TbxResourceFileClose(gDatabaseFiles.structureCompanionRef);
  PseudoCloseResFile(ref, false);
  gDatabaseFiles = DatabaseFiles{};
}

// A table whose number is out of range gets its number back from the repair,
// whose result then passes the check.
TEST_F(StructureOpeningDamageTest, ARepairGivesADamagedTableNumberItsNumberBack) {
  AddContent([this] {
    Bytes fields = Get(TbxFourCC("FIQz"), fields1_);
    Set16(fields, 6, 0);
    Put(TbxFourCC("FIQz"), fields1_, fields);
  });
  EXPECT_EQ(RunOnFile(kStructureCheckKind), -1) << Errors();
  EXPECT_EQ(RepairOnFileOpenAndCheck(), 0) << Errors();
  CloseDatabaseAfterFailure();
  ResetEngine();
  EXPECT_EQ(Read16(RepairedResource(TbxFourCC("FIQz"), fields1_), 6), 1);
}

// The repair killed at each change of the disk it makes (in a child
// process): the structure and its companion are as they were, and the
// repaired structure is absent or whole, opening and checking sound.
TEST_F(StructureOpeningDamageTest, AKillAnywhereInTheRepairLeavesItsResultAbsentOrWhole) {
  AddContent();
  const std::vector<uint8_t> structure = FileBytes(PathOf("Base.QzB"));
  const std::vector<uint8_t> companion = FileBytes(PathOf("Base.RSR"));
  int64_t kills = 0;
  bool ended = false;
  for (int64_t n = 1; n < 5000 && !ended && !testing::Test::HasFailure(); ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    const pid_t child = ::fork();
    if (child == 0) {
      questions_.PushFile(Structure("Repaired.QzB"));
      host_ = ScriptedCheckHost{};
      host_.clicks.push_back({"bCheck", 0});
      StructureCheckRequest request;
      request.kind = kStructureRepairKind;
      tbx::KillAtFileChange(n);
      const int16_t result = CheckRepairStructureFile(Structure(), request);
      ::_exit(result == 0 || result == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ended = WIFEXITED(status);
    if (ended) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      ASSERT_EQ(WTERMSIG(status), SIGKILL);
      ++kills;
    }
    EXPECT_EQ(FileBytes(PathOf("Base.QzB")), structure);
    EXPECT_EQ(FileBytes(PathOf("Base.RSR")), companion);
    if (std::filesystem::exists(PathOf("Repaired.QzB"))) {
      EXPECT_TRUE(std::filesystem::exists(PathOf("Repaired.RSR")));
      EXPECT_EQ(RepairedOpensAndChecksSound(), 0) << Errors();
    } else {
      EXPECT_FALSE(ended) << "a whole run made no structure";
    }
    // What the killed run left under working names goes, as the next
    // repair's first step would find it.
    for (const auto& e : std::filesystem::directory_iterator(PathOf("")))
      if (e.path().filename().string().rfind("Base", 0) != 0) std::filesystem::remove(e.path());
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(kills, 3);
}

}  // namespace
