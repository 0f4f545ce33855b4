// The host's environment description and the open-database dialog.
#include "commands/host/environment_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/host/plugin_callback.h"
#include "maintenance/open/database_files.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/resource_access.h"

namespace {

TbxFileSpec Named(const std::string& name, int16_t volume = 0, int32_t folder = 0) {
  TbxFileSpec fileSpec{};
  fileSpec.volume = volume;
  fileSpec.folder = folder;
  fileSpec.name[0] = uint8_t(name.size());
  std::memcpy(fileSpec.name + 1, name.data(), name.size());
  return fileSpec;
}

class EnvironmentServicesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    gDatabaseFiles = DatabaseFiles{};
    SetMaintenanceQuestions(nullptr);
  }
};

TEST_F(EnvironmentServicesTest, TheDescriptionOfTheOpenDatabase) {
  gDatabaseFiles.structureRef = 3;
  gDatabaseFiles.structureCompanionRef = 12;
  gDatabaseFiles.structureSpec = Named("Sample.QzB", 2, 4711);
  gDatabaseFiles.dataSpec = Named(std::string(100, 'd'));
  PluginParamBlock block{};
  PluginCallback(56, &block);
  EXPECT_EQ(block.number, 3);
  EXPECT_EQ(block.shortOut, 12);
  EXPECT_EQ(block.longOut, AppResFileRef);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.text + 1), block.text[0]), "Sample.QzB");
  EXPECT_EQ(block.date[0], 2);
  EXPECT_EQ(block.real, 4711.0);
  EXPECT_EQ(block.name[0], 81);                                  // cut to the field
  EXPECT_EQ(uint32_t(block.paramA) & 0x40000000u, 0x40000000u);  // flag 1
  EXPECT_EQ(block.pointer & 0x20000000u, 0u);                    // runs with its interface
  EXPECT_EQ(block.result, 0);

  gDatabaseFiles = DatabaseFiles{};
  PluginCallback(56, &block);
  EXPECT_EQ(block.number, 0);
  EXPECT_EQ(block.shortOut, -1);
  EXPECT_EQ(block.text[0], 0);

  PluginCallback(431, &block);
  EXPECT_EQ(block.paramA, 1);
  EXPECT_EQ(block.paramB, 1);
  block.result = 5;
  PluginCallback(430, &block);
  EXPECT_EQ(block.result, 0);
}

TEST_F(EnvironmentServicesTest, TheOpenDatabaseDialogIsCancelledWithoutAPerson) {
  PluginParamBlock block{};
  block.text[0] = 5;
  PluginCallback(552, &block);
  EXPECT_EQ(block.text[0], 0);
  EXPECT_EQ(uint32_t(block.pointer), 0xFFFFFFFFu);

  ScriptedQuestions scripted;
  scripted.PushFile(Named("Chosen.QzB"));
  SetMaintenanceQuestions(&scripted);
  PluginCallback(552, &block);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.text), "Chosen.QzB");
  EXPECT_EQ(uint32_t(block.pointer), 0xFFFFFFFFu);
}

}  // namespace
