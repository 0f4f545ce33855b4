// Settings kept as resources in the pseudo files and in the program's own
// resource file, and the utilities kept beside them.
#include "resources/pseudo/resource_access.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/resource_access_utilities.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/pseudo/structure_resources_int.h"
#include "resources/runtime/bit_array.h"

namespace {

using namespace pseudo_test;

constexpr TbxResType kPref = TbxFourCC("PREF");

unsigned char* P(const std::string& s, unsigned char* buf) {
  buf[0] = uint8_t(s.size());
  std::memcpy(buf + 1, s.data(), s.size());
  return buf;
}
std::string S(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class ResourceAccessTest : public PseudoTest {
 protected:
  void TearDown() override {
    while (AppResOpenCount > 0) ResCloseAppFile();
    SetResourceAccessHooks(ResourceAccessHooks{});
    tbx::CloseAllResourceFiles();
    PseudoTest::TearDown();
  }
  void MakeAppFile() {
    TbxResourceFileCreateSpec(FileSpecOf("App.rsrc"), kCreator, TbxFourCC("rsrc"), -1);
    ASSERT_EQ(TbxResourceError(), kNoErr);
    SetAppResourceFileSpec(FileSpecOf("App.rsrc"));
  }
};

TEST_F(ResourceAccessTest, PseudoValuesAreWrittenUpdatedAndRewrittenInPlace) {
  EXPECT_EQ(ResGetShort(kPref, -3, 77), 77) << "no file: the default";
  EXPECT_EQ(ResPutLong(kPref, -5, 1), -1);
  const int16_t ref = Create("S.QzB");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(ResGetShort(kPref, -3, 77), 77) << "missing: the default";

  unsigned char buf[256];
  ASSERT_EQ(ResPutLong(kPref, -5, 0x12345678), kNoErr);
  ASSERT_EQ(ResPutLong(kPref, -5, 42), kNoErr);
  ASSERT_EQ(ResPutPString(kPref, -6, P("hello", buf)), kNoErr);
  // Closed without update: what is there was written by the calls' updates.
  ASSERT_EQ(PseudoCloseResFile(ref, false), kNoErr);
  ASSERT_GT(Open("S.QzB"), 0);
  EXPECT_EQ(PseudoCountResources(kPref, true), 2);
  EXPECT_EQ(ResGetLong(kPref, -5, 0), 42);
  EXPECT_EQ(ResGetShort(kPref, -5, 0), int16_t(42)) << "the first two stored bytes";
  unsigned char text[256];
  EXPECT_EQ(ResGetPString(kPref, -6, text), kNoErr);
  EXPECT_EQ(S(text), "hello");

  // Too short: -3, nothing copied; a copy of the whole data.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(ResReadInto(kPref, -5, buffer, 5, true), -3);
  EXPECT_EQ(std::string(buffer), "xxxxxxx");
  EXPECT_EQ(ResReadInto(kPref, -9, buffer, 1, true), -2);
  TbxHandle copy{};
  ASSERT_EQ(ResGetCopy(kPref, -6, &copy, true), kNoErr);
  EXPECT_EQ(DataOf(copy), std::string("\5hello"));
  TbxHandleDispose(copy);
  EXPECT_EQ(ResGetCopy(kPref, -6, nullptr, true), -2);
}

TEST_F(ResourceAccessTest, ValuesInAnOlderFileOfTheChainAreUpdatedThere) {
  int16_t older = Create("A.QzB");
  ASSERT_EQ(ResPutShort(kPref, -2, 5), kNoErr);
  const int16_t newer = Create("B.QzB");
  ASSERT_NE(older, newer);
  ASSERT_EQ(ResPutShort(kPref, -2, 9), kNoErr) << "found in A through the chain";
  PseudoCloseResFile(newer, false);
  PseudoCloseResFile(older, false);
  older = Open("A.QzB");
  EXPECT_EQ(ResGetShort(kPref, -2, 0), 9) << "A itself was brought up to date";
}

TEST_F(ResourceAccessTest, ProgramFileOpensOnceAndRestoresTheCurrentFile) {
  EXPECT_FALSE(ResOpenAppFile(kTbxReadPerm)) << "no program file known";
  EXPECT_EQ(AppResOpenCount, 0);
  EXPECT_EQ(ResGetShort(kPref, 5, 3), 3);
  MakeAppFile();
  TbxResourceFileCreateSpec(FileSpecOf("Other.rsrc"), kCreator, TbxFourCC("rsrc"), -1);
  const int16_t other = TbxResourceFileOpenSpec(FileSpecOf("Other.rsrc"), kTbxReadWritePerm);
  ASSERT_GT(other, 0);

  ASSERT_TRUE(ResOpenAppFile(kTbxReadWritePerm));
  const int16_t app = AppResFileRef;
  EXPECT_EQ(TbxResourceFileCurrent(), app);
  ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
  EXPECT_EQ(AppResFileRef, app) << "nested: opened once";
  EXPECT_EQ(AppResOpenCount, 2);
  ResCloseAppFile();
  EXPECT_EQ(AppResFileRef, app) << "still open";
  ResCloseAppFile();
  EXPECT_EQ(AppResFileRef, -1);
  EXPECT_EQ(TbxResourceFileCurrent(), other);

  ASSERT_EQ(ResPutShort(kPref, 5, 1234), kNoErr);
  ASSERT_EQ(ResPutShort(kPref, 5, 4321), kNoErr);
  EXPECT_EQ(ResGetShort(kPref, 5, 0), 4321);
  EXPECT_EQ(ResGetByte(kPref, 6, 9), 9);
  EXPECT_FALSE(TbxResourceGetLocal(kPref, 5))
      << "written to the program's file, not the current one";
  EXPECT_EQ(TbxResourceFileCurrent(), other);
  EXPECT_EQ(AppResOpenCount, 0);
}

TEST_F(ResourceAccessTest, StripExtension) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Data.QzD", "Data"},
               {"Data", "Data"},
               {"Data.base", "Data.base"},
               {"a.b.c", "a.b"},
               {"Data.", "Data"},
               {".QzD", ""},
               {"", ""},
               {"ab.c.QzD", "ab.c"}};
  for (const Case& c : cases) {
    unsigned char name[256];
    P(c.in, name);
    PStrStripExtension(name);
    EXPECT_EQ(S(name), c.out) << c.in;
  }
}

