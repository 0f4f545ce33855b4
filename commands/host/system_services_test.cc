// The special folders (551) and the spelling library (565) of the host entry.
#include "commands/host/system_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "commands/host/plugin_callback.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/files/vfolder.h"
#include "kernel/system/host_objects.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "shell/app/special_folders.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const uint8_t* pstring) {
  return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

class SystemServicesTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    structure_ = FileSpecOf("S.QzB");
    SetDatabaseLocations(&structure_, nullptr);
  }
  void TearDown() override {
    ReleaseHostFolders();
    SetDatabaseLocations(nullptr, nullptr);
    DeleteGlobalMemoryMgr();
    PseudoTest::TearDown();
  }
  PluginParamBlock AskFolder(int32_t kind, int32_t create) {
    PluginParamBlock block{};
    block.paramA = kind;
    block.paramB = create;
    PutStale(&block);
    PluginCallback(-551, &block);
    return block;
  }
  static void PutStale(PluginParamBlock* block) {
    block->pointer = 0x5A5A5A5A;
    block->text[0] = 3;
    std::memcpy(block->text + 1, "old", 3);
  }
  TbxFileSpec structure_;
};

TEST_F(SystemServicesTest, ASpecialFolderIsAnsweredAsAnObjectIdAndItsPath) {
  const PluginParamBlock block = AskFolder(0x10000 | 3, 0);  // the low half is the kind
  EXPECT_EQ(block.result, 0);
  ASSERT_NE(+block.pointer, 0u);
  auto* folder = static_cast<VFolder*>(HostObjectResolve(block.pointer, HostObjectKind::kFolder));
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->GetNativePath() + "/", dir_ + "/");
  EXPECT_EQ(Text(block.text) + "/", dir_ + "/");
  EXPECT_EQ(HostObjectResolve(+block.pointer, HostObjectKind::kWindow), nullptr);

  // The same kind asked again: a new object, the earlier id ends.
  const PluginParamBlock again = AskFolder(3, 0);
  EXPECT_NE(+again.pointer, +block.pointer);
  EXPECT_EQ(HostObjectResolve(+block.pointer, HostObjectKind::kFolder), nullptr);
  EXPECT_NE(HostObjectResolve(+again.pointer, HostObjectKind::kFolder), nullptr);
  ReleaseHostFolders();
  EXPECT_EQ(HostObjectResolve(+again.pointer, HostObjectKind::kFolder), nullptr);
}

TEST_F(SystemServicesTest, NoFolderAnswersNoObjectAndAnEmptyPath) {
  struct Case {
    const char* what;
    int32_t kind, create;
  };
  const Case cases[] = {
      {"a kind that names none", 11, 1},
      {"no data file", 2, 1},
      {"missing, and the low byte says do not make it", 20, 0x100},
  };
  for (const Case& c : cases) {
    const PluginParamBlock block = AskFolder(c.kind, c.create);
    EXPECT_EQ(block.result, 0) << c.what;
    EXPECT_EQ(+block.pointer, 0u) << c.what;
    EXPECT_EQ(block.text[0], 0) << c.what;
  }
  EXPECT_FALSE(fs::exists(dir_ + "/Plugins"));
  const PluginParamBlock made = AskFolder(20, 1);
  EXPECT_NE(+made.pointer, 0u);
  EXPECT_TRUE(fs::is_directory(dir_ + "/Plugins/Cache"));
}

TEST_F(SystemServicesTest, APathLongerThanTheTextTakesIsNotAnsweredCut) {
  const std::string deep = dir_ + "/" + std::string(200, 'a') + "/" + std::string(60, 'b');
  fs::create_directories(deep);
  int32_t id = 0;
  ASSERT_EQ(TbxFolderIdOfPath(deep, &id), kNoErr);
  TbxFileSpec structure = structure_;
  structure.folder = id;
  SetDatabaseLocations(&structure, nullptr);
  const PluginParamBlock block = AskFolder(3, 0);
  EXPECT_EQ(+block.pointer, 0u);
  EXPECT_EQ(block.text[0], 0);
}

TEST_F(SystemServicesTest, TheProgramsPathAndTheStructuresFolder) {
  PluginParamBlock block{};
  PluginCallback(-335, &block);
  EXPECT_EQ(block.result, 0);
  EXPECT_TRUE(fs::exists(Text(block.text))) << Text(block.text);
  block = PluginParamBlock{};
  PluginCallback(-411, &block);
  EXPECT_EQ(Text(block.text) + "/", dir_ + "/");
  SetDatabaseLocations(nullptr, nullptr);
  PluginCallback(-411, &block);
  EXPECT_EQ(block.text[0], 0) << "no structure";
  PluginCallback(-403, &block);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(block.text[0], 0) << "no user is logged in";
}

TEST_F(SystemServicesTest, NoSpellingLibraryIsEverLoaded) {
  for (const int32_t language : {0, 3, -1}) {
    PluginParamBlock block{};
    block.paramA = 0x55534944;  // 'USID'
    block.paramB = 7;
    block.paramC = language;
    block.pointer = 0x5A5A5A5A;
    PluginCallback(-565, &block);
    EXPECT_EQ(block.result, 0);
    EXPECT_EQ(+block.pointer, 0u);
    EXPECT_EQ(+block.paramA, 0);
    EXPECT_EQ(+block.paramB, 0);
    EXPECT_EQ(+block.paramC, 0);
  }
}

}  // namespace
