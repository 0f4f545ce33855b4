#include "kernel/files/framework_start.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/containers/pool_allocator.h"
#include "kernel/files/framework_mark.h"
#include "kernel/files/framework_start_library.h"
#include "kernel/files/vfile.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/intl/intl_root.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/system/vsystem.h"

namespace {

using Log = std::vector<std::string>;

void HostEntry(int16_t, PluginParamBlock*) {}

// The windowing layer's engine maker stands in here: it remembers the entry
// it was given and answers a token that is never dereferenced.
HostServiceEntry gMadeWith = nullptr;
int gEngineToken = 0;
VEngine* MakeTokenEngine(HostServiceEntry entry) {
  gMadeWith = entry;
  return reinterpret_cast<VEngine*>(&gEngineToken);
}
void DeleteTokenEngine(VEngine*) { gMadeWith = nullptr; }
// The clipboard scrap's maker stands in likewise.
VObject* MakePlainScrap() { return new VObject; }

class FrameworkStartTest : public testing::Test {
 protected:
  void SetUp() override {
    ReleaseIntlMgrs();
    ASSERT_EQ(gMemoryMgr, nullptr);
    ASSERT_EQ(gPoolAllocator, nullptr);
    ClearFrameworkNeighbourLog();
    FrameworkObjectMakers makers;
    makers.make_engine = MakeTokenEngine;
    makers.delete_engine = DeleteTokenEngine;
    makers.make_clip_scrap = MakePlainScrap;
    SetFrameworkObjectMakers(makers);
  }
  void TearDown() override {
    VFrameworkExit();
    ClearFrameworkNeighbourLog();
    SetFrameworkObjectMakers(FrameworkObjectMakers{});
  }
};

TEST_F(FrameworkStartTest, StartAndStopRunInTheDocumentedOrder) {
  VFrameworkInit(HostEntry, 1033);
  EXPECT_TRUE(FrameworkIsStarted());
  EXPECT_NE(gPoolAllocator, nullptr);
  EXPECT_NE(gMemoryMgr, nullptr);
  EXPECT_EQ(GetHostServiceEntry(), &HostEntry);
  ASSERT_NE(gEngine, nullptr);
  EXPECT_EQ(gMadeWith, &HostEntry);
  VIntlManagerRoot* root = GetIntlManagerRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(GetGlobalIntlMgr(), root->GetDefaultIntlMgr());
  EXPECT_EQ(root->GetCurrentMgr(), root->GetDefaultIntlMgr());  // the language reset
  EXPECT_NE(gSystem, nullptr);
  EXPECT_NE(gCursor, nullptr);
  EXPECT_EQ(gCursor->GetCursorId(), -2);
  EXPECT_NE(gTip, nullptr);
  EXPECT_NE(gClipScrap, nullptr);
  EXPECT_EQ(
      FrameworkNeighbourLog(),
      (Log{"VEngine", "VCursor", "VTip", "VClipScrap", "InitLookHandlers", "MenusModuleInit",
           "InstallMenuWindowHook", "InitRichEdit", "PicturesModuleInit", "CreateSharedTextEdit"}));

  ClearFrameworkNeighbourLog();
  VFrameworkExit();
  EXPECT_EQ(FrameworkNeighbourLog(),
            (Log{"PicturesModuleExit", "FreeRichEdit", "RemoveMenuWindowHook", "MenusModuleExit",
                 "FreeColorObjects", "DeleteSharedTextEdit", "~VClipScrap", "~VTip", "~VCursor",
                 "~VEngine"}));
  EXPECT_FALSE(FrameworkIsStarted());
  EXPECT_EQ(gPoolAllocator, nullptr);
  EXPECT_EQ(gMemoryMgr, nullptr);
  EXPECT_EQ(GetIntlManagerRoot(), nullptr);
  EXPECT_EQ(gEngine, nullptr);
  EXPECT_EQ(gSystem, nullptr);
  EXPECT_EQ(gCursor, nullptr);
  EXPECT_EQ(gTip, nullptr);
  EXPECT_EQ(gClipScrap, nullptr);
  EXPECT_EQ(GetHostServiceEntry(), nullptr);
}

TEST_F(FrameworkStartTest, StopWithoutStartDoesNothing) {
  ASSERT_TRUE(CreateGlobalMemoryMgr());
  VIntlManagerRoot* root = CreateIntlManagerRoot(1033);
  VFrameworkExit();
  EXPECT_NE(gMemoryMgr, nullptr);
  EXPECT_EQ(GetIntlManagerRoot(), root);
  EXPECT_TRUE(FrameworkNeighbourLog().empty());
  ReleaseIntlMgrs();
  DeleteGlobalMemoryMgr();
}

TEST_F(FrameworkStartTest, ASecondStartChangesNothing) {
  VFrameworkInit(HostEntry, 1033);
  VEngine* engine = gEngine;
  VFrameworkInit(nullptr, 1036);
  EXPECT_EQ(gEngine, engine);
  EXPECT_EQ(GetHostServiceEntry(), &HostEntry);
  EXPECT_EQ(std::count(FrameworkNeighbourLog().begin(), FrameworkNeighbourLog().end(), "VEngine"),
            1);
}

TEST_F(FrameworkStartTest, WithoutTheWindowingLayerNoEngineIsMade) {
  SetFrameworkObjectMakers(FrameworkObjectMakers{});
  VFrameworkInit(HostEntry, 1033);
  EXPECT_TRUE(FrameworkIsStarted());
  EXPECT_EQ(gEngine, nullptr);
  EXPECT_EQ(std::count(FrameworkNeighbourLog().begin(), FrameworkNeighbourLog().end(), "VEngine"),
            0);
  VFrameworkExit();
  EXPECT_EQ(std::count(FrameworkNeighbourLog().begin(), FrameworkNeighbourLog().end(), "~VEngine"),
            0);
}

TEST_F(FrameworkStartTest, ALibraryLoadsByItsPathOrNotAtAll) {
  ASSERT_TRUE(CreateGlobalMemoryMgr());
  {
    VFile missing("/nonexistent/libnothing.so", kEncodingUtf8, 0, 0, 1);
    VLibrary library(missing);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetProc("cos"), nullptr);
    EXPECT_EQ(library.GetFile(), nullptr);
  }
  // The mathematics library this test runs with.
  Dl_info info;
  double (*cosine)(double) = std::cos;
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(cosine), &info), 0);
  {
    VFile path(info.dli_fname, kEncodingUtf8, 0, 0, 1);
    VLibrary library(path);
    ASSERT_TRUE(library.IsLoaded());
    EXPECT_NE(library.GetProc("cos"), nullptr);
    EXPECT_EQ(library.GetProc("no_such_routine_here"), nullptr);
    EXPECT_NE(library.GetFile(), nullptr);
    library.Unload();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetProc("cos"), nullptr);
    EXPECT_EQ(library.GetFile(), nullptr);
  }
  ReleaseIntlMgrs();
  DeleteGlobalMemoryMgr();
}

}  // namespace
