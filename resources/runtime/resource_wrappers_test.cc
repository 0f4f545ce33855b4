#include "resources/runtime/resource_wrappers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

class ResourceWrappers : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qz_reswrap_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    std::filesystem::remove_all(dir_);
  }
  TbxFileSpec FileSpecOf(const std::string& name) const {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/" + name, &fileSpec);
    return fileSpec;
  }
  std::string dir_;
};

TEST_F(ResourceWrappers, OpeningRetriesWithTheResourceExtension) {
  ASSERT_EQ(ResFileCreate(FileSpecOf("Base.RSR"), 0, 0, -1), 0);
  struct Case {
    std::string name;
    bool opens;
  };
  const Case cases[] = {
      {"Base.xyz", true},              // three letters replaced
      {"Base", true},                  // ".RSR" appended
      {"Base.", true},                 // an empty extension is one too
      {"Other.xyz", false},            // no such file either way
      {std::string(252, 'B'), false},  // too long: retried unchanged
  };
  for (const Case& c : cases) {
    const int16_t ref = OpenResFileTryExtension(FileSpecOf(c.name), kTbxReadPerm);
    EXPECT_EQ(ref != -1, c.opens) << c.name;
    if (ref != -1) TbxResourceFileClose(ref);
  }
}

TEST_F(ResourceWrappers, ResultCodesLandInLastOSError) {
  const int16_t ref = [&] {
    ResFileCreate(FileSpecOf("Codes.RSR"), 0, 0, -1);
    return TbxResourceFileOpenSpec(FileSpecOf("Codes.RSR"), kTbxReadWritePerm);
  }();
  ASSERT_NE(ref, -1);
  LastOSError = 0;
  EXPECT_FALSE(ResGetChecked(TbxFourCC("NONE"), 1));
  EXPECT_NE(LastOSError, 0);
  EXPECT_EQ(ResFileCreate(FileSpecOf("Codes.RSR"), 0, 0, -1), kDupFNErr);
  EXPECT_EQ(LastOSError, kDupFNErr);
  EXPECT_NE(PseudoWriteResourceChecked(TbxHandle{}, true), 0);  // no pseudo resource
  EXPECT_NE(LastOSError, 0);

  // The two picture-list types are told apart by the case of their code.
  for (TbxResType type : {TbxFourCC("QzPX"), TbxFourCC("Qzpx")}) {
    TbxHandle h = TbxHandleNew(1);
    *static_cast<char*>(TbxHandleDeref(h)) = char(type >> 8);
    TbxResourceAdd(h, type, 7, nullptr);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }
  EXPECT_EQ(*static_cast<const char*>(TbxHandleDeref(ResGetQzPX(false, 7))), 'P');
  EXPECT_EQ(*static_cast<const char*>(TbxHandleDeref(ResGetQzPX(true, 7))), 'p');
  EXPECT_FALSE(ResGetQzPX(true, 8));
  EXPECT_EQ(LastOSError, kResNotFound);
}

}  // namespace
