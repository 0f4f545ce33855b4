// The database compaction's structure part: which resources are counted and
// copied, the new structure taking the open one's place, and a stop or a
// refused choice leaving everything as it was.
#include "maintenance/compact/compact_database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "maintenance/database/database_test_support.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

using database_test::DatabaseTest;

TbxResType Code(const char* c) {
  return TbxResType(uint8_t(c[0])) << 24 | TbxResType(uint8_t(c[1])) << 16 |
         TbxResType(uint8_t(c[2])) << 8 | TbxResType(uint8_t(c[3]));
}

TEST(CompactResourceRulesTest, DroppingCompiledCodeLeavesOutTheCompiledResources) {
  struct Case {
    const char* type;
    int16_t id;
    bool counted;  // with drop compiled code
    bool copied;
  };
  const Case cases[] = {
      {"MPPC", 1, false, false}, {"MX86", 0, false, false}, {"QzQz", 2, true, false},
      {"QzQz", 3, true, false},  {"QzQz", 4, true, true},   {"CPEL", 0, true, false},
      {"CPEL", 1, true, true},   {"CRCM", 0, true, false},  {"VART", 0, true, false},
      {"VART", 1, true, false},  {"VART", 2, true, true},   {"XXQz", 256, true, false},
      {"XXQz", 255, true, true}, {"FIQz", 0, true, true},
  };
  CompactionParams keep, drop;
  drop.dropCompiledCode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
    const TbxResType type = Code(c.type);
    EXPECT_TRUE(KeepResourceType(keep, type));
    EXPECT_TRUE(ResourceCopyRule(keep, type, c.id));
    EXPECT_EQ(KeepResourceType(drop, type), c.counted);
    EXPECT_EQ(ResourceCopyRule(drop, type, c.id), c.copied);
  }
  // Negative type codes are never counted.
  EXPECT_FALSE(KeepResourceType(keep, 0x80000000u | TbxFourCC("abcd")));
}

struct Progress {
  int32_t total = -1;
  int32_t steps = 0;
  int32_t stopAt = 0;  // 0: never
};
Progress gProgress;

int32_t Record(int16_t kind, int32_t value, int32_t maximum, const std::string&) {
  if (kind == 0) gProgress.total = maximum;
  if (kind == 1) {
    ++gProgress.steps;
    (void)value;
    if (gProgress.stopAt != 0 && gProgress.steps >= gProgress.stopAt) return kCompactStopAsked;
  }
  return kCompactGoOn;
}

class CompactDatabaseTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gProgress = Progress{};
    fixtures::DataBuildOptions o;
    o.records = 5;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
    // Compiled code and its companions in the structure.
    for (const auto& [type, id] : std::vector<std::pair<const char*, int16_t>>{
             {"MPPC", 1}, {"VART", 0}, {"VART", 2}, {"QzQz", 2}, {"QzQz", 5}, {"XXQz", 256}}) {
      const TbxHandle h = TbxHandleNew(3);
      std::memcpy(TbxHandleDeref(h), "abc", 3);
      ASSERT_EQ(PseudoAddResource(h, Code(type), id), 0);
    }
    ASSERT_EQ(PseudoUpdateResFile(gDatabaseFiles.structureRef), 0);
    resourcesBefore_ = CountAll();
    hadLook_ = Has("Look", 128);
  }
  // Every resource of the current structure, hidden ones included.
  static int32_t CountAll() {
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    int32_t n = 0;
    for (int16_t t = 1; t <= PseudoCountTypes(); ++t)
      n += PseudoCountResources(PseudoGetIndType(t), true);
    return n;
  }
  static bool Has(const char* type, int16_t id) {
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    return bool(PseudoGet1Resource(Code(type), id));
  }
  CompactionParams StructureOnly(bool drop) {
    CompactionParams p;
    p.compactStructure = 1;
    p.dropCompiledCode = drop ? 1 : 0;
    TbxPathToFileSpec(PathOf("Base2.QzB"), &p.newStructure);
    return p;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(PathOf("")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  int32_t resourcesBefore_ = 0;
  bool hadLook_ = false;
};

TEST_F(CompactDatabaseTest, TheNewStructureLeavesOutCompiledCodeAndBecomesTheOpenOne) {
  CompactionParams p = StructureOnly(true);
  ASSERT_EQ(CompactDatabase(p, Record, 0), 0);
  EXPECT_EQ(p.structureCopyFailed, 0);
  // 'MPPC' is not even counted; the others are counted, not all copied.
  EXPECT_EQ(gProgress.total, resourcesBefore_ - 1);  // the companion holds no resource
  EXPECT_EQ(gProgress.steps, gProgress.total);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gDatabaseFiles.structureSpec.name + 1),
                        gDatabaseFiles.structureSpec.name[0]),
            "Base2.QzB");
  EXPECT_FALSE(Has("MPPC", 1));
  EXPECT_FALSE(Has("VART", 0));
  EXPECT_TRUE(Has("VART", 2));
  EXPECT_FALSE(Has("QzQz", 2));
  EXPECT_TRUE(Has("QzQz", 5));
  EXPECT_FALSE(Has("XXQz", 256));
  EXPECT_TRUE(Has("FIQz", EngineTable(1)->descriptorId));
  // Four left out; the appearance setting is made when the structure lacks it.
  EXPECT_EQ(CountAll(), resourcesBefore_ - 4 + (hadLook_ ? 0 : 1));
  // No working file is left beside the new one.
  for (const std::string& f : Files()) EXPECT_NE(f[0], '.') << f;
}

