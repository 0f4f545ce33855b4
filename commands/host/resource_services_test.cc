// The resource services of the host entry on two pseudo resource files: each
// works on the file it names and leaves the current file as it was; an
// unknown file reference reaches no file.
#include "commands/host/resource_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/host/plugin_callback.h"
#include "maintenance/open/database_files.h"
#include "resources/pseudo/pseudo_file_test_support.h"

namespace {

using pseudo_test::DataOf;
using pseudo_test::kText;
using pseudo_test::NewData;

void PutName(PluginParamBlock* block, const std::string& name) {
  block->text[0] = uint8_t(name.size());
  std::memcpy(block->text + 1, name.data(), name.size());
}
std::string NameIn(const PluginParamBlock& block) {
  return std::string(reinterpret_cast<const char*>(block.text + 1), block.text[0]);
}

class ResourceServicesTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    a_ = Create("A.res");
    b_ = Create("B.res");
    ASSERT_GT(a_, 0);
    ASSERT_GT(b_, 0);
    ASSERT_EQ(PseudoUseResFile(b_), 0);
  }
  // A block for the file and the type TEXT.
  PluginParamBlock On(int16_t file, int32_t id = 0) {
    PluginParamBlock block{};
    block.number = file;
    block.paramA = int32_t(kText);
    block.paramB = id;
    return block;
  }
  PluginParamBlock Call(int16_t service, PluginParamBlock block) {
    PluginCallback(service, &block);
    EXPECT_EQ(PseudoCurResFile(), b_) << "service " << service << ": the current file is back";
    return block;
  }
  int16_t a_ = 0, b_ = 0;
};

TEST_F(ResourceServicesTest, EachServiceWorksOnItsFileAndTheCurrentOneComesBack) {
  const int32_t types = Call(320, On(a_)).paramC;
  PluginParamBlock add = On(a_);
  add.flagA = 1;  // a new unique id
  add.pointer = NewData("hello").id;
  PutName(&add, "greeting");
  add = Call(-310, add);
  ASSERT_EQ(add.result, 0);
  const int16_t id = int16_t(add.paramB);
  EXPECT_NE(id, 0);
  EXPECT_EQ(PseudoCountResources(kText, false), 0) << "B, the current file, got nothing";

  EXPECT_EQ(Call(317, On(a_)).paramC, 1);
  EXPECT_EQ(Call(317, On(b_)).paramC, 0);
  const int32_t typesAfter = Call(320, On(a_)).paramC;
  EXPECT_GT(typesAfter, types);
  bool listed = false;
  for (int32_t i = 1; i <= typesAfter; ++i) {
    PluginParamBlock indexed = On(a_);
    indexed.paramC = i;
    listed = listed || uint32_t(Call(321, indexed).paramA) == kText;
  }
  EXPECT_TRUE(listed) << "TEXT is one of A's types";

  const PluginParamBlock got = Call(312, On(a_, id));
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(DataOf(TbxHandle{got.pointer}), "hello");

  // By handle, by id and by name.
  PluginParamBlock info = On(a_);
  info.pointer = got.pointer;
  info = Call(318, info);
  EXPECT_EQ(info.result, 0);
  EXPECT_EQ(int32_t(info.paramB), id);
  EXPECT_EQ(info.shortOut, id);
  EXPECT_EQ(uint32_t(info.paramA), kText);
  EXPECT_EQ(NameIn(info), "greeting");
  EXPECT_EQ(int32_t(info.paramC), 5);
  PluginParamBlock byName = On(a_);
  PutName(&byName, "greeting");
  byName = Call(318, byName);
  EXPECT_EQ(int32_t(byName.paramB), id);
  EXPECT_EQ(int32_t(byName.paramC), 5);

  PluginParamBlock size = On(a_);
  size.longOut = int32_t(kText);
  size.shortOut = id;
  EXPECT_EQ(int32_t(Call(417, size).paramA), 5);

  PluginParamBlock rename = On(a_, id);
  PutName(&rename, "hi");
  EXPECT_EQ(Call(319, rename).result, 0);
  EXPECT_EQ(NameIn(Call(318, On(a_, id))), "hi");

  PluginParamBlock remove = On(a_);
  PutName(&remove, "hi");
  remove = Call(311, remove);
  EXPECT_EQ(remove.result, 0);
  EXPECT_EQ(int32_t(remove.paramB), id);
  EXPECT_EQ(Call(317, On(a_)).paramC, 0);
  const PluginParamBlock gone = Call(312, On(a_, id));
  EXPECT_NE(gone.result, 0);
  EXPECT_EQ(+gone.pointer, 0u);
}

TEST_F(ResourceServicesTest, AnUnknownFileReferenceReachesNoFile) {
  for (const int16_t unknown : {int16_t(0), int16_t(999), int16_t(-1)}) {
    PluginParamBlock add = On(unknown, 128);
    const TbxHandle data = NewData("x");
    add.pointer = data.id;
    add = Call(310, add);
    EXPECT_EQ(add.result, -4) << unknown;
    EXPECT_EQ(PseudoCountResources(kText, false), 0)
        << unknown << ": not added to the current file";
    EXPECT_EQ(Call(317, On(unknown)).result, -4) << unknown;
    TbxHandleDispose(data);  // still the caller's

    PluginParamBlock use = On(unknown);
    use = Call(384, use);
    EXPECT_EQ(use.result, -4) << unknown;
    EXPECT_EQ(use.number, unknown) << unknown;
  }
}

TEST_F(ResourceServicesTest, ARemovalByANameNoResourceCarriesRemovesNothing) {
  PluginParamBlock add = On(a_, 200);
  add.pointer = NewData("kept").id;
  ASSERT_EQ(Call(310, add).result, 0);
  PluginParamBlock remove = On(a_);
  PutName(&remove, "nobody");
  remove = Call(311, remove);
  EXPECT_NE(remove.result, 0);
  EXPECT_EQ(Call(317, On(a_)).paramC, 1);

  PluginParamBlock stranger = On(a_);
  const TbxHandle loose = NewData("loose");
  stranger.pointer = loose.id;
  EXPECT_EQ(Call(318, stranger).result, -3) << "a handle no file owns";
  TbxHandleDispose(loose);
}

TEST_F(ResourceServicesTest, TheLoadingFlagAndTheCurrentFileSwapBack) {
  PluginParamBlock off = On(a_);
  off.flagA = 0;
  off = Call(323, off);
  EXPECT_EQ(off.flagA, 1) << "loading was on";
  off.flagA = 1;
  EXPECT_EQ(Call(323, off).flagA, 0);

  PluginParamBlock block{};
  block.number = a_;
  PluginCallback(384, &block);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(block.number, b_);
  EXPECT_EQ(PseudoCurResFile(), a_);
  PluginCallback(384, &block);
  EXPECT_EQ(block.number, a_);
  EXPECT_EQ(PseudoCurResFile(), b_);
}

TEST_F(ResourceServicesTest, TheOpenDatabasesFiles) {
  PluginParamBlock block{};
  PluginCallback(-347, &block);
  EXPECT_EQ(block.number, -1) << "no database";
  EXPECT_EQ(block.subNumber, -1);
  gDatabaseFiles.structureRef = a_;
  gDatabaseFiles.structureCompanionRef = 12;
  PluginCallback(-347, &block);
  EXPECT_EQ(block.number, a_);
  EXPECT_EQ(block.subNumber, 12);
  gDatabaseFiles = DatabaseFiles{};
}

}  // namespace
