// The program's animated cursor: 'acur' 0, else 2, and nothing kept for a
// resource whose frame count its bytes do not hold.
#include "commands/builtin/animated_cursor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/builtin/commands_start.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "shell/app/process_end.h"
#include "processes/process_hooks.h"

namespace {

namespace fs = std::filesystem;

class AnimatedCursorTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = (fs::temp_directory_path() / "qz_acur_XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/cursors.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(ref_, 0);
  }
  void TearDown() override {
    ReleaseAnimatedCursor();
    tbx::ResetCursors();
    TbxResourceFileClose(ref_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static void Add(int16_t id, const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, TbxFourCC("acur"), id, nullptr);
  }
  static void Remove(int16_t id) { TbxResourceRemove(TbxResourceGet(TbxFourCC("acur"), id)); }
  std::string dir_;
  int16_t ref_ = 0;
};

TEST_F(AnimatedCursorTest, ZeroElseTwoAndNothingForAShortResource) {
  EXPECT_FALSE(LoadAnimatedCursor());
  EXPECT_TRUE(AnimatedCursor()->frames.empty());

  Add(2, {0, 1, 0, 0, 0, 0, 0, 4});  // the watch
  ASSERT_TRUE(LoadAnimatedCursor());
  EXPECT_EQ(AnimatedCursor()->frames.size(), 1u);

  Add(0, {0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3});
  ASSERT_TRUE(LoadAnimatedCursor());
  EXPECT_EQ(AnimatedCursor()->frames.size(), 2u);

  // A count of 300 frames in 12 bytes: nothing read past them, nothing kept
  // of 0, and 2 taken instead.
  Remove(0);
  Add(0, {0x01, 0x2C, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3});
  ASSERT_TRUE(LoadAnimatedCursor());
  EXPECT_EQ(AnimatedCursor()->frames.size(), 1u);
  Remove(2);
  EXPECT_FALSE(LoadAnimatedCursor());
  EXPECT_TRUE(AnimatedCursor()->frames.empty());
}

TEST_F(AnimatedCursorTest, TheSuppressFlagKeepsTheAnimationAsItIs) {
  Add(2, {0, 1, 0, 0, 0, 0, 0, 4});
  ASSERT_TRUE(LoadAnimatedCursor());
  Add(0, {0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3});
  AnimatedCursorSuppressed = 1;
  EXPECT_FALSE(LoadAnimatedCursor());
  EXPECT_EQ(AnimatedCursor()->frames.size(), 1u) << "neither forgotten nor replaced";
  Remove(2);
  Remove(0);
  EXPECT_FALSE(LoadAnimatedCursor());
  EXPECT_EQ(AnimatedCursor()->frames.size(), 1u);
  AnimatedCursorSuppressed = 0;
  EXPECT_FALSE(LoadAnimatedCursor());
  EXPECT_TRUE(AnimatedCursor()->frames.empty());
}

TEST_F(AnimatedCursorTest, TheApplicationReleaseReloadsItWhileAStructureIsOpen) {
  InstallCommands();
  EXPECT_TRUE(AnimatedCursor()->frames.empty());
  Add(0, {0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3});
  bool flag = true;
  ReleaseApplicationState(false, &flag);
  EXPECT_TRUE(AnimatedCursor()->frames.empty()) << "no structure open: not reloaded";
  const int16_t savedStructure = gDatabaseFiles.structureRef;
  gDatabaseFiles.structureRef = ref_;
  ReleaseApplicationState(false, &flag);
  EXPECT_EQ(AnimatedCursor()->frames.size(), 2u);
  gDatabaseFiles.structureRef = savedStructure;
  RemoveCommands();
}

int16_t gProgramFile = -1;

// The reload reads the program's own file: the structure's companion, open
// and current above it, is closed next and its cursors with it.
TEST_F(AnimatedCursorTest, TheApplicationReleaseReloadsFromTheProgramsOwnFile) {
  InstallCommands();
  gProgramFile = ref_;
  ProcessShellHooks shell;
  shell.application_res_file = [] { return gProgramFile; };
  SetProcessShellHooks(shell);
  Add(0, {0, 1, 0, 0, 0, 0, 0, 4});
  TbxFileSpec companionSpec;
  TbxPathToFileSpec(dir_ + "/S.RSR", &companionSpec);
  TbxResourceFileCreateSpec(companionSpec, 0, 0, -1);
  const int16_t companion = TbxResourceFileOpenSpec(companionSpec, kTbxReadWritePerm);
  ASSERT_GT(companion, 0);
  TbxResourceFileUse(companion);
  Add(0, {0, 2, 0, 0, 0, 0, 0, 7, 0, 0, 0, 8});
  for (const int16_t id : {int16_t(7), int16_t(8)}) {
    const TbxHandle cursor = TbxHandleNew(68);
    std::memset(TbxHandleDeref(cursor), 0, 68);
    TbxResourceAdd(cursor, TbxFourCC("CURS"), id, nullptr);
  }
  const int16_t savedStructure = gDatabaseFiles.structureRef;
  gDatabaseFiles.structureRef = companion;
  bool flag = true;
  ReleaseApplicationState(false, &flag);
  EXPECT_EQ(TbxResourceFileCurrent(), companion) << "the current file given back";
  gDatabaseFiles.structureRef = savedStructure;
  TbxResourceFileClose(companion);
  ASSERT_EQ(AnimatedCursor()->frames.size(), 1u) << "the program's own 'acur'";
  for (const TbxHandle frame : AnimatedCursor()->frames) EXPECT_TRUE(TbxHandleIsValid(frame));
  SetProcessShellHooks(ProcessShellHooks());
  RemoveCommands();
}

TEST(AnimatedCursorDecodeTest, TheFrameCountMustFitTheBytes) {
  std::vector<int16_t> ids;
  const std::vector<uint8_t> two{0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3};
  ASSERT_TRUE(TbxAnimatedCursorDecode(two.data(), two.size(), &ids));
  EXPECT_EQ(ids, (std::vector<int16_t>{4, 3}));
  for (size_t cut = 0; cut < two.size(); ++cut) {
    EXPECT_FALSE(TbxAnimatedCursorDecode(two.data(), cut, &ids)) << cut;
    EXPECT_TRUE(ids.empty());
  }
  const std::vector<uint8_t> none{0, 0, 0, 0};
  EXPECT_FALSE(TbxAnimatedCursorDecode(none.data(), none.size(), &ids));
  const std::vector<uint8_t> huge{0xFF, 0xFF, 0, 0, 0, 0, 0, 4};
  EXPECT_FALSE(TbxAnimatedCursorDecode(huge.data(), huge.size(), &ids));
}

}  // namespace