TEST_F(CompactDatabaseTest, WithoutDroppingEveryResourceIsCopied) {
  CompactionParams p = StructureOnly(false);
  ASSERT_EQ(CompactDatabase(p, Record, 0), 0);
  EXPECT_EQ(gProgress.total, resourcesBefore_);
  EXPECT_EQ(CountAll(), resourcesBefore_ + (hadLook_ ? 0 : 1));
  EXPECT_TRUE(Has("MPPC", 1));
}

TEST_F(CompactDatabaseTest, AStopDeletesTheNewFilesAndKeepsTheOldStructure) {
  const auto before = Files();
  const std::vector<uint8_t> oldBytes = ReadBytes("Base.QzB");
  gProgress.stopAt = 3;
  CompactionParams p = StructureOnly(false);
  EXPECT_EQ(CompactDatabase(p, Record, 0), kCompactStoppedByUser);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gDatabaseFiles.structureSpec.name + 1),
                        gDatabaseFiles.structureSpec.name[0]),
            "Base.QzB");
  EXPECT_TRUE(Has("MPPC", 1));
}

// The copy is complete and the new files take their names, but the new
// structure cannot be opened (it is cut short just before): the old one is
// opened again and the new files go, so the database stays open on what it
// was.
TEST_F(CompactDatabaseTest, ANewStructureThatCannotBeOpenedGivesTheOldOneBack) {
  const auto before = Files();
  const bool hadCompanion = gDatabaseFiles.structureCompanionRef > 0;
  PseudoManagerHooks hooks = GetPseudoManagerHooks();
  hooks.file_is_not_writable = [](const TbxFileSpec& fileSpec) {
    std::string path;
    if (TbxFileSpecToPath(fileSpec, &path) == kNoErr && path.ends_with("/Base2.QzB"))
      std::filesystem::resize_file(path, 100);
    return false;
  };
  SetPseudoManagerHooks(hooks);
  CompactionParams p = StructureOnly(false);
  const int16_t err = CompactDatabase(p, Record, 0);
  SetPseudoManagerHooks(PseudoManagerHooks{});
  EXPECT_NE(err, 0);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gDatabaseFiles.structureSpec.name + 1),
                        gDatabaseFiles.structureSpec.name[0]),
            "Base.QzB");
  ASSERT_NE(gDatabaseFiles.structureRef, 0);
  EXPECT_TRUE(Has("MPPC", 1));
  EXPECT_EQ(gDatabaseFiles.structureCompanionRef > 0, hadCompanion);
}

TEST_F(CompactDatabaseTest, ChoosingTheOpenStructureSkipsTheCopy) {
  const auto before = Files();
  questions_.PushFile(Structure());
  CompactionParams p;
  p.compactStructure = 1;
  EXPECT_EQ(CompactDatabase(p, Record, 1), 0);
  EXPECT_EQ(p.compactStructure, 0);
  EXPECT_EQ(gProgress.total, -1) << "no copy started";
  EXPECT_EQ(Files(), before);
}

TEST_F(CompactDatabaseTest, ACancelledChoiceSkipsTheCopy) {
  const auto before = Files();
  CompactionParams p;
  p.compactStructure = 1;
  EXPECT_EQ(CompactDatabase(p, Record, 1), 0);  // the scripted questions refuse
  EXPECT_EQ(p.compactStructure, 0);
  EXPECT_EQ(Files(), before);
}

}  // namespace
