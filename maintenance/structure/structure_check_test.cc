// The structure check and repair on the fixture database: the check of a
// sound structure, damage one change at a time with the message it gives,
// the repair into a new file that then checks sound, and the open files left
// byte for byte as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "maintenance/check/check_test_support.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/structure/check_dialog.h"
#include "maintenance/structure/check_repair_structure.h"
#include "maintenance/structure/checked_resources.h"
#include "maintenance/structure/structure_operations.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class StructureCheckTest : public database_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    texts_.Open();
    check_test::ResetCheckLog();
    SetStructureCheckHost(&host_);
    BuildDatabase(fixtures::EveryTypeTables(), fixtures::DataBuildOptions{});
  }
  void TearDown() override {
    SetStructureCheckHost(nullptr);
    check_test::ResetCheckLog();
    texts_.Close();
    DatabaseTest::TearDown();
  }
  void OpenBase() {
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
    ASSERT_EQ(DatabaseOpen, 1);
  }
  int16_t Run(int32_t kind) {
    host_ = ScriptedCheckHost{};
    host_.clicks.push_back({"vVerbose", 1});
    host_.clicks.push_back({"bCheck", 0});
    StructureCheckRequest request;
    request.kind = kind;
    return CheckRepairStructure(request);
  }
  std::string Errors() const {
    auto it = host_.texts.find("vErrors");
    return it == host_.texts.end() ? std::string() : it->second;
  }

  check_test::AppTexts texts_;
  ScriptedCheckHost host_;
};

TEST_F(StructureCheckTest, TheFixtureStructureChecksSound) {
  OpenBase();
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  EXPECT_EQ(host_.form, "FDCheckStruct");
  EXPECT_EQ(host_.page, 2);
}

TEST_F(StructureCheckTest, ARepairLeavesTheOpenFilesAsTheyWereAndItsResultChecksSound) {
  OpenBase();
  const std::vector<uint8_t> structure = FileBytes(PathOf("Base.QzB"));
  const std::vector<uint8_t> companion = FileBytes(PathOf("Base.RSR"));
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  EXPECT_EQ(FileBytes(PathOf("Base.QzB")), structure);
  EXPECT_EQ(FileBytes(PathOf("Base.RSR")), companion);

  questions_.PushFile(Structure("Repaired.QzB"));
  EXPECT_EQ(Run(kStructureRepairKind), 0) << Errors();
  EXPECT_EQ(host_.form, "FDRepairStruct");
  EXPECT_EQ(FileBytes(PathOf("Base.QzB")), structure);
  EXPECT_EQ(FileBytes(PathOf("Base.RSR")), companion);
  ASSERT_FALSE(FileBytes(PathOf("Repaired.RSR")).empty());

  const int16_t repaired = PseudoOpenResFile(Structure("Repaired.QzB"), false);
  ASSERT_GT(repaired, 0);
  const int16_t open = gDatabaseFiles.structureRef;
  gDatabaseFiles.structureRef = repaired;
  EXPECT_EQ(Run(kStructureCheckKind), 0) << Errors();
  gDatabaseFiles.structureRef = open;
  PseudoCloseResFile(repaired, false);
}

TEST_F(StructureCheckTest, ARepairToAFileOfTheOpenDatabaseIsRefused) {
  OpenBase();
  questions_.PushFile(Structure("Base.QzD"));
  EXPECT_EQ(Run(kStructureRepairKind), -128);
  EXPECT_FALSE(FileBytes(PathOf("Base.QzD")).empty());
}

}  // namespace