std::vector<uint8_t> gUser;
TbxHandle UserRecord() {
  static TbxHandle h{};
  if (h) TbxHandleDispose(h);
  h = TbxHandleNew(int32_t(gUser.size()));
  std::memcpy(TbxHandleDeref(h), gUser.data(), gUser.size());
  return h;
}

TEST_F(ResourceAccessTest, CurrentUserNameAndFolders) {
  unsigned char name[256];
  GetCurrentUserName(name);
  EXPECT_EQ(name[0], 0) << "no record";
  ResourceAccessHooks hooks;
  hooks.current_user_record = UserRecord;
  SetResourceAccessHooks(hooks);
  gUser = {0, 0, 0, 0, 3, 'B', 'o', 'b', 0};
  GetCurrentUserName(name);
  EXPECT_EQ(S(name), "Bob");
  gUser.assign(4 + 1 + 100, 'x');
  gUser[4] = 100;
  GetCurrentUserName(name);
  EXPECT_EQ(name[0], 80);
  gUser = {0, 0, 0, 0, 50, 'B'};
  GetCurrentUserName(name);
  EXPECT_EQ(S(name), "B") << "a name never runs past its record";

  char path[261];
  GetExtensionsFolderPath(path);
  const std::string p = path;
  EXPECT_EQ(p.front(), '/');
  EXPECT_EQ(p.substr(p.size() - 14), "Qz Extensions/");
  int32_t bytes = -1;
  EXPECT_EQ(GetVolumeFreeSpace(kTbxVolume, &bytes), kNoErr);
  EXPECT_GT(bytes, 0);
  EXPECT_EQ(GetVolumeFreeSpace(7, &bytes), kNsvErr);
}

TEST_F(ResourceAccessTest, MarkTablesLeadingToAGivenTable) {
  const int16_t ref = Create("S.QzB");
  ASSERT_TRUE(CreateStructureDefaults(ref));
  unsigned char buf[256];
  int16_t n = 0;
  for (const char* t : {"A", "B", "C", "D"})
    ASSERT_EQ(AddStructureTable(ref, P(t, buf), false, true, 0, 0, &n), kNoErr);
  const std::vector<uint8_t> dir =
      structure_int::BytesOf(PseudoGetResource(kTableDirectoryType, 0, true));
  auto desc = [&](int16_t t) {
    return PseudoGetResource(kTableDescriptorType, structure_int::TableDescriptorId(dir, t), true);
  };
  // One integer field per table; A -> B -> C, C -> A (a loop), D alone.
  for (int16_t t = 1; t <= 4; ++t) {
    TbxHandle h = desc(t);
    std::vector<uint8_t> b = structure_int::BytesOf(h);
    b.resize(30 + 66, 0);
    b[30 + 32] = 8;
    structure_int::Put16(b, 0, 1);
    ASSERT_TRUE(structure_int::SetBytes(h, b));
    PseudoWriteResource(h);
  }
  ASSERT_EQ(AddStructureRelation(ref, 1, 1, 2, 1), kNoErr);
  ASSERT_EQ(AddStructureRelation(ref, 2, 1, 3, 1), kNoErr);
  ASSERT_EQ(AddStructureRelation(ref, 3, 1, 1, 1), kNoErr);

  // Which tables lead to C?  The set starts full with C cleared.
  uint8_t tableSet[32], visited[32] = {};
  std::memset(tableSet, 0xFF, sizeof tableSet);
  BitClear(tableSet, 3, 32);
  EXPECT_TRUE(MarkTablesLeadingTo(tableSet, visited, desc(1)));
  EXPECT_FALSE(BitTest(tableSet, 1, 32));
  EXPECT_FALSE(BitTest(tableSet, 2, 32));
  EXPECT_TRUE(BitTest(tableSet, 4, 32));
  EXPECT_FALSE(MarkTablesLeadingTo(tableSet, visited, desc(4)));
  EXPECT_TRUE(BitTest(tableSet, 4, 32));
  EXPECT_EQ(std::vector<uint8_t>(visited, visited + 32), std::vector<uint8_t>(32, 0))
      << "visited is as it was";
}

}  // namespace
